// The event applier's dispatch and its own stage: held events of moving tanks, publishing, shot and terrain events.
#include <algorithm>

#include "applier_fixture.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/playback/action_player.h"
#include "client/world/terrain/tank_attachments.h"
#include "host/app/time.h"

namespace tarvik::test {
namespace {

using Kinds = std::vector<std::string>;

// Adds queries on debris and cell motions to the shared island fixture, plus a trace builder. The
// queries read view state directly and no frame runs between an Apply and its checks, except in
// the landing test, so counts are those of the instant after dispatch.
class ApplierDispatchTest : public ApplierTest {
protected:
    // The flag is static and outlives the test's world. Left true, it would suppress damage texts
    // in whichever test runs next.
    void TearDown() override {
        DamagePopper::Active = false;
        ApplierTest::TearDown();
    }

    int ActiveDebris() const {
        const auto& pieces = World->Fx()->DebrisPieces();
        // The handle is tested before its object is asked whether it is active, so a piece whose
        // transform is gone is skipped instead of dereferenced.
        return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const ImpactFx::Piece& piece) {
            return piece.T.Get() != nullptr && piece.T->ActiveSelf();
        }));
    }
    // Keeps the order of Proxies(), which the stagger test relies on when it matches index i to
    // the i-th added cell. The pointers refer into that container, so use them before the motions
    // change again.
    std::vector<const CellMotionFx::Proxy*> Busy(CellMotionFx::Mode mode) const {
        std::vector<const CellMotionFx::Proxy*> busy;
        for (const CellMotionFx::Proxy& proxy : World->Motion()->Proxies()) {
            if (proxy.T.Get() != nullptr && proxy.T->ActiveSelf() && proxy.Mode == mode) {
                busy.push_back(&proxy);
            }
        }
        return busy;
    }
    // One sample per point, with ticks counting up from 0. Points are in the rules' units, not
    // scene units: (100, 300, 0) reads back as (1, 3, 0) in the scene. An empty list gives a trace
    // that has a weapon but no position.
    static ProjectileTrace Trace(int id, std::string weapon, std::vector<Vec3> points) {
        ProjectileTrace trace;
        trace.ProjectileId = id;
        trace.WeaponId = std::move(weapon);
        for (size_t i = 0; i < points.size(); ++i) {
            TrajectorySample sample;
            sample.Tick = static_cast<int>(i);
            sample.X = points[i].X;
            sample.Y = points[i].Y;
            sample.Z = points[i].Z;
            trace.Samples.push_back(sample);
        }
        return trace;
    }
};

TEST_F(ApplierDispatchTest, HeldKindsOfAMovingSeatWaitForTheMotionToEnd) {
    // The recorded slide marks seat 0 as moving from inside this call, which is what makes the
    // later events of that seat wait.
    Applier->Apply(Ev("TankPushed", 0, CellKey(0, 0, 2), CellKey(0, 1, 2)));
    ASSERT_EQ(Motions.Started, Kinds{"Slide:0"});
    EXPECT_TRUE(Applier->AnyFalling());
    // Taken after the push, so an unchanged value further down proves that the held damage did not
    // shake the tank.
    const float shakeBefore = World->Tank(0)->ShakeLeft();

    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 12));
    // Carries seat 0 as well, yet must not wait: the kind of an event decides whether it is held,
    // not the seat alone.
    Applier->Apply(Ev("CellRemoved", 0, CellKey(-2, 0, 2)));
    Applier->Apply(Ev("TankDamaged", 1, std::nullopt, std::nullopt, 3));
    // The damage of the moving seat is neither shown nor published; the cell goes at once, and the other seat's
    // damage is shown.
    EXPECT_EQ(Presented, (Kinds{"TankPushed", "CellRemoved", "TankDamaged"}));
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({-2, 0, 2}));
    EXPECT_EQ(World->Tank(0)->ShakeLeft(), shakeBefore);
    EXPECT_EQ(Texts(), Kinds{"-3"});

    // Releasing replays the held damage in full: it is published as the fourth event, its text
    // follows the other seat's, and the tank now shakes.
    Applier->EndMotion(0);
    EXPECT_FALSE(Applier->AnyFalling());
    EXPECT_EQ(Presented.back(), "TankDamaged");
    EXPECT_EQ(Presented.size(), 4u);
    EXPECT_EQ(Texts(), (Kinds{"-3", "-12"}));
    EXPECT_GT(World->Tank(0)->ShakeLeft(), 0.3f);
}

TEST_F(ApplierDispatchTest, AReleasedFallHoldsTheEventsBehindItAgain) {
    // Marked by hand with no motion started, so even the fall itself is held and becomes the first
    // entry in the seat's list.
    Applier->MarkFalling(0);
    Applier->Apply(Ev("TankFell", 0, CellKey(0, 0, 2), CellKey(0, 0, 1), 1));
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 5));
    Applier->Apply(Ev("TankEliminated", 0, std::nullopt, std::nullopt, 0, "hp"));
    EXPECT_TRUE(Presented.empty());

    // Replaying the fall starts a new motion, which marks the seat again in the middle of the
    // release. The damage and elimination behind it must then stay held, or the tank would die
    // before it lands.
    Applier->EndMotion(0);
    EXPECT_EQ(Motions.Started, Kinds{"Fall:0"});
    EXPECT_EQ(Presented, Kinds{"TankFell"});

    // The second end finds no further motion in the list, so both remaining events come out in
    // their original order.
    Applier->EndMotion(0);
    EXPECT_EQ(Presented, (Kinds{"TankFell", "TankDamaged", "TankEliminated"}));
    EXPECT_FALSE(World->Tank(0)->Alive());
}

TEST_F(ApplierDispatchTest, WithTheRealMotionsAHeldEventWaitsForTheLanding) {
    // The world's own applier, whose falls are frame routines of the world.
    EventApplier& applier = World->Player()->Applier();
    // Presented is filled from the world's signal and not from one applier, so it also hears the
    // events of this one.
    applier.Reset(std::make_shared<ActionResolved>(), {});
    // The fall goes to column (0, 1) on layer 1, one layer below the turf. The expected point is
    // worked out before the motion runs.
    const glm::vec3 landing = WorldSpace::TopFace(State->Layout(), {0, 1, 1});
    applier.Apply(Ev("TankFell", 0, CellKey(0, 0, 2), CellKey(0, 1, 1), 1));
    applier.Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 5));
    EXPECT_EQ(Presented, Kinds{"TankFell"});
    ASSERT_TRUE(applier.AnyFalling());
    // A fixed step makes the fall independent of the machine's speed. The limit of 120 frames is
    // two seconds of game time, so a fall that never ends fails the test instead of hanging it.
    Time::SetCaptureStep(1.0f / 60.0f);
    int frames = 0;
    while (applier.AnyFalling() && frames < 120) {
        Frames(1);
        frames += 1;
    }
    // The step is static, so it is given back before the checks and does not reach later tests.
    Time::SetCaptureStep(std::nullopt);
    EXPECT_FALSE(applier.AnyFalling());
    EXPECT_EQ(Presented, (Kinds{"TankFell", "TankDamaged"}));
    // Compared exactly: the motion has to finish on the landing point itself, not merely near it.
    EXPECT_EQ(World->Tank(0)->RestPosition(), landing);
    EXPECT_EQ(Texts(), Kinds{"-5"});
}

TEST_F(ApplierDispatchTest, CompletingPublishesHeldEventsUnshownAndResetDropsThem) {
    // Seat 1 is marked first and its two events arrive around seat 0's. Arrival order is damage 1,
    // damage 0, elimination 1, while publishing seat by seat gives damage 1, elimination 1, damage
    // 0.
    Applier->MarkFalling(1);
    Applier->MarkFalling(0);
    Applier->Apply(Ev("TankDamaged", 1, std::nullopt, std::nullopt, 7));
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 8));
    Applier->Apply(Ev("TankEliminated", 1, std::nullopt, std::nullopt, 0, "hp"));

    Applier->PresentHeld();
    // Seat lists in the order they were made, each in order; nothing is shown.
    EXPECT_EQ(Presented, (Kinds{"TankDamaged", "TankEliminated", "TankDamaged"}));
    EXPECT_TRUE(Texts().empty());
    // The elimination was published but not applied to the view, so the tank still stands.
    EXPECT_TRUE(World->Tank(1)->Alive());

    // Reset also forgets which seats are moving, so neither PresentHeld nor a late EndMotion has
    // anything left to release.
    Applier->Reset();
    EXPECT_FALSE(Applier->AnyFalling());
    Presented.clear();
    Applier->PresentHeld();
    Applier->EndMotion(1);
    EXPECT_TRUE(Presented.empty());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ApplierDispatchTest, HeldEventsOfTheActionArePublishedAsThemselves) {
    auto action = std::make_shared<ActionResolved>();
    // Both effects are in the list before an address is taken, because a later push could move
    // them.
    action->OrderedEffects.push_back(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 6));
    action->OrderedEffects.push_back(Ev("TankDamaged", 1, std::nullopt, std::nullopt, 2));
    Applier->Reset(action, {});
    Applier->MarkFalling(0);
    Applier->MarkFalling(1);
    Applier->Apply(action->OrderedEffects[0]);
    Applier->Apply(action->OrderedEffects[1]);
    // This event is a temporary that is gone after the statement, so it has no lasting address to
    // compare. Only its kind is checked once it is published.
    Applier->Apply(Ev("TankEliminated", 1, std::nullopt, std::nullopt, 0, "hp"));
    Applier->EndMotion(0);
    ASSERT_EQ(PresentedAt.size(), 1u);
    // Listeners receive the very object in the action's list, not a copy, even after it was held.
    // A listener may therefore identify an event by its address.
    EXPECT_EQ(PresentedAt[0], &action->OrderedEffects[0]);
    Applier->PresentHeld();
    ASSERT_EQ(PresentedAt.size(), 3u);
    EXPECT_EQ(PresentedAt[1], &action->OrderedEffects[1]);
    EXPECT_EQ(Presented[2], "TankEliminated");
}

TEST_F(ApplierDispatchTest, UnclaimedAndSilentKindsAreOnlyPublished) {
    // An unchanged revision shows that no cell was edited, although each event below names a seat
    // and two cells that a handler could have acted on.
    const int revision = World->Terrain()->Revision;
    for (const char* kind :
         {"Moved", "MatchEnded", "ForecastUpdated", "EventsTrimmed", "FireSpread", "WorldPhaseStarted"}) {
        Applier->Apply(Ev(kind, 0, CellKey(0, 0, 2), CellKey(1, 0, 2)));
    }
    EXPECT_EQ(Presented.size(), 6u);
    EXPECT_EQ(World->Terrain()->Revision, revision);
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Motions.Started.empty());
}

TEST_F(ApplierDispatchTest, AddedCellsGrowStaggeredUpToTwentyFourAnAction) {
    Applier->Reset(std::make_shared<ActionResolved>(), {});
    // Runs q from -12 to 12, so i = 23 lands on (11, 3, 5) and i = 24 on (12, 3, 5).
    for (int i = 0; i < 25; ++i) {
        Applier->Apply(Ev("CellAdded", 0, CellKey(i - 12, 3, 5), std::nullopt, 0, "sand"));
    }
    const std::vector<const CellMotionFx::Proxy*> growing = Busy(CellMotionFx::Mode::Grow);
    ASSERT_EQ(growing.size(), 24u);
    const double now = Time::Now();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(growing[i]->Cell, CellKey(i - 12, 3, 5));
        // Each cell starts 0.03 s after the one before: the first at once, the 24th after 23 x
        // 0.03 = 0.69 s.
        EXPECT_NEAR(growing[i]->T0 - now, i * 0.03, 1e-4) << i;
    }
    // The 25th appears at once.
    EXPECT_TRUE(World->Terrain()->Grid().IsSolid({12, 3, 5}));
    // The 24th cell is still growing, and a growing cell is not in the view's grid yet.
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({11, 3, 5}));

    World->Motion()->ClearAll();
    // The stagger is counted per action, so after a Reset the first added cell starts without
    // delay again.
    Applier->Reset(std::make_shared<ActionResolved>(), {});
    Applier->Apply(Ev("CellAdded", 0, CellKey(0, 3, 6)));
    const std::vector<const CellMotionFx::Proxy*> again = Busy(CellMotionFx::Mode::Grow);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(again[0]->T0, Time::Now(), 1e-4);
    // An empty detail adds soil with the catalogue's durability.
    EXPECT_EQ(again[0]->Material, std::optional<std::string>("soil"));
    EXPECT_EQ(again[0]->Durability, Rules->Materials->Get("soil").Durability);
}

TEST_F(ApplierDispatchTest, ADirtBurstRainsItsCellFromWhereTheShellEnded) {
    const double layer = State->Layout().LayerHeight();
    const double x = State->Layout().CenterX(0, 0);
    struct Case {
        double ShellLayer;
        int FromLayer;
    };
    // The rain starts at the layer where the shell ended, kept between 8 and 13 in these cases.
    // For the cell on layer 4, a shell at 24.5 starts at 13, one at 10.5 starts at 10, and one at
    // 1.5 is raised to 8.
    for (const Case& c : {Case{24.5, 13}, Case{10.5, 10}, Case{1.5, 8}}) {
        // Removes the previous case's proxy, so that exactly one falling cell is left to look at.
        World->Motion()->ClearAll();
        const std::vector<ProjectileTrace> traces{Trace(0, "dirtburst", {{x, c.ShellLayer * layer, 0.0}})};
        Applier->Reset(std::make_shared<ActionResolved>(), traces);
        EffectEvent e = Ev("CellAdded", 0, CellKey(0, 0, 4), std::nullopt, 0, "soil");
        e.ProjectileId = 0;
        Applier->Apply(e);
        const std::vector<const CellMotionFx::Proxy*> falling = Busy(CellMotionFx::Mode::Fall);
        ASSERT_EQ(falling.size(), 1u) << c.ShellLayer;
        EXPECT_TRUE(falling[0]->DirtRain);
        EXPECT_EQ(falling[0]->Cell, CellKey(0, 0, 4));
        const float fromY = WorldSpace::ToScene(0.0, State->Layout().CellBottomY(c.FromLayer), 0.0).y;
        EXPECT_NEAR(falling[0]->From.y, fromY, 1e-3) << c.ShellLayer;
        // The fall lasts 0.04 s per layer plus 0.85 s: from layer 13 to 4 that is 9 x 0.04 + 0.85
        // = 1.21 s.
        EXPECT_NEAR(falling[0]->Duration, (c.FromLayer - 4) * 0.04f + 0.85f, 1e-4);
    }
}

TEST_F(ApplierDispatchTest, CellsUnderAnEndingDirtCloudRainFromTheCloud) {
    // The cloud has id 3, is centred on (0, 0) at layer 9 and has radius 2. The detail
    // "3:dirtcloud" below refers to it by that id.
    World->Env()->V3()->Locals()->Add(3, "dirtcloud", CellKey(0, 0, 9), 2, -1, false);
    auto action = std::make_shared<ActionResolved>();
    const auto world = [](EffectEvent e, int tick) {
        e.Stage = "world";
        e.Tick = tick;
        return e;
    };
    action->OrderedEffects.push_back(
        world(Ev("LocalWeatherEnded", -1, std::nullopt, std::nullopt, 0, "3:dirtcloud"), 5));
    // This cell is one hex from the cloud's centre. The next is three hexes away, outside the
    // radius, and the last is near enough but falls in tick 6 while the cloud ends in tick 5.
    action->OrderedEffects.push_back(world(Ev("CellAdded", -1, CellKey(1, 0, 3)), 5));
    action->OrderedEffects.push_back(world(Ev("CellAdded", -1, CellKey(3, 0, 3)), 5));
    action->OrderedEffects.push_back(world(Ev("CellAdded", -1, CellKey(-1, 0, 4)), 6));
    Applier->Reset(action, {});
    // Starts at 1: the ending event is never applied, so the applier has to find it in the
    // action's list while the cloud is still in the view.
    for (size_t i = 1; i < action->OrderedEffects.size(); ++i) {
        Applier->Apply(action->OrderedEffects[i]);
    }
    // Within the cloud's radius and in its tick: rains from the cloud's layer; the others grow in place.
    const std::vector<const CellMotionFx::Proxy*> falling = Busy(CellMotionFx::Mode::Fall);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(falling[0]->Cell, CellKey(1, 0, 3));
    EXPECT_TRUE(falling[0]->DirtRain);
    // Six layers, from the cloud's 9 down to 3, give 0.24 + 0.85 = 1.09 s.
    EXPECT_NEAR(falling[0]->Duration, 6 * 0.04f + 0.85f, 1e-4);
    EXPECT_EQ(Busy(CellMotionFx::Mode::Grow).size(), 2u);
}

TEST_F(ApplierDispatchTest, RemovedCellsThrowDebrisAndOnlyARealDrillBurrows) {
    Applier->Apply(Ev("CellRemoved", -1, CellKey(0, -1, 2), std::nullopt, 0, "drilled"));
    EXPECT_EQ(ActiveDebris(), 3);
    Applier->Apply(Ev("CellRemoved", -1, CellKey(0, -2, 2), std::nullopt, 0, "blast"));
    // Earlier pieces are still active, so the count adds up: 3 from the drilled cell and 5 from
    // the blasted one.
    EXPECT_EQ(ActiveDebris(), 8);
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({0, -1, 2}));

    // A drill through its cells and a mole through its tunnel burrow; no other pairing does.
    ASSERT_TRUE(Rules->ThreeCellShells && Rules->MoleBurrows);
    ProjectileView& shell = World->Shell(0);
    struct Case {
        const char* Detail;
        const char* Weapon;
        bool Burrows;
    };
    int q = -2;
    for (const Case& c :
         {Case{"drilled", "drill", true}, Case{"tunneled", "mole", true}, Case{"drilled", "mole", false},
          Case{"tunneled", "drill", false}, Case{"blast", "drill", false}}) {
        // One shell serves each case in turn. Relaunching and resetting must leave it not
        // burrowing, or the false cases would fail after the true ones.
        shell.Launch(glm::vec3(0.0f, 3.0f, 0.0f), c.Weapon, WorldSpace::HexRadius(State->Layout()), false);
        Applier->Reset(std::make_shared<ActionResolved>(),
                       std::vector<ProjectileTrace>{Trace(0, c.Weapon, {{0, 0, 0}})});
        EffectEvent e = Ev("CellRemoved", -1, CellKey(q++, 2, 1), std::nullopt, 0, c.Detail);
        // The id selects both the trace that names the weapon and the shell that is marked.
        e.ProjectileId = 0;
        Applier->Apply(e);
        EXPECT_EQ(shell.Burrowing(), c.Burrows) << c.Detail << " " << c.Weapon;
    }
    // A projectile id far beyond the pool marks nothing and does not grow it.
    const size_t pool = World->Shells().size();
    EffectEvent e = Ev("CellRemoved", -1, CellKey(1, -1, 2), std::nullopt, 0, "drilled");
    e.ProjectileId = 1000000;
    Applier->Apply(e);
    EXPECT_EQ(World->Shells().size(), pool);
}

TEST_F(ApplierDispatchTest, EliminationHidesTanksThatLeftTheIsland) {
    struct Case {
        const char* Reason;
        const char* Text;
        bool Visible;
    };
    for (const Case& c : {Case{"no_landing", "world.fell_out", false}, Case{"fell_out", "world.fell_out", false},
                          Case{"hp", "hud.ko", true}, Case{"surrender", "hud.ko", true}}) {
        // Brings seat 1 back alive and visible. Clearing the feed as well leaves each case with a
        // single text.
        World->ResetTo(*State);
        World->Feed->Clear();
        Applier->Apply(Ev("TankEliminated", 1, std::nullopt, std::nullopt, 0, c.Reason));
        EXPECT_FALSE(World->Tank(1)->Alive()) << c.Reason;
        // A tank that fell off the island disappears, while one beaten by damage or surrender
        // stays on the field as a wreck.
        EXPECT_EQ(World->Tank(1)->Object().ActiveSelf(), c.Visible) << c.Reason;
        EXPECT_EQ(Texts(), Kinds{Loc::T(c.Text)}) << c.Reason;
    }
}

TEST_F(ApplierDispatchTest, DamageTextGivesWayToTheDamagePopperButTheTankStillShakes) {
    DamagePopper::Active = true;
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 9, "burn"));
    EXPECT_TRUE(Texts().empty());
    EXPECT_GT(World->Tank(0)->ShakeLeft(), 0.3f);
    // The burn's particles belong to the damage effect and not to its text, so the popper does not
    // suppress them.
    EXPECT_EQ(Live(ParticleStyle::Glow), 8);
    // A chain's damage is shown either way.
    Applier->Apply(Ev("Chained", 1, std::nullopt, std::nullopt, 4));
    EXPECT_EQ(Texts(), Kinds{"-4"});
}

TEST_F(ApplierDispatchTest, TraceLookupsFallBackToTheFirstTrace) {
    // Nothing has been reset with traces yet, so there is no first trace to fall back on.
    EXPECT_FALSE(Applier->WeaponOf(0).has_value());
    const std::vector<ProjectileTrace> traces{Trace(3, "cluster", {{0, 0, 0}, {100, 300, 0}}),
                                              Trace(4, "cluster_child", {})};
    // The action may be null: the trace lookups need only the traces.
    Applier->Reset(nullptr, traces);
    EXPECT_EQ(Applier->WeaponOf(4), std::optional<std::string_view>("cluster_child"));
    // No trace has id 9, so the answer comes from trace 3, the first in the list.
    EXPECT_EQ(Applier->WeaponOf(9), std::optional<std::string_view>("cluster"));
    ASSERT_TRUE(Applier->LastPositionOf(3).has_value());
    EXPECT_EQ(*Applier->LastPositionOf(3), glm::vec3(1.0f, 3.0f, 0.0f));
    // The direction is the last sample minus the one before it, in scene units and not normalised.
    EXPECT_EQ(Applier->LastDirectionOf(3), glm::vec3(1.0f, 3.0f, 0.0f));
    // Trace 4 exists, so its lack of samples is reported as no position. The fallback covers
    // unknown ids, not empty traces.
    EXPECT_FALSE(Applier->LastPositionOf(4).has_value());
    EXPECT_EQ(Applier->LastDirectionOf(4), glm::vec3(0.0f));
    Applier->Reset();
    EXPECT_FALSE(Applier->WeaponOf(3).has_value());
}

TEST_F(ApplierDispatchTest, MovedCellsTakeTheirContentAlong) {
    Applier->Apply(Ev("CellMoved", -1, CellKey(-1, 0, 3), CellKey(-1, 1, 3)));
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({-1, 0, 3}));
    const std::vector<const CellMotionFx::Proxy*> moving = Busy(CellMotionFx::Mode::Fall);
    ASSERT_EQ(moving.size(), 1u);
    // The wood and object 5 come from the fixture's trunk cell. The event names neither, so they
    // are read from the view before the source cell is cleared.
    EXPECT_EQ(moving[0]->Material, std::optional<std::string>("wood"));
    EXPECT_EQ(moving[0]->ObjectId, 5);
    EXPECT_EQ(moving[0]->Cell, CellKey(-1, 1, 3));
    // A cell the view does not hold moves as the detail's material, or as soil.
    Applier->Apply(Ev("CellMoved", -1, CellKey(0, 2, 8), CellKey(0, 2, 7)));
    // The first cell is still on its way, so the second one brings the count to two.
    EXPECT_EQ(Busy(CellMotionFx::Mode::Fall).size(), 2u);
}

}  // namespace
}  // namespace tarvik::test

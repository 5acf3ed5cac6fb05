/*
 * Checks the separate scores the AI builds its decisions on: harm done, hazards and charges left
 * behind, the risk of standing on a cell, statuses and tornadoes, item use, and what a blinded
 * seat believes. Where a shot is judged, no shot is fired: the test clones the state, edits the
 * clone into the state after the shot and compares the two. Hazards, charges and tornadoes count
 * as new when their id is not below the next free id of the earlier state, and as mine by their
 * owner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ai_fixture.h"
#include "core/ai/ai_belief.h"
#include "core/ai/ai_env_items.h"
#include "core/ai/ai_future.h"
#include "core/ai/ai_hazards.h"
#include "core/ai/ai_items.h"
#include "core/ai/ai_profile.h"
#include "core/ai/ai_v3.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/state/hazard_state.h"
#include "core/battle/state/pending_charge.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/contracts/game_command.h"
#include "core/env/local_weather/local_weather.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/terrain/fire_cell.h"
#include "core/terrain/overlay_cell.h"

namespace tarvik {
namespace {

using testing::AiWorld;

// Harm is the drop in hit points between the two states, weighed by whose it is. An enemy's loss
// counts once, plus 100 for a kill; mine counts 1.5 times, plus 200 for my death; an ally's counts
// double, plus 250 for its death. So the enemy killed with 30 left gives 30 + 100.
TEST(AiFutureTest, HarmScoreWeighsMeAlliesAndEnemies) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({2, 0, 0}, 30);
    world.AddTank({0, 2, 0}, 40);
    world.AddTank({-2, 0, 0}, 50).Alive = false;
    world.Teams({0, 1, 0, 1});
    std::shared_ptr<BattleState> after = world.state->Clone();
    after->Tanks[0].Hp = 90;
    after->Tanks[1].Hp = 0;
    after->Tanks[1].Alive = false;
    after->Tanks[3].Hp = 0;  // dead before: not counted
    // Me -15, enemy killed with 30 hp left +130.
    EXPECT_DOUBLE_EQ(AiFuture::HarmScore(*world.state, *after, 0), -15.0 + 130.0);
    // My ally killed: -250 - 2 x 40.
    after->Tanks[2].Hp = 0;
    after->Tanks[2].Alive = false;
    EXPECT_DOUBLE_EQ(AiFuture::HarmScore(*world.state, *after, 0), -15.0 + 130.0 - 330.0);
    // The dead me costs 200 more; the same state seen by seat 1 (enemy of 0 and 2).
    after->Tanks[0].Alive = false;
    EXPECT_DOUBLE_EQ(AiFuture::HarmScore(*world.state, *after, 0), -215.0 + 130.0 - 330.0);
    // Seat 1 is dead itself: -1.5 x 30 - 200 = -245. Its two enemies died with losses of 10 and
    // 40, which gives 110 and 140.
    EXPECT_DOUBLE_EQ(AiFuture::HarmScore(*world.state, *after, 1), 110.0 - 245.0 + 140.0);
}

TEST(AiFutureTest, NewHazardsOfMineCountOnTanksStandingInThem) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({2, 0, 0});
    world.AddTank({0, 2, 0});
    // The dividing line between old and new: id 4 existed before the shot, 5 and above came with
    // it.
    world.state->NextHazardId = 5;
    std::shared_ptr<BattleState> after = world.state->Clone();
    auto hazard = [&](int32_t id, int32_t owner, const CellKey& cell) {
        auto h = std::make_shared<HazardState>();
        h->Id = id;
        h->OwnerSeat = owner;
        h->Cell = cell;
        h->TickDamage = 8;
        after->Hazards.push_back(h);
    };
    hazard(4, 0, {2, 0, 0});  // older than the shot
    hazard(5, 1, {2, 0, 0});  // not mine
    hazard(5, 0, {2, 0, 0});  // under an enemy: +4
    hazard(6, 0, {0, 2, 0});  // under the seat about to play: skipped
    hazard(7, 0, {0, 0, 0});  // under me: 4 x -1.5
    // The seat to play is read from the later state. If seat 2 were not skipped, the hazard under
    // it would add another 4.
    after->CurrentSeat = 2;
    // A tick of 8 counts half, so 4 for the enemy. Under me the same 4 is multiplied by -1.5, and
    // the sum is -2.
    EXPECT_DOUBLE_EQ(AiFuture::DeferredScore(*world.state, *after, *world.rules, 0), 4.0 - 6.0);
}

TEST(AiFutureTest, NewChargesOfMineCountSixTenthsOfTheirBlastNow) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({3, 0, 0});
    world.state->NextChargeId = 4;
    std::shared_ptr<BattleState> after = world.state->Clone();
    auto charge = [&](int32_t id, int32_t owner) {
        auto c = std::make_shared<PendingCharge>();
        c->Id = id;
        c->OwnerSeat = owner;
        c->HostCell = {3, 0, 0};  // under the enemy
        // The preview sets the charge off at once, whatever its fuse says.
        c->FuseTurn = 9;
        c->Radius = 1;
        c->TankDamage = 30;
        after->Charges.push_back(c);
        return c;
    };
    const std::shared_ptr<PendingCharge> mine = charge(4, 0);
    const double blast = AiFuture::PreviewCharge(*after, *world.rules, *mine, 0);
    EXPECT_GT(blast, 0.0);
    EXPECT_EQ(after->Charges.size(), 1u);  // the blast went off on a private clone
    EXPECT_EQ(after->Tanks[1].Hp, 100);
    // The same blast seen from the other side: damage to one's own tank counts 1.5 times and
    // negative.
    EXPECT_DOUBLE_EQ(AiFuture::PreviewCharge(*after, *world.rules, *mine, 1),
                     -1.5 * blast);  // seen by the seat it hurts

    charge(3, 0);  // planted before this shot
    charge(5, 1);  // not mine
    // A blast worth 30 would add 18. All three charges sit on the same cell, so the exact match
    // also shows that the preview sets off only the one it is asked about.
    EXPECT_DOUBLE_EQ(AiFuture::DeferredScore(*world.state, *after, *world.rules, 0), 0.6 * blast);

    // An id that is not among the state's charges scores zero and is no error.
    PendingCharge gone = *mine;
    gone.Id = 42;
    EXPECT_EQ(AiFuture::PreviewCharge(*after, *world.rules, gone, 0), 0.0);
}

// One row of the risk table: a hazard laid by setUp, and the risk expected if seat 0 stood on
// support. The tank itself stays at the origin.
struct RiskCase {
    const char* name;
    // Runs once plateau, tank and environment exist, since Announce and the overlay and fire edits
    // write into state->Env.
    std::function<void(AiWorld&)> setUp;
    CellKey support;
    int32_t risk;
};

TEST(AiHazardsTest, RiskOfStandingOnACell) {
    const RiskCase cases[] = {
        {"strike zone centre",
         [](AiWorld& w) {
             // Distance 1 from the centre is still inside a zone of radius 1.
             w.Announce("strikeZone", {0, 0, 0}, 1);
         },
         {1, 0, 0},
         -25},
        {"strike fringe on rock",
         [](AiWorld& w) {
             w.Announce("strikeZone", {0, 0, 0}, 1);
         },
         {3, 0, 0},
         0},
        {"strike fringe on metal",
         [](AiWorld& w) {
             // The fringe reaches two hexes past the zone, here distance 3, and matters only on a
             // conducting support: metal costs 6 where rock costs nothing. At distance 4 even
             // metal is out of reach.
             w.Cell({3, 0, 0}, "metal");
             w.Announce("strikeZone", {0, 0, 0}, 1);
         },
         {3, 0, 0},
         -6},
        {"strike beyond the fringe",
         [](AiWorld& w) {
             w.Cell({4, 0, 0}, "metal");
             w.Announce("strikeZone", {0, 0, 0}, 1);
         },
         {4, 0, 0},
         0},
        {"sea rises over layer 3",
         [](AiWorld& w) {
             // The sea announced with value 4 threatens supports below layer 4, so layer 3 is at
             // risk and layer 4 is not.
             w.Announce("seaLevel", {0, 0, 0}, 0, 4);
         },
         {1, 1, 3},
         -15},
        {"sea rises to layer 4",
         [](AiWorld& w) {
             w.Announce("seaLevel", {0, 0, 0}, 0, 4);
         },
         {1, 1, 4},
         0},
        {"quake on ground",
         [](AiWorld& w) {
             // The radius is inclusive: a tank two hexes away still feels a quake of radius 2.
             w.Announce("quake", {0, 0, 0}, 2);
         },
         {2, 0, 0},
         -4},
        {"aftershock out of reach",
         [](AiWorld& w) {
             w.Announce("aftershock", {0, 0, 0}, 1);
         },
         {2, 0, 0},
         0},
        {"quake on a bridge",
         [](AiWorld& w) {
             // Layer 5 has only air beneath it down to the plateau, and such a support is ten
             // worse in a quake than firm ground: -14 against -4.
             w.Cell({0, 0, 5});
             w.Announce("quake", {0, 0, 0}, 1);
         },
         {0, 0, 5},
         -14},
        {"quake on a bridge over an edge",
         [](AiWorld& w) {
             // WithWeatherV3 puts a new, empty EnvState in place, so it must be called before
             // anything is announced or laid. Under these rules the open edge costs 6 more, -14 -
             // 6 = -20.
             w.WithWeatherV3();
             w.Cell({0, 0, 5});
             w.Announce("quake", {0, 0, 0}, 1);
         },
         {0, 0, 5},
         -20},
        {"quake on a loose bridge over an edge",
         [](AiWorld& w) {
             w.WithWeatherV3();
             // Sand in place of rock takes off 3 more: -20 - 3 = -23.
             w.Cell({0, 0, 5}, "sand");
             w.Announce("quake", {0, 0, 0}, 1);
         },
         {0, 0, 5},
         -23},
        {"ignition next door",
         [](AiWorld& w) {
             w.Announce("ignition", {0, 0, 0});
         },
         {1, 0, 0},
         -8},
        {"ignition two away",
         [](AiWorld& w) {
             w.Announce("ignition", {0, 0, 0});
         },
         {2, 0, 0},
         0},
        {"mudslide over nothing",
         [](AiWorld& w) {
             // Nothing lies below layer 0, so a slide here would drop the tank out of the world:
             // -30. In the next case the plateau lies under layer 6 and the risk is only -12.
             w.Announce("mudslideRisk", {1, 0, 0});
         },
         {1, 0, 0},
         -30},
        {"mudslide over ground",
         [](AiWorld& w) {
             w.Cell({0, 0, 6});
             w.Announce("mudslideRisk", {0, 0, 6});
         },
         {0, 0, 6},
         -12},
        {"mudslide elsewhere",
         [](AiWorld& w) {
             w.Announce("mudslideRisk", {1, 0, 0});
         },
         {2, 0, 0},
         0},
        {"gully",
         [](AiWorld& w) {
             w.Announce("gullyRisk", {1, 0, 0});
         },
         {1, 0, 0},
         -4},
        {"drowning depth",
         [](AiWorld& w) {
             // Water in layers 1 and 2 covers the whole body, which is two layers tall. A single
             // unit, as in the next case, costs nothing here.
             w.state->Env->Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
             w.state->Env->Overlay.Set({1, 0, 2}, OverlayCell::WaterUnit());
         },
         {1, 0, 0},
         -12},
        {"wading",
         [](AiWorld& w) {
             w.state->Env->Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
         },
         {1, 0, 0},
         0},
        {"burning support",
         [](AiWorld& w) {
             w.state->Env->Fire.Set({1, 0, 0}, {2, FireKind::Material, -1});
         },
         {1, 0, 0},
         -10},
        {"burning neighbour",
         [](AiWorld& w) {
             // The fire burns in the next column at layer 1, level with the lower half of the
             // body, and costs as much as a burning support.
             w.state->Env->Fire.Set({2, 0, 1}, {2, FireKind::Surface, -1});
         },
         {1, 0, 0},
         -10},
        {"fire far away",
         [](AiWorld& w) {
             w.state->Env->Fire.Set({4, 0, 1}, {2, FireKind::Surface, -1});
         },
         {1, 0, 0},
         0},
        // A strong current wets the support (conductive fringe) and pushes: -6 - 3.
        {"strong current in a strike fringe",
         [](AiWorld& w) {
             w.WithWeatherV3();
             w.state->Env->Overlay.Set({3, 0, 1}, {OverlayKind::Stream, 12 * 8 + 1, 0});
             w.Announce("strikeZone", {0, 0, 0}, 1);
         },
         {3, 0, 0},
         -9},
        {"weak current",
         [](AiWorld& w) {
             w.WithWeatherV3();
             // 11 * 8 + 1 = 89 is still weak while 12 * 8 + 1 = 97 in the case before is strong,
             // so these two rows hold the threshold in place.
             w.state->Env->Overlay.Set({3, 0, 1}, {OverlayKind::Stream, 11 * 8 + 1, 0});
         },
         {3, 0, 0},
         0},
    };
    for (const RiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld world;
        world.Plateau();
        world.AddTank({0, 0, 0});
        world.WithEnvironment();
        c.setUp(world);
        EXPECT_EQ(AiHazards::Risk(*world.state, *world.rules, 0, c.support), c.risk);
        // Risk is asked about a cell the tank is not on, and asking must not move the tank.
        EXPECT_EQ(world.state->Tanks[0].Support, CellKey(0, 0, 0));
    }
}

TEST(AiHazardsTest, RiskNeedsEnvironmentRulesAndCountsTheNextFire) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.WithEnvironment();
    world.Announce("strikeZone", {0, 0, 0}, 1);
    world.state->Env->Fire.Set({4, 0, 1}, {2, FireKind::Surface, -1});
    // A tank on (1, 0, 0) fills layers 1 and 2, so a fire at layer 2 of the next column touches
    // its upper half and adds -6 to the strike's -25. The fire already burning at q = 4 is too far
    // away to count.
    const AiHazards::CellSet nextFire{{2, 0, 2}};
    EXPECT_EQ(AiHazards::Risk(*world.state, *world.rules, 0, {1, 0, 0}, &nextFire), -25 - 6);
    EXPECT_EQ(AiHazards::Risk(*world.state, *world.rules, 0, {1, 0, 0}, nullptr), -25);
    EXPECT_TRUE(AiHazards::NearAny(*world.state, {1, 0, 0}, nextFire));
    EXPECT_TRUE(AiHazards::NearAny(*world.state, {2, 0, 2}, nextFire));   // the support itself
    EXPECT_TRUE(AiHazards::NearAny(*world.state, {3, 0, 0}, nextFire));   // beside the top of the body
    EXPECT_FALSE(AiHazards::NearAny(*world.state, {1, 0, 3}, nextFire));  // above
    EXPECT_FALSE(AiHazards::NearAny(*world.state, {4, 0, 2}, nextFire));  // two columns away
    EXPECT_FALSE(AiHazards::NearAny(*world.state, {1, 0, 0}, {}));

    // Without environment rules the risk is zero, although the strike is still announced and the
    // next fire still passed in.
    world.rules->Environment = nullptr;
    EXPECT_EQ(AiHazards::Risk(*world.state, *world.rules, 0, {1, 0, 0}, &nextFire), 0);
}

/// A ridge along r = 0 from q = -2 to 2, the tank in the middle under a strike zone of radius 1.
AiWorld Ridge() {
    AiWorld world;
    for (int32_t q = -2; q <= 2; ++q) {
        world.Column(q, 0, 0);
    }
    world.AddTank({0, 0, 0});
    world.AddTank({0, 4, 0});
    // Two cells of movement just reach q = -2 and q = 2, the only parts of the ridge outside the
    // zone, so there are exactly two ends worth fleeing to.
    world.rules->MoveMaxCells = 2;
    world.WithEnvironment();
    world.Announce("strikeZone", {0, 0, 0}, 1);
    return world;
}

TEST(AiHazardsTest, EscapeLeavesTheStrikeZone) {
    {
        AiWorld world = Ridge();
        std::unique_ptr<MoveCommand> escape = AiHazards::Escape(*world.state, *world.rules);
        ASSERT_NE(escape, nullptr);
        // Both ends are safe and cost the same: the earlier option wins.
        EXPECT_EQ(escape->Seat, 0);
        EXPECT_EQ(escape->Path.back(), CellKey(-2, 0, 0));
    }
    {
        // Water on the way west makes that end dearer: the cheaper east end wins despite coming later.
        AiWorld world = Ridge();
        world.state->Env->Overlay.Set({-1, 0, 1}, OverlayCell::WaterUnit());
        const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
        // Makes sure the water has not simply blocked all movement, so the result below comes from
        // comparing costs.
        ASSERT_FALSE(options.empty());
        std::unique_ptr<MoveCommand> escape = AiHazards::Escape(*world.state, *world.rules);
        ASSERT_NE(escape, nullptr);
        EXPECT_EQ(escape->Path.back(), CellKey(2, 0, 0));
    }
    {
        AiWorld world = Ridge();
        // The strike still threatens, but a tank that has already moved this turn gets no escape.
        world.state->MovedThisTurn = true;
        EXPECT_EQ(AiHazards::Escape(*world.state, *world.rules), nullptr);
    }
}

TEST(AiHazardsTest, NoEscapeAtMinusNine) {
    AiWorld world;
    world.Plateau();
    world.AddTank({3, 0, 0});
    world.AddTank({-3, 0, 0});
    world.WithWeatherV3();
    world.state->Env->Overlay.Set({3, 0, 1}, {OverlayKind::Stream, 12 * 8 + 1, 0});
    world.Announce("strikeZone", {0, 0, 0}, 1);
    ASSERT_EQ(AiHazards::Risk(*world.state, *world.rules, 0, {3, 0, 0}), -9);
    EXPECT_EQ(AiHazards::Escape(*world.state, *world.rules), nullptr);

    // The gully adds -4, so -9 becomes -13 and the tank leaves. The point where it starts to flee
    // lies between these two values.
    world.Announce("gullyRisk", {3, 0, 0});
    EXPECT_NE(AiHazards::Escape(*world.state, *world.rules), nullptr);
}

TEST(AiHazardsTest, DeferredScoreWeighsNewFireAndWater) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({3, 0, 0});
    world.WithEnvironment();
    // Fire and water go into the clone alone, because only what the earlier state did not have
    // counts. This relies on Clone giving the copy its own Env.
    std::shared_ptr<BattleState> after = world.state->Clone();
    after->Env->Fire.Set({3, 0, 1}, {2, FireKind::Surface, -1});   // enemy on fire: +0.5 x 8
    after->Env->Overlay.Set({0, 0, 1}, OverlayCell::WaterUnit());  // me wading: 1.8 x -1.5
    EXPECT_DOUBLE_EQ(AiHazards::DeferredScore(*world.state, *after, *world.rules, 0), 4.0 - 2.7);
}

TEST(AiV3Test, StatusGainCountsOnlyGrowingStatuses) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({3, 0, 0});
    world.WithWeatherV3();
    world.state->Env->Status[1][std::string(StatusKinds::Blind)] = StatusEntry(1, 1);
    world.state->Env->Status[1][std::string(StatusKinds::Smoke)] = StatusEntry(3, 1);
    std::shared_ptr<BattleState> after = world.state->Clone();
    after->Env->Status[1][std::string(StatusKinds::Blind)] = StatusEntry(3, 1);
    after->Env->Status[1][std::string(StatusKinds::Smoke)] = StatusEntry(2, 1);
    after->Env->Status[1][std::string(StatusKinds::Jam)] = StatusEntry(1, 1);
    // Blind grows from 1 to 3 and gives 16; Jam is new and gives 6. Smoke shrinks from 3 to 2 and
    // gives nothing, not even a deduction.
    EXPECT_DOUBLE_EQ(AiV3::StatusGain(*world.state, *after, 1), 16.0 + 6.0);
    EXPECT_DOUBLE_EQ(AiV3::Score(*world.state, *after, *world.rules, 0), 22.0);
    // The same statuses on my own tank cost 1.5 times as much.
    EXPECT_DOUBLE_EQ(AiV3::Score(*world.state, *after, *world.rules, 1), -33.0);
}

TEST(AiV3Test, MyNewTornadoesWeighTheTanksAroundThem) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({5, 0, 0});
    world.AddTank({5, -1, 0});
    world.WithWeatherV3();
    // Tornadoes with id 3 or higher are new, as with hazards and charges.
    world.state->Env->NextLocalId = 3;
    std::shared_ptr<BattleState> after = world.state->Clone();
    auto tornado = [&](int32_t id, int32_t owner, const CellKey& centre) {
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = id;
        weather->Kind = "tornado";
        weather->Owner = owner;
        weather->Center = centre;
        weather->Radius = 1;
        after->Env->Local.push_back(weather);
    };
    tornado(3, 0, {1, 0, 5});  // next to my own tank: -4
    // My own tank weighs 4, the same as an enemy does below, without the factor of 1.5 used for
    // harm and statuses.
    EXPECT_DOUBLE_EQ(AiV3::Score(*world.state, *after, *world.rules, 0), -4.0);
    after->Env->Local.clear();
    tornado(3, 0, {5, -1, 5});  // within reach of both enemies, out of reach of me: +8
    // This tornado and the next stand right over my tank, so counting either by mistake would
    // lower the result of 8.
    tornado(2, 0, {0, 0, 5});   // older than the shot
    tornado(4, 1, {0, 0, 5});   // not mine
    EXPECT_DOUBLE_EQ(AiV3::Score(*world.state, *after, *world.rules, 0), 8.0);
}

TEST(AiEnvItemsTest, FavouredPrefersFirespillOverTidebomb) {
    AiWorld world;
    world.Plateau();
    const TankState& target = world.AddTank({0, 0, 0});
    world.WithEnvironment();
    const std::vector<std::string> both{"firespill", "tidebomb"};
    EXPECT_EQ(AiEnvItems::Favoured(*world.state, *world.rules, both, &target), std::nullopt);

    // Water two hexes from the target is near enough for the tidebomb. It does nothing for
    // firespill, so with that weapon alone there is still no favourite.
    world.state->Env->Overlay.Set({2, 0, 1}, OverlayCell::WaterUnit());
    EXPECT_EQ(AiEnvItems::Favoured(*world.state, *world.rules, both, &target), "tidebomb");
    EXPECT_EQ(AiEnvItems::Favoured(*world.state, *world.rules, {"firespill"}, &target), std::nullopt);

    // The bush is two hexes away as well. With water and cover both present firespill wins, and
    // the tidebomb is chosen only when firespill is not on offer.
    world.state->Env->Overlay.Set({-1, 2, 2}, {OverlayKind::Bush, 1, 0});
    EXPECT_EQ(AiEnvItems::Favoured(*world.state, *world.rules, both, &target), "firespill");
    EXPECT_EQ(AiEnvItems::Favoured(*world.state, *world.rules, {"tidebomb"}, &target), "tidebomb");

    // Exposed wood is cover too; buried wood is not, and three hexes away nothing counts.
    AiWorld wood;
    wood.Plateau();
    const TankState& other = wood.AddTank({0, 0, 0});
    wood.WithEnvironment();
    wood.Cell({3, 0, 1}, "wood");
    EXPECT_EQ(AiEnvItems::Favoured(*wood.state, *wood.rules, both, &other), std::nullopt);
    wood.Cell({1, 1, 1}, "wood");
    // The default rock on top buries the wood at layer 1. It is only two hexes away, so it is the
    // covering, not the distance, that rules it out.
    wood.Cell({1, 1, 2});
    EXPECT_EQ(AiEnvItems::Favoured(*wood.state, *wood.rules, both, &other), std::nullopt);
    wood.Cell({-1, 0, 1}, "wood");
    EXPECT_EQ(AiEnvItems::Favoured(*wood.state, *wood.rules, both, &other), "firespill");
}

TEST(AiItemsTest, RepairDroneOnlyWhenWorthMoreThanTheShot) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({1, 0, 0}, 95);
    world.AddTank({4, 0, 0}, 10);
    world.AddTank({-4, 0, 0}, 10);
    // Taken after the last AddTank, because adding a tank can move the vector's storage and
    // invalidate earlier references.
    TankState& me = world.state->Tanks[0];
    me.Items["repair_drone"] = 1;
    const ItemDef* drone = world.rules->Items->TryGet("repair_drone");
    ASSERT_NE(drone, nullptr);

    EXPECT_EQ(AiItems::RepairValue(*world.state, *world.rules, me), 0);
    EXPECT_EQ(AiItems::Consider(world.state, *world.rules, AiProfile::Hard(), me, -1e9), nullptr);

    world.Teams({0, 0, 0, 1});
    me.Hp = 80;
    // Mine 20; the ally next door 5; the ally four hexes away is out of range; the enemy does not count.
    EXPECT_EQ(AiItems::RepairValue(*world.state, *world.rules, me), 25);
    // The drone has to beat the best shot strictly: it is used when the shot scores one less than
    // this value and refused when they are equal.
    const double value = 25.0 - AiItems::ItemCost(*drone);
    std::unique_ptr<GameCommand> use = AiItems::Consider(world.state, *world.rules, AiProfile::Hard(), me, value - 1);
    ASSERT_NE(use, nullptr);
    const auto& command = dynamic_cast<const UseItemCommand&>(*use);
    EXPECT_EQ(command.ItemId, "repair_drone");
    // The drone works around its user, so the command names neither a seat nor a cell.
    EXPECT_EQ(command.TargetSeat, -1);
    EXPECT_EQ(command.TargetCell, std::nullopt);
    EXPECT_EQ(AiItems::Consider(world.state, *world.rules, AiProfile::Hard(), me, value), nullptr);
    EXPECT_EQ(AiItems::Consider(world.state, *world.rules, AiProfile::Easy(), me, value - 1), nullptr);
    // The same call that succeeded above now fails only because this turn's uses are spent.
    me.ItemUsesThisTurn = world.rules->MaxItemUsesPerTurn;
    EXPECT_EQ(AiItems::Consider(world.state, *world.rules, AiProfile::Hard(), me, value - 1), nullptr);
}

TEST(AiEnvItemsTest, StormrodGoesOnTheFarthestHighestTopInTheZone) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({-4, 0, 0});
    TankState& me = world.state->Tanks[0];
    world.WithWeatherV3();
    me.Items["stormrod"] = 1;
    // Raises one column by a single layer. It lies two hexes from the centre, on the zone's outer
    // ring, so it is both the highest top and among the farthest.
    world.Column(2, -1, 1);
    world.Announce("strikeZone", {0, 0, 0}, 2);
    EXPECT_EQ(AiEnvItems::Stormrod(world.state, *world.rules, AiProfile::Hard(), me), nullptr);  // not in the shop
    world.rules->Items = ItemCatalog::CreateV2();

    const std::vector<CellKey> tops = AiEnvItems::ZoneTops(*world.state, *world.state->Env->Pending.front());
    // One top for each column within radius 2: 1 + 6 + 12 = 19.
    EXPECT_EQ(tops.size(), 19u);
    // A fixed order keeps a choice between equal tops the same from run to run.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    EXPECT_NE(std::find(tops.begin(), tops.end(), CellKey(2, -1, 1)), tops.end());

    std::unique_ptr<GameCommand> rod = AiEnvItems::Stormrod(world.state, *world.rules, AiProfile::Hard(), me);
    ASSERT_NE(rod, nullptr);
    const auto& use = dynamic_cast<const UseItemCommand&>(*rod);
    EXPECT_EQ(use.ItemId, "stormrod");
    EXPECT_EQ(use.TargetCell, CellKey(2, -1, 1));

    EXPECT_EQ(AiEnvItems::Stormrod(world.state, *world.rules, AiProfile::Easy(), me), nullptr);
    // The announced item is edited in place. Its centre is now four hexes from me with a radius of
    // 2, and a rod is placed only while the zone threatens its owner.
    world.state->Env->Pending.front()->Center = {4, 0, 0};  // the zone no longer covers me
    EXPECT_EQ(AiEnvItems::Stormrod(world.state, *world.rules, AiProfile::Hard(), me), nullptr);
}

TEST(AiBeliefTest, BlindSeatAimsAtRememberedPositions) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({5, 0, 0});
    world.AddTank({-5, 0, 0});
    world.AddTank({0, 5, 0});
    world.AddTank({0, 3, 0});
    world.WithWeatherV3();
    EnvState& env = *world.state->Env;
    // Blindness is what makes seat 0 fall back on memory. Seen[0] holds, for each other seat, the
    // cell where seat 0 last saw it.
    env.Status[0][std::string(StatusKinds::Blind)] = StatusEntry(2, 1);
    env.Seen[0][1] = {4, 0, 0};  // free ground: believed there
    env.Seen[0][2] = {0, 5, 0};  // seat 3 stands there now: the real position stays
    env.Seen[0][4] = {1, 0, 0};  // within sight: seen as it is

    std::shared_ptr<BattleState> belief = AiBelief::For(world.state, *world.rules, 0);
    // The belief must be a separate state: seat 1 is moved to its remembered cell there, while the
    // real state checked below keeps it at (5, 0, 0).
    ASSERT_NE(belief, world.state);
    EXPECT_EQ(belief->Tanks[1].Support, CellKey(4, 0, 0));
    EXPECT_EQ(belief->Tanks[2].Support, CellKey(-5, 0, 0));
    EXPECT_EQ(belief->Tanks[3].Support, CellKey(0, 5, 0));
    EXPECT_EQ(belief->Tanks[4].Support, CellKey(0, 3, 0));
    EXPECT_EQ(world.state->Tanks[1].Support, CellKey(5, 0, 0));

    env.Status[0].clear();
    // A seat that is not blind gets the very same state back, with no copy made.
    EXPECT_EQ(AiBelief::For(world.state, *world.rules, 0), world.state);

    EXPECT_TRUE(AiBelief::CanStand(*world.state, {4, 0, 0}, 1));
    // Seat 3 occupies this cell, which bars seat 1 but not seat 3 itself, as the next line shows.
    EXPECT_FALSE(AiBelief::CanStand(*world.state, {0, 5, 0}, 1));
    EXPECT_TRUE(AiBelief::CanStand(*world.state, {0, 5, 0}, 3));
    // The plateau is one layer thick, so layer 1 holds no ground to stand on.
    EXPECT_FALSE(AiBelief::CanStand(*world.state, {4, 0, 1}, 1));
}

}  // namespace
}  // namespace tarvik

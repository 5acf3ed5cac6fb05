// The event applier's second-generation and item stages: pushes and slides, tidal waves, rain-outs, local weather,
// statuses, charges, items and shields.
#include "applier_fixture.h"
#include "client/world/env/charge_view.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/terrain/tank_attachments.h"

namespace tarvik::test {
namespace {

using Kinds = std::vector<std::string>;

// Adds two lookups over the world's views to the shared applier fixture. The tests hand single
// events to the applier and then read the motions, particles, texts and view lists it leaves
// behind.
class ApplierItemsTest : public ApplierTest {
protected:
    // A line counts only with life left and an enabled object behind it. The pointer test comes
    // before the dereference, so an entry whose object is gone counts as zero.
    int LiveLines() const {
        int live = 0;
        for (const LineFx::Line& line : World->Lines()->Lines()) {
            live += line.Life > 0.0f && line.R.Get() != nullptr && line.R->Enabled() ? 1 : 0;
        }
        return live;
    }
    // Returns the first charge hosted by the cell, or null when none is drawn there. The pointer
    // leads into the view's own list, so the tests look the charge up again after each event
    // instead of keeping it.
    const ChargeView::Charge* ChargeOn(const CellKey& host) const {
        for (const ChargeView::Charge& charge : World->Env()->ChargeMarks()->Charges()) {
            if (charge.Host == host) {
                return &charge;
            }
        }
        return nullptr;
    }
};

// The kind alone does not choose the motion: TankSlid starts a throw for a tornado but a slide for
// a quake or a current. The number after the colon in a started motion is the tank's seat.
TEST_F(ApplierItemsTest, PushesAndSlidesGoToTheRightMotion) {
    struct Case {
        const char* Kind;
        const char* Detail;
        Kinds Started;
        int Lines;
        Kinds Texts;
    };
    // In the tether row, for example, seat 0 must slide, exactly one line must be live and no text
    // may appear.
    const std::vector<Case> cases{
        {"TankPushed", "hurl", {"Hurl:0"}, 0, {}},
        {"TankPushed", "tether", {"Slide:0"}, 1, {}},
        {"TankPushed", "blast", {"Slide:0"}, 0, {}},
        {"TankSlid", "tornado", {"Throw:0"}, 0, {}},
        {"TankSlid", "quake", {"Slide:0"}, 0, {Loc::T("popup.quake_push")}},
        {"TankSlid", "current", {"Slide:0"}, 0, {Loc::T("popup.swept")}},
        {"TankBlown", "", {"Gust:0"}, 0, {}},
    };
    for (const Case& c : cases) {
        // Everything the checks count has to be emptied for each row. If the tether row's line
        // were left alive, the blast row after it would find one line where it expects none.
        Motions.Started.clear();
        Applier->Reset();
        World->Lines()->ClearAll();
        World->Particles()->ClearAll();
        World->Feed->Clear();
        // Seat, cells and amount are the same in every row, so a different result can come only
        // from the kind and the detail.
        Applier->Apply(Ev(c.Kind, 0, CellKey(0, 0, 2), CellKey(-1, 1, 2), 0, c.Detail));
        EXPECT_EQ(Motions.Started, c.Started) << c.Kind << " " << c.Detail;
        EXPECT_EQ(LiveLines(), c.Lines) << c.Kind << " " << c.Detail;
        EXPECT_EQ(Texts(), c.Texts) << c.Kind << " " << c.Detail;
    }
    // The quake's cause throws mud at the tank before it slides.
    Applier->Reset();
    // The count below takes in all live heavy particles, so what the table's rows left behind must
    // go first.
    World->Particles()->ClearAll();
    Applier->Apply(Ev("TankSlid", 1, CellKey(1, 0, 2), CellKey(1, 1, 2), 0, "quake"));
    EXPECT_EQ(Live(ParticleStyle::Heavy), 6);
}

// The impact is chosen by the weapon, and the applier learns the weapon from the trace that shares
// the ended projectile's id.
TEST_F(ApplierItemsTest, ASecondGenerationShellEndsWithItsOwnImpactAndTheDustPuff) {
    struct Case {
        // The Soft column includes the puff. The raincloud's 21 are 18 of its own plus 3, while
        // the cannon's row shows the puff and nothing else.
        const char* Weapon;
        int Glow;
        int Heavy;
        int Soft;
        int Streak;
    };
    // Every end also throws the three-particle dust puff of a plain shell.
    const std::vector<Case> cases{
        {"warpshell", 14, 0, 3, 0},  {"liftshell", 0, 8, 3, 0},   {"raincloud", 0, 0, 21, 0},
        {"flashshell", 24, 0, 3, 0}, {"dustcloud", 0, 0, 13, 0},  {"boltshell", 0, 0, 11, 0},
        {"twister", 0, 0, 3, 28},    {"hurlshell", 0, 0, 3, 12},  {"jamshell", 18, 0, 3, 0},
        {"smokeshell", 0, 0, 19, 0}, {"quakeshell", 0, 28, 3, 0}, {"floodshell", 0, 64, 3, 0},
        {"fogshell", 0, 0, 19, 0},   {"cannon", 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        World->Particles()->ClearAll();
        ProjectileTrace trace;
        // This id must equal the one set on the ended event below, since it ties the two together.
        trace.ProjectileId = 0;
        trace.WeaponId = c.Weapon;
        trace.Samples.emplace_back(0, Vec3{0.0, 300.0, 0.0});
        // Each row reuses projectile id 0, so the applier needs the new trace through Reset before
        // the event. Otherwise the id would still stand for the weapon of the previous row.
        Applier->Reset(std::make_shared<ActionResolved>(), std::vector<ProjectileTrace>{trace});
        EffectEvent ended = Ev("ProjectileEnded");
        ended.ProjectileId = 0;
        Applier->Apply(ended);
        EXPECT_EQ(Live(ParticleStyle::Glow), c.Glow) << c.Weapon;
        EXPECT_EQ(Live(ParticleStyle::Heavy), c.Heavy) << c.Weapon;
        EXPECT_EQ(Live(ParticleStyle::Soft), c.Soft) << c.Weapon;
        EXPECT_EQ(Live(ParticleStyle::Streak), c.Streak) << c.Weapon;
    }
}

// The expected powers fit the square root of the amount over 100, held between 1 and 2.2. An
// amount of 400 gives 2 and 225 gives 1.5, while 50 would give about 0.7 and is raised to 1, and
// 10000 would give 10 and is cut to 2.2.
TEST_F(ApplierItemsTest, AStackedDisasterPowersTheTidalWaveOfItsProjectile) {
    struct Case {
        std::optional<int> Power;
        float Wave;
    };
    for (const Case& c :
         {Case{400, 2.0f}, Case{50, 1.0f}, Case{std::nullopt, 1.0f}, Case{10000, 2.2f}, Case{225, 1.5f}}) {
        Applier->Reset(std::make_shared<ActionResolved>(), {});
        if (c.Power.has_value()) {
            // The combination has to be applied before the wave, because the wave takes its power
            // when it is applied. Both events carry projectile id 2, which links them.
            EffectEvent combo = Ev("DisasterInteraction", 0, CellKey(0, 0, 2), std::nullopt, *c.Power,
                                   std::string(EventApplier::StackedCombo));
            combo.ProjectileId = 2;
            Applier->Apply(combo);
        }
        EffectEvent wave = Ev("TidalWave", 0, CellKey(-2, 0, 2), CellKey(2, 0, 2), 1);
        wave.ProjectileId = 2;
        Applier->Apply(wave);
        // The row without a combination shows as -1 in a failure message.
        EXPECT_FLOAT_EQ(World->TidalWaves()->Power(), c.Wave) << c.Power.value_or(-1);
    }
    // Reads the latest text, so the row with 225 has to stay the last one in the loop.
    EXPECT_EQ(Texts().back(), Loc::F("world.combo_tag.stacked_disaster", 225));
}

TEST_F(ApplierItemsTest, FiresPutOutUnderCloudsSteamAndSayItOncePerAction) {
    auto action = std::make_shared<ActionResolved>();
    Applier->Reset(action, {});
    // Under a clear sky the fire still gives off its five steam particles, but no text.
    World->Weather()->SetSky(Sky::Clear, false);
    Applier->Apply(Ev("FireExtinguished", -1, CellKey(0, 1, 3), std::nullopt, 0, "wind"));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Live(ParticleStyle::Soft), 5);

    // Two fires with different causes go out under the clouds, and they share a single text.
    World->Weather()->SetSky(Sky::Overcast, false);
    Applier->Apply(Ev("FireExtinguished", -1, CellKey(0, 1, 3), std::nullopt, 0, "wind"));
    Applier->Apply(Ev("FireExtinguished", -1, CellKey(1, 1, 3), std::nullopt, 0, "rain"));
    EXPECT_EQ(Texts(), Kinds{Loc::T("popup.rain_out")});

    // A new action says it again, the same action after a reset does not.
    Applier->Reset(action, {});
    // Reset leaves the feed alone, so the texts add up over the rest of the test. The count stays
    // at one here because the applier was given the very same action again, and it reaches two
    // only with the new action below.
    Applier->Apply(Ev("FireExtinguished", -1, CellKey(0, 1, 3), std::nullopt, 0, "rain"));
    EXPECT_EQ(Texts().size(), 1u);
    Applier->Reset(std::make_shared<ActionResolved>(), {});
    Applier->Apply(Ev("FireExtinguished", -1, CellKey(0, 1, 3), std::nullopt, 0, "rain"));
    EXPECT_EQ(Texts().size(), 2u);
}

// The detail carries the id and the kind as "7:tornado", and the amount is the radius. Later
// events find the item by that id.
TEST_F(ApplierItemsTest, LocalWeatherIsAddedMovedAndEndedById) {
    // Both pointers are dereferenced right after, so a missing view must end the test here.
    ASSERT_NE(World->Env()->V3(), nullptr);
    ASSERT_NE(World->Env()->V3()->Locals(), nullptr);
    LocalWeatherView& locals = *World->Env()->V3()->Locals();
    Applier->Apply(Ev("LocalWeatherAdded", -1, CellKey(1, -1, 2), std::nullopt, 2, "7:tornado"));
    ASSERT_EQ(locals.Items().size(), 1u);
    EXPECT_EQ(locals.Items()[0]->Id, 7);
    EXPECT_EQ(locals.Items()[0]->Kind, "tornado");
    EXPECT_EQ(locals.Items()[0]->Radius, 2);
    EXPECT_EQ(Live(ParticleStyle::Streak), 14);
    // The camera looks at a point one and a half hex radii above the centre of the cell, not at
    // the cell itself.
    const glm::vec3 focus = WorldSpace::CellCenter(State->Layout(), {1, -1, 2}) +
                            glm::vec3(0.0f, 1.5f * WorldSpace::HexRadius(State->Layout()), 0.0f);
    EXPECT_NEAR(glm::length(Rig->FocusTarget() - focus), 0.0f, 1e-3);

    // A detail without a colon is read as an id alone.
    Applier->Apply(Ev("LocalWeatherAdded", -1, CellKey(0, 0, 2), std::nullopt, 1, "9"));
    ASSERT_EQ(locals.Items().size(), 2u);
    EXPECT_EQ(locals.Items()[1]->Id, 9);
    EXPECT_EQ(locals.Items()[1]->Kind, "");

    // Only the target cell is given. The old place is not needed because the id picks the item.
    Applier->Apply(Ev("LocalWeatherMoved", -1, std::nullopt, CellKey(-1, 1, 2), 0, "7:tornado"));
    EXPECT_EQ(locals.Items()[0]->Center, CellKey(-1, 1, 2));
    Applier->Apply(Ev("LocalWeatherEnded", -1, std::nullopt, std::nullopt, 0, "7:tornado"));
    // An id that is not a number matches no item, so this event removes nothing and item 9 is
    // still there afterwards.
    Applier->Apply(Ev("LocalWeatherEnded", -1, std::nullopt, std::nullopt, 0, "x:cloud"));
    ASSERT_EQ(locals.Items().size(), 1u);
    EXPECT_EQ(locals.Items()[0]->Id, 9);
}

// An amount of zero is announced as one turn. A status with an entry in the text tables appears
// under its translated name, and one without, such as "glitter", under its raw id.
TEST_F(ApplierItemsTest, StatusTextsCountTurnsAndNameTheStatus) {
    Applier->Apply(Ev("StatusApplied", 0, std::nullopt, std::nullopt, 0, "jam"));
    Applier->Apply(Ev("StatusApplied", 1, std::nullopt, std::nullopt, 3, "glitter"));
    Applier->Apply(Ev("StatusExpired", 0, std::nullopt, std::nullopt, 0, "smoke"));
    EXPECT_EQ(Texts(), (Kinds{Loc::Plural("world.status_turns", 1, Loc::T("status.jam.name")),
                              Loc::Plural("world.status_turns", 3, std::string("glitter")),
                              Loc::F("world.status_off", Loc::T("status.smoke.name"))}));
    // The other checks build their expectation from the same tables as the applier, while this one
    // pins the finished English wording, singular included.
    EXPECT_EQ(Texts()[0], "Jammed: 1 turn");

    World->Feed->Clear();
    Applier->Apply(Ev("StatusApplied", 0, std::nullopt, std::nullopt, 2, "buried"));
    // Taken from the rules in use, so the expected hint follows the setting: the plain hint at
    // zero or below, otherwise the one that names the damage.
    const int damage = Rules->BuriedFireDamage;
    EXPECT_EQ(Texts(), Kinds{damage <= 0 ? Loc::T("world.buried_hint") : Loc::F("world.buried_damage_hint", damage)});
}

TEST_F(ApplierItemsTest, ChargesArePlantedMovedAndRemovedByCell) {
    auto action = std::make_shared<ActionResolved>();
    // The applier finds the real id of a planted charge by looking up its cell among the action's
    // resulting charges. Only the first of the two charges below has such an entry.
    ChargeSnapshot snapshot;
    snapshot.Id = 41;
    snapshot.HostCell = CellKey(1, -1, 2);
    snapshot.FuseTurn = 3;
    action->ChargesAfter.push_back(snapshot);
    Applier->Reset(action, {});

    Applier->Apply(Ev("ChargePlanted", 0, CellKey(1, -1, 2), std::nullopt, 3));
    Applier->Apply(Ev("ChargePlanted", 0, CellKey(-1, -1, 2), std::nullopt, 5));
    ASSERT_NE(ChargeOn({1, -1, 2}), nullptr);
    EXPECT_EQ(ChargeOn({1, -1, 2})->Id, 41);
    // The fuse counts from the turn of the last snapped state.
    const int fuseLeft = 3 - State->TurnNo;
    EXPECT_EQ(ChargeOn({1, -1, 2})->FuseLeft, fuseLeft);
    ASSERT_NE(ChargeOn({-1, -1, 2}), nullptr);
    // No snapshot names this cell, so the charge gets a provisional negative id, which cannot
    // collide with a real one such as 41. Only the sign is fixed here, not the number.
    EXPECT_LT(ChargeOn({-1, -1, 2})->Id, 0);

    // The move takes the charge off the old cell and keeps both its id and its remaining fuse.
    Applier->Apply(Ev("ChargeMoved", 0, CellKey(1, -1, 2), CellKey(0, -1, 2), 41));
    EXPECT_EQ(ChargeOn({1, -1, 2}), nullptr);
    ASSERT_NE(ChargeOn({0, -1, 2}), nullptr);
    EXPECT_EQ(ChargeOn({0, -1, 2})->Id, 41);
    EXPECT_EQ(ChargeOn({0, -1, 2})->FuseLeft, fuseLeft);
    // Moved from a cell without a drawn charge: a fuse of one.
    Applier->Apply(Ev("ChargeMoved", 1, CellKey(2, -2, 2), CellKey(2, -1, 2), 17));
    EXPECT_EQ(ChargeOn({2, -1, 2})->FuseLeft, 1);
    // With no drawn charge to copy from, the owner is the seat of the event.
    EXPECT_EQ(ChargeOn({2, -1, 2})->Owner, 1);

    // A dud and a detonation both clear the mark, and the cell is enough to find it.
    Applier->Apply(Ev("ChargeDudded", -1, CellKey(0, -1, 2)));
    Applier->Apply(Ev("ChargeDetonated", -1, CellKey(-1, -1, 2)));
    EXPECT_EQ(ChargeOn({0, -1, 2}), nullptr);
    EXPECT_EQ(ChargeOn({-1, -1, 2}), nullptr);
}

TEST_F(ApplierItemsTest, AnAirbrakeOpensAtOnceWhileFallingElseAtTheNextFall) {
    TankAttachments& chute = *World->Tank(0)->Attachments();
    Applier->Apply(Ev("ItemConsumed", 0, std::nullopt, std::nullopt, 0, "airbrake"));
    EXPECT_FALSE(chute.ParachuteShown());
    // Taking the airbrake uses it up: the first call answers true and the second false.
    EXPECT_TRUE(Applier->TakeAirbrake(0));
    EXPECT_FALSE(Applier->TakeAirbrake(0));

    // The seat must be marked as falling before the item arrives. The parachute then opens at
    // once, and nothing is kept for a later fall.
    Applier->MarkFalling(0);
    Applier->Apply(Ev("ItemConsumed", 0, std::nullopt, std::nullopt, 0, "airbrake"));
    EXPECT_TRUE(chute.ParachuteShown());
    EXPECT_FALSE(Applier->TakeAirbrake(0));
}

TEST_F(ApplierItemsTest, ShieldsHealsAndTheirTexts) {
    TankAttachments& attachments = *World->Tank(1)->Attachments();
    EffectEvent raised = Ev("ShieldRaised", 1, std::nullopt, std::nullopt, 30, "shield_shell");
    Applier->Apply(raised);
    EXPECT_TRUE(attachments.ShieldOn());
    Applier->Apply(Ev("ShieldAbsorbed", 1, std::nullopt, std::nullopt, 12));
    Applier->Apply(Ev("Healed", 1, std::nullopt, std::nullopt, 15));
    EXPECT_TRUE(attachments.DroneShown());
    Applier->Apply(Ev("ShieldExpired", 1));
    EXPECT_FALSE(attachments.ShieldOn());
    // Raising, absorbing and healing each add one text, and the expiry adds none.
    EXPECT_EQ(Texts(), (Kinds{Loc::F("world.shield_given", 30), Loc::F("world.shield", 12), "+15"}));
}

TEST_F(ApplierItemsTest, CombinationsNameThemselvesFromTheTables) {
    Applier->Apply(Ev("DisasterInteraction", -1, CellKey(0, 0, 2), std::nullopt, 0, "rain_flood"));
    Applier->Apply(Ev("DisasterInteraction", -1, CellKey(0, 0, 2), std::nullopt, 0, ""));
    EXPECT_EQ(Texts(), Kinds{Loc::T("world.combo.rain_flood")});
    EXPECT_EQ(Texts()[0], "Rain flood!");
    // Both events are reported as presented although only one of them produced a text.
    EXPECT_EQ(Presented.size(), 2u);
}

TEST_F(ApplierItemsTest, AShieldIsHitFromTheLastExplosionOfItsShellBeforeTheHit) {
    auto action = std::make_shared<ActionResolved>();
    // All events share seat 1 and projectile 0, so only their order and cells can decide which
    // explosion a hit belongs to.
    const auto add = [&](std::string kind, CellKey cell) {
        EffectEvent e = Ev(std::move(kind), 1, cell);
        e.ProjectileId = 0;
        action->OrderedEffects.push_back(e);
    };
    // A decoy: it belongs to the same shell, but a later explosion comes before the first hit, so
    // it must not be picked.
    add("Exploded", CellKey(-2, 0, 2));
    add("Exploded", CellKey(1, -2, 2));
    add("ShieldAbsorbed", CellKey(1, 0, 2));
    add("Exploded", CellKey(1, 2, 2));
    add("ShieldAbsorbed", CellKey(1, 0, 2));
    // The outer hex ring of a hit lies on the bubble where the shot met it; nothing else lives 0.45 s.
    const auto hitSide = [&]() {
        // Stays at the origin when no matching ring is found. If several match, the last one wins.
        glm::vec3 at(0.0f);
        for (const RingFx::Piece& piece : World->Rings()->Hexes()) {
            if (piece.T.Get() != nullptr && piece.T->ActiveSelf() && piece.MaxLife == 0.45f) {
                at = piece.T->Transform().Position();
            }
        }
        // Leaves no ring behind, so the next call sees only the hit applied after this one.
        World->Rings()->ClearAll();
        // The result is a unit vector from the bubble's centre, so a z below -0.5 means the hit
        // lies within 60 degrees of the -z direction.
        return glm::normalize(at - World->Tank(1)->Attachments()->Object().Find("Shield")->Transform().Position());
    };
    Applier->Reset(action, {});
    Applier->Apply(Ev("ShieldRaised", 1, std::nullopt, std::nullopt, 30));

    // Passes the list's own element rather than a copy, because the applier finds the place of an
    // event in the action by its identity.
    Applier->Apply(action->OrderedEffects[2]);
    EXPECT_LT(hitSide().z, -0.5f) << "from the second explosion, towards -z";
    Applier->Apply(action->OrderedEffects[4]);
    EXPECT_GT(hitSide().z, 0.5f) << "from the third explosion, towards +z";
    // A copy of an event stands for its first equal in the list.
    const EffectEvent copy = action->OrderedEffects[4];
    Applier->Apply(copy);
    EXPECT_LT(hitSide().z, -0.5f);
    // Without an explosion before it, the shot comes from straight above.
    Applier->Reset(std::make_shared<ActionResolved>(), {});
    Applier->Apply(Ev("ShieldAbsorbed", 1, CellKey(1, 0, 2), std::nullopt, 4));
    EXPECT_NEAR(hitSide().y, 1.0f, 1e-4);
}

}  // namespace
}  // namespace tarvik::test

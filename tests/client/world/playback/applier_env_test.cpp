// The event applier's environment stage: weather, water, quakes, lightning, burn-outs, transformed cells and the
// environment's damage effects.
#include <algorithm>

#include "applier_fixture.h"
#include "client/world/env/env_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/ring_fx.h"
#include "core/contracts/action_changes.h"
#include "core/terrain/material_catalog.h"

namespace tarvik::test {
namespace {

class ApplierEnvTest : public ApplierTest {
protected:
    // A line counts when it has life left and its renderer still exists and is enabled. The order
    // of Lines() is kept, and the lightning test depends on it to find the bolt at index 0.
    std::vector<const LineFx::Line*> LiveLines() const {
        std::vector<const LineFx::Line*> live;
        for (const LineFx::Line& line : World->Lines()->Lines()) {
            if (line.Life > 0.0f && line.R.Get() != nullptr && line.R->Enabled()) {
                live.push_back(&line);
            }
        }
        return live;
    }
    // Cracks are the flat lines without flicker.
    int Cracks() const {
        const std::vector<const LineFx::Line*> live = LiveLines();
        return static_cast<int>(std::count_if(live.begin(), live.end(),
                                              [](const LineFx::Line* line) { return line->Flat && !line->Flicker; }));
    }
};

TEST_F(ApplierEnvTest, WeatherChangesSetTheSkyAndRainWetsTheGround) {
    WeatherView& weather = *World->Weather();
    Applier->Apply(Ev("WeatherChanged", -1, std::nullopt, std::nullopt, 0, "drystorm"));
    EXPECT_EQ(weather.Sky(), Sky::DryStorm);
    // A dry storm changes the sky but leaves the ground's target at zero.
    EXPECT_EQ(weather.WetTarget(), 0.0f);
    Applier->Apply(Ev("WeatherChanged", -1, std::nullopt, std::nullopt, 0, "downpour"));
    EXPECT_EQ(weather.Sky(), Sky::Downpour);
    EXPECT_EQ(weather.WetTarget(), 1.0f);
    // The event sets only the target. The wetness itself has not reached it within the same call.
    EXPECT_LT(weather.Wet(), 1.0f);
    Applier->Apply(Ev("WeatherChanged", -1, std::nullopt, std::nullopt, 0, "hailstorm"));
    // This detail leads to a clear sky, and the downpour before it must not linger.
    EXPECT_EQ(weather.Sky(), Sky::Clear);
}

TEST_F(ApplierEnvTest, AnActionsWaterOverlayArrivesOnceAtItsFirstWaterEvent) {
    // The overlay change is listed in the action, not in the water events, so the applier has to
    // fetch it from there.
    auto action = std::make_shared<ActionResolved>();
    OverlayChange change;
    change.Cell = CellKey(0, -1, 3);
    change.Kind = "water";
    change.Hp = 0;
    action->ChangedOverlays.push_back(change);
    Applier->Reset(action, {});
    EnvView& env = *World->Env();
    const int revision = env.OverlayRevision();

    struct Case {
        int Amount;
        int Drops;
    };
    // The drops fit three per unit of water, at least 6 and at most 30: amount 1 would give 3 and
    // is raised to 6, 12 would give 36 and is cut to 30, and 4 gives 12.
    for (const Case& c : {Case{1, 6}, Case{12, 30}, Case{4, 12}}) {
        // Without this the count would include the drops of the cases before.
        World->Particles()->ClearAll();
        Applier->Apply(Ev("WaterPoured", -1, CellKey(0, -1, 3), std::nullopt, c.Amount));
        EXPECT_EQ(Live(ParticleStyle::Heavy), c.Drops) << c.Amount;
    }
    EXPECT_TRUE(env.Overlay().IsWater({0, -1, 3}));
    const int afterFirst = env.OverlayRevision();
    EXPECT_GT(afterFirst, revision);
    // The water is taken out by hand so that a second delivery would be visible. A later water
    // event, even of the other kind, must not bring it back.
    env.RemoveOverlay({0, -1, 3});
    Applier->Apply(Ev("WaterSpilled", -1, CellKey(0, -1, 3), std::nullopt, 2));
    EXPECT_FALSE(env.Overlay().IsWater({0, -1, 3}));
}

TEST_F(ApplierEnvTest, AnAftershockShakesLessAndCracksLess) {
    // The amount is the quake's reach in hexes: two rings around the epicentre hold 6 + 12 = 18
    // columns, the whole island except its centre.
    Applier->Apply(Ev("QuakeStruck", -1, CellKey(0, 0, 6), std::nullopt, 2, "aftershock"));
    EXPECT_FLOAT_EQ(Rig->ShakeAmplitude(), 0.15f);
    EXPECT_FLOAT_EQ(Rig->ShakeDuration(), 0.5f);
    // Three radial cracks and four of the eighteen free tops around it.
    EXPECT_EQ(Cracks(), 3 + 4);
    EXPECT_EQ(Texts(), std::vector<std::string>{Loc::T("popup.earthquake")});
}

TEST_F(ApplierEnvTest, AMainQuakeReachesFurtherWithSixRadialAndTenSurfaceCracks) {
    Applier->Apply(Ev("QuakeStruck", -1, CellKey(0, 0, 6), std::nullopt, 3, "quakeShell"));
    EXPECT_FLOAT_EQ(Rig->ShakeAmplitude(), 0.3f);
    EXPECT_FLOAT_EQ(Rig->ShakeDuration(), 0.9f);
    // Twice the radial cracks of an aftershock, and ten surface cracks instead of four from the
    // same 18 columns.
    EXPECT_EQ(Cracks(), 6 + 10);
    // The outer ring spans (3 + 0.5) x 1.73 hexes.
    float widest = 0.0f;
    for (const RingFx::Piece& ring : World->Rings()->Rings()) {
        if (ring.Life > 0.0f) {
            // A quake may have several rings alive at once, so the widest end radius is taken as
            // the outer one.
            widest = std::max(widest, ring.To);
        }
    }
    // 3.5 x 1.73 = 6.055, scaled by the hex radius of the layout.
    EXPECT_NEAR(widest, 6.055f * WorldSpace::HexRadius(State->Layout()), 1e-4);
}

TEST_F(ApplierEnvTest, SurfaceCracksSkipObjectsAndCoveredCells) {
    // Everything around the epicentre is covered, except the tree trunk cell, which carries an object.
    for (int q = -2; q <= 2; ++q) {
        for (int r = -2; r <= 2; ++r) {
            // The trunk column is left as it is, because its top on layer 3 belongs to object 5
            // and so tests the other reason to skip.
            if (HexCoord::Distance(0, 0, q, r) <= 2 && !(q == -1 && r == 0)) {
                // The fill ends on layer 5, two above the epicentre. The tops there are open but
                // get no cracks, so a column's top has to lie nearer to the epicentre's height to
                // count.
                for (int layer = 3; layer <= 5; ++layer) {
                    World->Terrain()->SetCell({q, r, layer}, "soil", 20, 0);
                }
            }
        }
    }
    Applier->Apply(Ev("QuakeStruck", -1, CellKey(0, 0, 3), std::nullopt, 2, "aftershock"));
    // Only the three radial cracks: no column offers a free top.
    EXPECT_EQ(Cracks(), 3);
}

TEST_F(ApplierEnvTest, LightningStrikesTheTankOrTheTopOfItsCell) {
    // No seat is given, so the bolt ends on the top face of the cell.
    Applier->Apply(Ev("LightningStruck", -1, CellKey(-2, 1, 2)));
    std::vector<const LineFx::Line*> bolts = LiveLines();
    // One strike draws two lines, and the first is the one checked for its end points.
    ASSERT_EQ(bolts.size(), 2u);
    EXPECT_EQ(bolts[0]->To, WorldSpace::TopFace(State->Layout(), {-2, 1, 2}));
    EXPECT_NEAR(bolts[0]->From.y - bolts[0]->To.y, 14.0f, 1e-4);
    EXPECT_EQ(World->Weather()->FlashLevel() > 0.0f, true);

    // Drops the first strike's lines, so index 0 is the new bolt.
    World->Lines()->ClearAll();
    // The cell is the same as before, but a struck seat takes precedence over it.
    Applier->Apply(Ev("LightningStruck", 1, CellKey(-2, 1, 2)));
    bolts = LiveLines();
    ASSERT_EQ(bolts.size(), 2u);
    EXPECT_EQ(bolts[0]->To, World->Tank(1)->Center());
}

TEST_F(ApplierEnvTest, BurnOutsClearLeavesTurnToAshOrLeaveNothing) {
    EnvView& env = *World->Env();
    // A bush grows in the empty cell above the turf. Burning that cell out removes only the bush
    // and puts no ash there, although the detail names a material.
    env.SetOverlay({1, 1, 3}, OverlayCell(OverlayKind::Bush, 2, 0));
    Applier->Apply(Ev("CellBurnedOut", -1, CellKey(1, 1, 3), std::nullopt, 0, "turf>ash"));
    EXPECT_EQ(env.Overlay().KindAt({1, 1, 3}), OverlayKind::None);
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({1, 1, 3}));

    // Here there is no overlay, so the terrain cell itself changes to the material after the
    // arrow, with that material's durability.
    Applier->Apply(Ev("CellBurnedOut", -1, CellKey(1, 1, 2), std::nullopt, 0, "turf>ash"));
    const std::optional<TerrainCell> ash = World->Terrain()->Grid().TryGet({1, 1, 2});
    ASSERT_TRUE(ash.has_value());
    EXPECT_EQ(ash->MaterialId.Name(), "ash");
    EXPECT_EQ(ash->Durability, Rules->Materials->Get("ash").Durability);

    // Nothing follows the arrow, so the cell is removed.
    Applier->Apply(Ev("CellBurnedOut", -1, CellKey(-1, 0, 3), std::nullopt, 0, "wood>"));
    EXPECT_FALSE(World->Terrain()->Grid().IsSolid({-1, 0, 3}));
}

TEST_F(ApplierEnvTest, ARodIsNoMaterialSoItsCellStaysAndOnlyGlows) {
    // Object 9 is set here so that the later material change can show that it keeps the object.
    World->Terrain()->SetCell({0, 1, 3}, "metal", 50, 9);
    const int revision = World->Terrain()->Revision;
    Applier->Apply(Ev("CellTransformed", 0, CellKey(0, 1, 3), std::nullopt, 0, ">rod"));
    // The revision proves that the cell was not even rewritten with the same content.
    EXPECT_EQ(World->Terrain()->Revision, revision);
    EXPECT_EQ(World->Terrain()->Grid().TryGet({0, 1, 3})->MaterialId.Name(), "metal");
    EXPECT_EQ(Live(ParticleStyle::Glow), 6);

    // A real material keeps the cell's object and takes the event's durability, or the catalogue's for 0.
    Applier->Apply(Ev("CellTransformed", 0, CellKey(0, 1, 3), std::nullopt, 7, "metal>crystal"));
    const std::optional<TerrainCell> crystal = World->Terrain()->Grid().TryGet({0, 1, 3});
    EXPECT_EQ(crystal->MaterialId.Name(), "crystal");
    EXPECT_EQ(crystal->Durability, 7);
    EXPECT_EQ(crystal->ObjectId, 9);
    Applier->Apply(Ev("CellTransmuted", 0, CellKey(0, 1, 3), std::nullopt, 0, "gravel"));
    EXPECT_EQ(World->Terrain()->Grid().TryGet({0, 1, 3})->Durability, Rules->Materials->Get("gravel").Durability);

    // A terrain material the ruleset's catalogue lacks is still set, with no durability of its own.
    Rules->Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateDefault());
    Applier->Apply(Ev("CellTransmuted", 0, CellKey(0, 1, 3), std::nullopt, 0, "turf"));
    const std::optional<TerrainCell> turf = World->Terrain()->Grid().TryGet({0, 1, 3});
    EXPECT_EQ(turf->MaterialId.Name(), "turf");
    EXPECT_EQ(turf->Durability, 0);
}

TEST_F(ApplierEnvTest, EnvironmentDamageShowsOnlyOnAVisibleTank) {
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 5, "drown"));
    EXPECT_EQ(Live(ParticleStyle::Heavy), 8);
    World->Particles()->ClearAll();
    // A hidden tank still takes the event, but no style of particle may appear where it stands.
    World->Tank(0)->SetVisible(false);
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 5, "drown"));
    EXPECT_EQ(LiveParticles(), 0);
    World->Tank(0)->SetVisible(true);
    // Visible again but scaled to nothing, which counts as not being seen. A different detail is
    // used, so the check is not tied to drowning.
    World->Tank(0)->Object().Transform().SetLocalScale(glm::vec3(0.0f));
    Applier->Apply(Ev("TankDamaged", 0, std::nullopt, std::nullopt, 5, "shock"));
    EXPECT_EQ(LiveParticles(), 0);
}

}  // namespace
}  // namespace tarvik::test

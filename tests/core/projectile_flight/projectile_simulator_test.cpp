/*
 * Flies projectiles over a small island and checks how each flight ends, through the returned
 * traces, the logged events and the changed terrain and tanks. A flight starts either from the
 * first tank with Fire or from a handmade body with Drop; the fire drop test instead calls the
 * contact step directly. Each test shapes the shared weapon and the rules before it starts a
 * flight. Events pile up in one context for the whole test, so counts after a second flight
 * include those of the first. Heights follow layers of 30 units: the top of layer 0 lies at 30 and
 * that of layer 2 at 90.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/projectiles/projectile_fixture.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/terrain/material_catalog.h"

namespace tarvik {
namespace {

/// Flights on the fixture island with weapons made for each case; the weapons carry no effects, so a trigger only
/// settles the world.
class ProjectileSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        weapon.WeaponId = "test_shell";
        weapon.StartAmmo = -1;
    }

    // Angles are in tenths of a degree: yaw 900 heads along +X, and pitch 900 points straight up.
    // The shooter is Tanks[0], so a test must add a tank before it calls this.
    std::vector<ProjectileTrace> Fire(int32_t yaw10, int32_t pitch10, int32_t power) {
        return ProjectileSimulator::Fire(world.Context(), world.State->Tanks[0], weapon, yaw10, pitch10, power);
    }

    /// Flies one ownerless body from a point with a velocity.
    std::vector<ProjectileTrace> Drop(Vec3 from, Vec3 velocity, int32_t yaw10 = 0) {
        // The body keeps a pointer to the weapon member rather than a copy, so the weapon has to
        // stay alive and unchanged until Run returns. Changes made between two calls apply to the
        // next flight.
        ProjectileSimulator::BodyList bodies;
        ProjectileBody& body = bodies.emplace_back();
        body.Weapon = &weapon;
        body.Pos = from;
        body.Vel = velocity;
        body.Yaw10 = yaw10;
        return ProjectileSimulator::Run(world.Context(), bodies);
    }

    // The pointers lead into the context's event deque. Appending to a deque leaves them valid,
    // but the returned list does not grow, so a test has to call this again after another flight.
    std::vector<const EffectEvent*> EventsOf(std::string_view kind) {
        std::vector<const EffectEvent*> found;
        for (const EffectEvent& event : world.Context().Events) {
            if (event.Kind == kind) {
                found.push_back(&event);
            }
        }
        return found;
    }

    // Equal ticks pass, since a trace may hold more than one sample for the same tick, for example
    // where a contact falls within a step.
    static void ExpectTicksNeverDecrease(const ProjectileTrace& trace) {
        for (size_t i = 1; i < trace.Samples.size(); ++i) {
            EXPECT_LE(trace.Samples[i - 1].Tick, trace.Samples[i].Tick) << "sample " << i;
        }
    }

    double ColumnX(int32_t q, int32_t r) const { return world.Layout().CenterX(q, r); }

    ProjectileFixture world;
    WeaponDef weapon;
};

TEST_F(ProjectileSimulatorTest, AShotOffTheIslandLeavesTheWorldAndSaysSo) {
    world.AddTank(0, 0, 0);
    std::vector<ProjectileTrace> traces = Fire(900, 450, 100);
    ASSERT_EQ(traces.size(), 1u);
    const ProjectileTrace& trace = traces[0];
    EXPECT_EQ(trace.EndReason, "OutOfWorld");
    EXPECT_FALSE(trace.ImpactCell.has_value());
    EXPECT_EQ(trace.Samples.front().Tick, 0);
    // 82.5 lies between 60 and 90, in the upper of the two layers the tank fills, so the shell
    // starts inside its own tank.
    EXPECT_DOUBLE_EQ(trace.Samples.front().Y, 82.5);
    // One sample for each tick, plus the one at tick 0.
    EXPECT_EQ(trace.Samples.size(), static_cast<size_t>(trace.EndTick) + 1);
    ExpectTicksNeverDecrease(trace);

    const std::deque<EffectEvent>& events = world.Context().Events;
    // Leaving the world sets nothing off, so the log holds just the shot and its end.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, "Fired");
    EXPECT_EQ(events[0].Amount, 100);
    EXPECT_EQ(events[0].Detail, "test_shell");
    EXPECT_EQ(events[0].Cell, CellKey(0, 0, 0));
    EXPECT_FALSE(events[0].AimYaw10.has_value());
    EXPECT_EQ(events[1].Kind, "ProjectileEnded");
    EXPECT_EQ(events[1].Tick, trace.EndTick);
    EXPECT_EQ(events[1].Detail, "OutOfWorld");
}

TEST_F(ProjectileSimulatorTest, AShellWithoutGravityHangsUntilTimeout) {
    world.AddTank(0, 0, 0);
    world.Rules->Gravity = 0;
    world.Rules->MaxFlightTicks = 20;
    world.Rules->DrillOnlyPenetrates = true;
    // Without gravity a slow shell pointed straight up keeps climbing and meets nothing, so the
    // limit of 20 ticks ends the flight. Ticks 0 to 20 make 21 samples.
    std::vector<ProjectileTrace> traces = Fire(0, 900, 10);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].EndReason, "Timeout");
    EXPECT_EQ(traces[0].EndTick, 20);
    EXPECT_EQ(traces[0].Samples.size(), 21u);
    // Under drill-only penetration the aim is announced and the end carries the cell of the last point.
    const EffectEvent& fired = world.Context().Events.front();
    EXPECT_EQ(fired.AimPitch10, 900);
    const EffectEvent& ended = world.Context().Events.back();
    EXPECT_EQ(ended.Kind, "ProjectileEnded");
    EXPECT_EQ(ended.Cell, world.Layout().WorldToCell(traces[0].Last().Position()));
}

TEST_F(ProjectileSimulatorTest, TheShootersOwnTankStopsItsShellOnlyAfterTheShellLeftIt) {
    world.AddTank(0, 0, 0);
    // Straight up and back down onto the same tank. The shell starts within the body, so a contact
    // check that did not wait for it to leave would end the flight at tick 0.
    std::vector<ProjectileTrace> traces = Fire(0, 900, 30);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].EndReason, "Impact");
    // The contact on the roof of the tank is credited to the tank's top body cell.
    EXPECT_EQ(traces[0].ImpactCell, CellKey(0, 0, 2));
    EXPECT_NEAR(traces[0].Last().Y, 90, 1e-9);
    // A flight that goes off on impact adds no ProjectileEnded event, unlike one that times out or
    // leaves the world.
    EXPECT_TRUE(EventsOf("ProjectileEnded").empty());
}

TEST_F(ProjectileSimulatorTest, ASplitShellFansItsChildrenAtTheApex) {
    world.AddTank(0, 0, 0);
    weapon.FlightKind = FlightKind::Split;
    weapon.TriggerCount = 3;
    weapon.SplitSpreadDeg = 10;
    std::vector<ProjectileTrace> traces = Fire(900, 450, 60);
    // The parent comes first and its three children follow, so a child's index here is also its
    // projectile id.
    ASSERT_EQ(traces.size(), 4u);
    EXPECT_EQ(traces[0].EndReason, "Split");
    int32_t apex = traces[0].EndTick;
    std::vector<const EffectEvent*> splits = EventsOf("Split");
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0]->Amount, 3);
    EXPECT_EQ(splits[0]->Tick, apex);
    // The middle child keeps the parent's heading of 90 degrees and its neighbours turn by the
    // spread of 10.
    const double headings[] = {80, 90, 100};
    for (int i = 1; i <= 3; ++i) {
        const ProjectileTrace& child = traces[i];
        EXPECT_EQ(child.ProjectileId, i);
        EXPECT_EQ(child.ParentId, 0);
        EXPECT_EQ(child.StartTick, apex);
        ASSERT_GE(child.Samples.size(), 2u);
        EXPECT_EQ(child.Samples[1].Tick, apex + 1);
        // The heading is read from the child's first step. X goes first into atan2 because yaw is
        // measured from +Z towards +X.
        Vec3 step = child.Samples[1].Position() - child.Samples[0].Position();
        EXPECT_NEAR(std::atan2(step.X, step.Z) * 180 / std::numbers::pi, headings[i - 1], 1e-9);
        // Children must not split again, or one shell would go on multiplying.
        EXPECT_NE(child.EndReason, "Split");
    }
    // An even count fans on half degrees: four children of a 15-degree spread turn by -22.5, -7.5, 7.5 and 22.5.
    weapon.TriggerCount = 4;
    weapon.SplitSpreadDeg = 15;
    traces = Fire(900, 450, 60);
    ASSERT_EQ(traces.size(), 5u);
    const double evenHeadings[] = {67.5, 82.5, 97.5, 112.5};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_GE(traces[i].Samples.size(), 2u);
        Vec3 step = traces[i].Samples[1].Position() - traces[i].Samples[0].Position();
        EXPECT_NEAR(std::atan2(step.X, step.Z) * 180 / std::numbers::pi, evenHeadings[i - 1], 1e-9) << i;
    }
}

TEST_F(ProjectileSimulatorTest, AnApexShellOutsideTheMapIsADud) {
    weapon.Trigger = TriggerKind::Apex;
    // The body has to start upwards, because the apex trigger needs a point where climbing turns
    // into falling.
    std::vector<ProjectileTrace> inside = Drop({0, 200, 0}, {0, 100, 0});
    EXPECT_EQ(inside[0].EndReason, "Triggered");
    EXPECT_EQ(inside[0].ImpactCell, world.Layout().WorldToCell(inside[0].Last().Position()));
    // Column 7 lies off the map, so there is no cell to credit: the shell ends as a dud with no
    // impact cell.
    std::vector<ProjectileTrace> outside = Drop({ColumnX(7, 0), 200, 0}, {0, 100, 0});
    EXPECT_EQ(outside[0].EndReason, "Dud");
    EXPECT_FALSE(outside[0].ImpactCell.has_value());
    // Both flights share the log, and only the dud adds this event.
    ASSERT_EQ(EventsOf("ProjectileEnded").size(), 1u);
}

TEST_F(ProjectileSimulatorTest, ADrillRemovesCellsUntilTheirCostReachesItsCount) {
    auto materials = std::make_shared<MaterialCatalog>(*world.Rules->Materials);
    MaterialDef clay("clay", 30);
    clay.DrillCost = 2;
    materials = std::make_shared<MaterialCatalog>(std::vector<MaterialDef>{clay, MaterialDef("bedrock", -1)});
    world.Rules->Materials = materials;
    weapon.FlightKind = FlightKind::Drill;
    // Each clay cell costs 2 against a count of 3. Layer 3 brings the sum to 2, so the drill goes
    // on; layer 2 brings it to 4, which reaches the count and sets the shell off there. Layer 1 is
    // never touched.
    weapon.TriggerCount = 3;
    for (int32_t layer = 0; layer <= 3; ++layer) {
        world.State->Terrain.Set({2, 0, layer}, TerrainCell("clay", 30));
    }
    std::vector<ProjectileTrace> traces = Drop({ColumnX(2, 0), 200, 0}, {0, -600, 0});
    EXPECT_EQ(traces[0].EndReason, "Triggered");
    EXPECT_EQ(traces[0].ImpactCell, CellKey(2, 0, 2));
    EXPECT_FALSE(world.State->Terrain.IsSolid({2, 0, 3}));
    EXPECT_FALSE(world.State->Terrain.IsSolid({2, 0, 2}));
    EXPECT_TRUE(world.State->Terrain.IsSolid({2, 0, 1}));
    std::vector<const EffectEvent*> removed = EventsOf("CellRemoved");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]->Detail, "drilled");

    // An indestructible cell stops the drill at once.
    world.State->Terrain.Set({3, 0, 1}, TerrainCell("bedrock", -1));
    traces = Drop({ColumnX(3, 0), 200, 0}, {0, -600, 0});
    EXPECT_EQ(traces[0].EndReason, "Triggered");
    EXPECT_EQ(traces[0].ImpactCell, CellKey(3, 0, 1));
    EXPECT_TRUE(world.State->Terrain.IsSolid({3, 0, 1}));
}

TEST_F(ProjectileSimulatorTest, AClassicRollerGoesOffAtOnceInAPitAndAtATankOnItsWay) {
    weapon.FlightKind = FlightKind::Roller;
    weapon.TriggerCount = 6;
    // On flat ground the classic roller finds nowhere lower to go and goes off in the cell it
    // landed on, without a Rolled event.
    std::vector<ProjectileTrace> flat = Drop({ColumnX(-2, 0), 100, 0}, {0, -300, 0});
    EXPECT_EQ(flat[0].EndReason, "Rolled");
    EXPECT_EQ(flat[0].ImpactCell, CellKey(-2, 0, 0));
    EXPECT_TRUE(EventsOf("Rolled").empty());

    // The soil raises the landing cell by one layer, so the shell can roll down into the next
    // column. The tank there ends the roll after one of the six steps allowed, and the impact is
    // credited to the tank's lower body cell at layer 1.
    world.State->Terrain.Set({0, 0, 1}, TerrainCell("soil", 30));
    world.AddTank(1, 0, 0);
    std::vector<ProjectileTrace> traces = Drop({0, 120, 0}, {0, -300, 0});
    EXPECT_EQ(traces[0].EndReason, "Rolled");
    EXPECT_EQ(traces[0].ImpactCell, CellKey(1, 0, 1));
    std::vector<const EffectEvent*> rolled = EventsOf("Rolled");
    ASSERT_EQ(rolled.size(), 1u);
    EXPECT_EQ(rolled[0]->Cell, CellKey(0, 0, 1));
    EXPECT_EQ(rolled[0]->ToCell, CellKey(1, 0, 0));
    EXPECT_EQ(rolled[0]->Tick, traces[0].EndTick);
    // The single roll step takes one tick, counted from the sample before the last.
    EXPECT_EQ(rolled[0]->Tick, traces[0].Samples[traces[0].Samples.size() - 2].Tick + 1);
    ExpectTicksNeverDecrease(traces[0]);
}

TEST_F(ProjectileSimulatorTest, ATunnelBoresUnderTheStruckSurfaceUntilMetalStopsIt) {
    weapon.FlightKind = FlightKind::Tunnel;
    weapon.TriggerCount = 6;
    for (int32_t q = 0; q <= 4; ++q) {
        world.State->Terrain.Set({q, 0, 1}, TerrainCell("soil", 30));
    }
    world.State->Terrain.Set({3, 0, 0}, TerrainCell("metal", 30));
    // The body falls straight down, so its velocity gives no direction to bore in; yaw 900
    // supplies it, towards +q.
    std::vector<ProjectileTrace> traces = Drop({ColumnX(1, 0), 120, 0}, {0, -300, 0}, 900);
    EXPECT_EQ(traces[0].EndReason, "Tunneled");
    // The shell strikes layer 1 and bores through layer 0 below it, in columns 1 and 2. Metal in
    // column 3 stops it after two of six steps, and the last bored cell becomes the impact cell.
    EXPECT_EQ(traces[0].ImpactCell, CellKey(2, 0, 0));
    std::vector<const EffectEvent*> tunneled = EventsOf("Tunneled");
    ASSERT_EQ(tunneled.size(), 2u);
    EXPECT_EQ(tunneled[0]->ToCell, CellKey(1, 0, 0));
    EXPECT_EQ(tunneled[1]->ToCell, CellKey(2, 0, 0));
    EXPECT_EQ(tunneled[1]->Detail, "bored");
    EXPECT_EQ(tunneled[1]->Tick, tunneled[0]->Tick + weapon.TunnelTicksPerStep);
    EXPECT_EQ(traces[0].EndTick, tunneled[1]->Tick);
    EXPECT_TRUE(world.State->Terrain.IsSolid({1, 0, 1}));
    EXPECT_FALSE(world.State->Terrain.IsSolid({2, 0, 0}));
    EXPECT_TRUE(EventsOf("ProjectileEnded").empty());
}

TEST_F(ProjectileSimulatorTest, ABounceShellBouncesItsAllowanceAndThenGoesOff) {
    weapon.FlightKind = FlightKind::Bounce;
    weapon.TriggerCount = 3;
    // The lower limit holds: the weapon allows 3 bounces and the rules 2, so the third contact
    // sets the shell off.
    world.Rules->MaxBounces = 2;
    std::vector<ProjectileTrace> traces = Drop({0, 400, 0}, {0, -600, 0});
    EXPECT_EQ(traces[0].EndReason, "Impact");
    std::vector<const EffectEvent*> bounced = EventsOf("Bounced");
    ASSERT_EQ(bounced.size(), 2u);
    EXPECT_EQ(bounced[0]->Amount, 1);
    EXPECT_EQ(bounced[1]->Amount, 2);
    EXPECT_EQ(bounced[1]->Cell, CellKey(0, 0, 0));
    ExpectTicksNeverDecrease(traces[0]);

    // Too slow a fall goes off at once.
    weapon.MinBounceVy = 10000;
    traces = Drop({0, 400, 0}, {0, -600, 0});
    EXPECT_EQ(traces[0].EndReason, "Impact");
    // Still the two bounces of the first flight; the second added none.
    EXPECT_EQ(EventsOf("Bounced").size(), 2u);
}

TEST_F(ProjectileSimulatorTest, ABeamPiercesUpToItsTargetsAndRunsNoTriggeredEffects) {
    weapon.FlightKind = FlightKind::Beam;
    weapon.Effects = {EffectDef::Ray(4, 0, 10, 1, 2, 0), EffectDef::Explode(2, 50, 50)};
    world.AddTank(0, 0, 0);
    world.AddTank(1, 0, 0);
    world.AddTank(2, 0, 0);
    world.AddTank(3, 0, 0);
    std::vector<ProjectileTrace> traces = Fire(900, 0, 100);
    // The beam hurts seats 1 and 2 by 10 each and spares both its shooter and seat 3. It ends
    // short of the centre of column 2, where it meets its second and last target.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].EndReason, "BeamEnd");
    EXPECT_EQ(world.State->Tanks[0].Hp, 100);
    EXPECT_EQ(world.State->Tanks[1].Hp, 90);
    EXPECT_EQ(world.State->Tanks[2].Hp, 90);
    EXPECT_EQ(world.State->Tanks[3].Hp, 100);
    EXPECT_NEAR(traces[0].Last().X, ColumnX(2, 0) - 86.60254037844386, 1e-9);
    std::vector<const EffectEvent*> segments = EventsOf("BeamSegment");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->ToCell, world.Layout().WorldToCell(traces[0].Last().Position()));
    // The explosion in the weapon's effect list is not run: no cell is gone, and the tanks lost no
    // more than the beam's 10.
    EXPECT_TRUE(EventsOf("CellRemoved").empty());
}

TEST_F(ProjectileSimulatorTest, ADeepChargePrimesAtImpactAndGoesOffLaterButWithinTheFlightTicks) {
    weapon.WeaponId = "deep_charge";
    weapon.Effects = {EffectDef::Explode(2, 100, 0)};
    world.Rules->DeepCavityDepth = 2;
    // The delay is longer than a flight may last, so the blast is pulled forward to
    // MaxFlightTicks, while the priming event keeps the tick of the impact.
    world.Rules->DeepCavityDelayTicks = 5000;
    std::vector<ProjectileTrace> traces = Drop({ColumnX(1, 1), 100, world.Layout().CenterZ(1)}, {0, -300, 0});
    EXPECT_EQ(traces[0].EndReason, "Impact");
    std::vector<const EffectEvent*> primed = EventsOf("CavityPrimed");
    ASSERT_EQ(primed.size(), 1u);
    EXPECT_EQ(primed[0]->Cell, CellKey(1, 1, 0));
    EXPECT_EQ(primed[0]->Amount, 2);
    EXPECT_EQ(primed[0]->Tick, traces[0].EndTick);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(EventsOf("CellRemoved").empty());
    for (const EffectEvent* removed : EventsOf("CellRemoved")) {
        EXPECT_EQ(removed->Tick, world.Rules->MaxFlightTicks);
    }
}

TEST_F(ProjectileSimulatorTest, FireDropsWithoutTheFireModelSpillALastingHazardAndHurtATankOnce) {
    weapon.WeaponId = "firespill";
    weapon.Effects = {EffectDef::FireSpill(12, 4, 3, 2, 15, 8, 15)};
    world.AddTank(0, 0, 0);
    world.AddTank(2, 0, 0);
    ProjectileSimulator::BodyList bodies;
    // The drops keep this body's address as their parent while the list goes on growing, so
    // BodyList must be a container that does not move its elements.
    ProjectileBody& shell = bodies.emplace_back();
    shell.Weapon = &weapon;
    for (int32_t drop = 1; drop <= 2; ++drop) {
        ProjectileBody& body = bodies.emplace_back();
        body.Id = drop;
        body.Weapon = &weapon;
        body.OwnerSeat = 0;
        body.IsChild = true;
        body.IsFireDrop = true;
        body.FireTrailParent = &shell;
        ProjectileHit hit;
        hit.Found = true;
        hit.IsTank = true;
        hit.Seat = 1;
        hit.Cell = CellKey(2, 0, 0);
        hit.Point = world.Layout().CellCenter(CellKey(2, 0, 1));
        ProjectileSimulator::FireDropContact(world.Context(), body, hit.Point, hit.Point, hit, 10 + drop);
        // The hit names the support cell at layer 0, but the trace records the cell that holds the
        // contact point, one layer up.
        EXPECT_EQ(body.Trace.ImpactCell, CellKey(2, 0, 1));
    }
    // Each drop covers the one cell under the tank; only the first one hurts it, and by at most 5.
    std::vector<const EffectEvent*> added = EventsOf("HazardAdded");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->Cell, CellKey(2, 0, 0));
    EXPECT_EQ(added[0]->ProjectileId, 1);
    EXPECT_EQ(added[1]->ProjectileId, 2);
    // Both drops cover the same cell: each logs its own HazardAdded event, yet one hazard remains.
    EXPECT_EQ(world.State->Hazards.size(), 1u);
    EXPECT_EQ(world.State->Tanks[1].Hp, 95);
    // The parent shell keeps one bit per seat already hurt. Seat 1 gives 1 << 1, and with that bit
    // set the second drop leaves the tank at 95.
    EXPECT_EQ(shell.FireTrailDamagedSeats, 1 << 1);
}

TEST_F(ProjectileSimulatorTest, ABounceShellSkipsOffAPondSurfaceButNotOffWaterUnderWater) {
    weapon.FlightKind = FlightKind::Bounce;
    weapon.TriggerCount = 2;
    EnvState& env = world.AddEnv();
    env.Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
    env.Overlay.Set({-1, 0, 1}, OverlayCell::WaterUnit());
    env.Overlay.Set({-1, 0, 2}, OverlayCell::WaterUnit());
    double z = world.Layout().CenterZ(0);
    std::vector<ProjectileTrace> traces = Drop({ColumnX(1, 0), 100, z}, {0, -600, 0});
    // Two skips use up the allowance of 2, so at the third contact the shell goes through the
    // water and hits the ground cell under it.
    EXPECT_EQ(traces[0].EndReason, "Impact");
    EXPECT_EQ(traces[0].ImpactCell, CellKey(1, 0, 0));
    std::vector<const EffectEvent*> bounced = EventsOf("Bounced");
    ASSERT_EQ(bounced.size(), 2u);
    for (const EffectEvent* skip : bounced) {
        EXPECT_EQ(skip->Detail, "water");
        EXPECT_EQ(skip->Cell, CellKey(1, 0, 1));
    }
    // The skip is recorded where the segment crosses the surface; the shell is put back just above it.
    EXPECT_EQ(traces[0].Samples[2].Tick, 2);
    // The water cell is at layer 1, so its surface lies at 60.
    EXPECT_NEAR(traces[0].Samples[2].Y, 60.0, 1e-9);
    ExpectTicksNeverDecrease(traces[0]);

    // Only the top cell of a two-deep pond is its surface: a shell already under it sinks to the bottom and
    // bounces there, and skips at the upper cell when it comes down again.
    traces = Drop({ColumnX(-1, 0), 80, z}, {0, -600, 0});
    bounced = EventsOf("Bounced");
    // The first two entries belong to the flight over the shallow pond, so this flight's bounces
    // begin at index 2. A bounce off the ground carries no detail.
    ASSERT_EQ(bounced.size(), 4u);
    EXPECT_FALSE(bounced[2]->Detail.has_value());
    EXPECT_EQ(bounced[2]->Cell, CellKey(-1, 0, 0));
    EXPECT_EQ(bounced[3]->Detail, "water");
    EXPECT_EQ(bounced[3]->Cell, CellKey(-1, 0, 2));
}

TEST_F(ProjectileSimulatorTest, ASteeredRollerLandsRollsStraightOnAndGoesOffAtTheLastColumn) {
    weapon.WeaponId = "roller";
    weapon.FlightKind = FlightKind::Roller;
    weapon.TriggerCount = 3;
    world.Rules->ThreeCellShells = true;
    // Falling slightly towards +X: the heading is direction 0 (+Q) and the ground is flat.
    std::vector<ProjectileTrace> traces = Drop({ColumnX(-2, 0), 100, 0}, {5, -300, 0});
    EXPECT_EQ(traces[0].EndReason, "Rolled");
    EXPECT_EQ(traces[0].ImpactCell, CellKey(1, 0, 0));
    std::vector<const EffectEvent*> rolled = EventsOf("Rolled");
    ASSERT_EQ(rolled.size(), 3u);
    // The landing is the fifth sample from the end; four more follow it.
    int32_t landed = traces[0].Samples[traces[0].Samples.size() - 5].Tick;
    for (size_t i = 0; i < rolled.size(); ++i) {
        EXPECT_EQ(rolled[i]->Cell, CellKey(-2 + static_cast<int32_t>(i), 0, 0));
        EXPECT_EQ(rolled[i]->ToCell, CellKey(-1 + static_cast<int32_t>(i), 0, 0));
        // After the landing come 5 ticks before the roll, then 8 for each column: the steps fall
        // 13, 21 and 29 ticks after it, and the last one is also the end of the flight.
        EXPECT_EQ(rolled[i]->Tick, landed + 5 + 8 * static_cast<int32_t>(i + 1));
    }
    EXPECT_EQ(traces[0].EndTick, landed + 5 + 24);
    // The shell ends 17 units above the ground surface at 30, not on the surface itself.
    EXPECT_NEAR(traces[0].Last().Y, 30 + 0.17 * 100, 1e-9);
    ExpectTicksNeverDecrease(traces[0]);
}

}  // namespace
}  // namespace tarvik

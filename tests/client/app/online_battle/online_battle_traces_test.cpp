/*
 * These tests check how OnlineBattleTraces turns a reported action into flights that can be drawn.
 * Small cases cover one arc, the command made up from an action, and the set of arcs for an action
 * with a split. The longest test goes through Build: a locally resolved shot plays the server's
 * report, and Build either replays its exact flight or falls back to arcs when the report differs.
 * The tests share no state, because each one that needs a battle makes its own from the same
 * two-seat map.
 */
#include "client/app/online/online_battle_traces.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/services/online/match/match_step.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/projectiles/projectile_trace.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {
namespace {

// Two tanks on a flat soil island, six cells apart.
std::shared_ptr<BattleState> Duel(const Ruleset& rules) {
    // The loops run over a square of q and r, and the distance test trims it to a hexagon: {6, -6}
    // has distance 6 and stays, {6, 6} has distance 12 and is skipped. That leaves 127 soil cells,
    // all in layer 0.
    auto map = std::make_shared<CompiledMap>();
    map->Bounds = {.Radius = 6, .MinLayer = 0, .MaxLayer = 12};
    for (int32_t q = -6; q <= 6; ++q) {
        for (int32_t r = -6; r <= 6; ++r) {
            if (HexCoord::Distance(q, r, 0, 0) <= 6) {
                map->Terrain.Set({q, r, 0}, TerrainCell("soil", 30));
            }
        }
    }
    map->Spawns.push_back({.Seat = 0, .Support = {-3, 0, 0}, .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = {3, 0, 0}, .YawDeg = 0});
    BattleSetup setup = BattleSetup::FreeForAll(2, 7, 0);
    return BattleFactory::Create(map, &rules, &setup);
}

// Only kind, tick and cell are set here. Detail, aim, amount and ProjectileId keep their defaults
// until a test fills them in.
EffectEvent Event(std::string_view kind, int32_t tick, std::optional<CellKey> cell = std::nullopt) {
    EffectEvent e;
    e.Kind = std::string(kind);
    e.Tick = tick;
    e.Cell = cell;
    return e;
}

// Both ends of this flight lie at height 0, so the 176 in the middle is lift alone. Ticks 0 to 10
// inclusive give eleven samples, and sample 5 is halfway: X is 300 * 5 / 10 = 150.
TEST(OnlineBattleTracesTest, AnArcRisesAQuarterOfItsLiftAboveTheLine) {
    EffectEvent end = Event(EffectKinds::ProjectileEnded, 10, CellKey{1, 2, 0});
    // This detail is not itself an end reason, so the arc reports "Impact" below, whereas "Rolled"
    // is passed through unchanged.
    end.Detail = "buried_fire";
    const ProjectileTrace arc = OnlineBattleTraces::Arc(3, "standard", {0, 0, 0}, 0, {300, 0, 400}, end);
    ASSERT_EQ(arc.Samples.size(), 11u);
    EXPECT_EQ(arc.Samples[5].Tick, 5);
    EXPECT_DOUBLE_EQ(arc.Samples[5].Y, 176.0);
    EXPECT_DOUBLE_EQ(arc.Samples[5].X, 150.0);
    EXPECT_EQ(arc.Samples.front().Position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(arc.Samples.back().Position(), (Vec3{300, 0, 400}));
    EXPECT_EQ(arc.EndReason, "Impact");
    EXPECT_EQ(arc.ImpactCell, (CellKey{1, 2, 0}));
    EXPECT_EQ(arc.ProjectileId, 3);
    EXPECT_EQ(arc.EndTick, 10);

    // The end event still carries its cell in this loop, so a missing ImpactCell can only come
    // from the reason.
    for (const char* reason : {"Dud", "OutOfWorld", "Timeout"}) {
        end.Detail = reason;
        EXPECT_FALSE(OnlineBattleTraces::Arc(0, std::nullopt, {0, 0, 0}, 0, {1, 0, 0}, end).ImpactCell) << reason;
    }
    end.Detail = "Rolled";
    EXPECT_EQ(OnlineBattleTraces::Arc(0, std::nullopt, {0, 0, 0}, 0, {1, 0, 0}, end).EndReason, "Rolled");
    // An end before the start has no samples; a zero-length flight has its one sample.
    EXPECT_TRUE(OnlineBattleTraces::Arc(0, std::nullopt, {0, 0, 0}, 12, {1, 0, 0}, end).Samples.empty());
    // The count is end tick minus start tick plus one: 10 - 10 + 1 = 1, while the start at 12
    // above lies past the end at 10.
    EXPECT_EQ(OnlineBattleTraces::Arc(0, std::nullopt, {0, 0, 0}, 10, {1, 0, 0}, end).Samples.size(), 1u);
}

TEST(OnlineBattleTracesTest, SynthesisedCommandsFollowTheAction) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> before = Duel(*rules);
    // The yaw is negative on purpose: a command carries tenths of a degree from 0 upward, so -30
    // becomes 330 degrees, or 3300.
    before->Tanks[1].YawDeg = -30;

    // With no Fired effect in the action, the yaw comes from the seat's tank in the state before
    // it, and pitch, power and weapon fall back to 450, 50 and none.
    ActionResolved action;
    action.Seat = 1;
    action.CommandType = "Fire";
    auto fire = OnlineBattleTraces::Synthesize(before.get(), action);
    auto* plain = dynamic_cast<FireCommand*>(fire.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Seat, 1);
    EXPECT_EQ(plain->Yaw10, 3300);
    EXPECT_EQ(plain->Pitch10, 450);
    EXPECT_EQ(plain->Power, 50);
    EXPECT_FALSE(plain->WeaponId.has_value());
    // With no state there is no tank to read, so the yaw falls back to 0.
    EXPECT_EQ(dynamic_cast<FireCommand*>(OnlineBattleTraces::Synthesize(nullptr, action).get())->Yaw10, 0);

    // A Fired effect overrides those fallbacks: its Amount becomes the power and its Detail the
    // weapon id.
    EffectEvent fired = Event(EffectKinds::Fired, 0);
    fired.Detail = "mortar";
    fired.AimYaw10 = 125;
    fired.AimPitch10 = 300;
    fired.Amount = 77;
    action.OrderedEffects.push_back(fired);
    fire = OnlineBattleTraces::Synthesize(before.get(), action);
    plain = dynamic_cast<FireCommand*>(fire.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Yaw10, 125);
    EXPECT_EQ(plain->Pitch10, 300);
    EXPECT_EQ(plain->Power, 77);
    EXPECT_EQ(plain->WeaponId, "mortar");

    // The type text alone picks the command, since the Fired effect is still in the action during
    // these cases. Matching is case-sensitive, so "fire" ends up as a Pass, as do unknown and
    // absent types.
    const std::vector<std::pair<std::optional<std::string>, CommandType>> cases = {
        {"Move", CommandType::Move}, {"UseItem", CommandType::UseItem},      {"Surrender", CommandType::Surrender},
        {"Pass", CommandType::Pass}, {"TransferCredits", CommandType::Pass}, {std::nullopt, CommandType::Pass},
        {"fire", CommandType::Pass},
    };
    for (const auto& [type, expected] : cases) {
        action.CommandType = type;
        const auto command = OnlineBattleTraces::Synthesize(before.get(), action);
        EXPECT_EQ(command->Type(), expected) << type.value_or("none");
        EXPECT_EQ(command->Seat, 1);
    }
}

TEST(OnlineBattleTracesTest, TheExactFlightWhenTheServerAgreesElseArcs) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> before = Duel(*rules);
    const FireCommand shot(0, "standard", 900, 450, 60);
    // Resolving the shot locally gives both the report that Build reads and the reference flight
    // it has to reproduce.
    const ResolveResult server = BattleResolver::Resolve(before, &shot, *rules);
    ASSERT_TRUE(server.Accepted);
    ASSERT_FALSE(server.Trajectories.empty());

    MatchStep step;
    step.Type = StepType::Action;
    step.Before = before;
    step.After = server.State;
    step.Action = server.Event;

    // This device's own shot, and a shot of which the server names the aim, both replay exactly.
    const OnlineBattleTraces::Built own = OnlineBattleTraces::Build(step, &shot, *rules);
    EXPECT_TRUE(own.Result.Accepted);
    // The step's After was taken from server.State, so this checks that the result ends in the
    // state the step reports.
    EXPECT_EQ(own.Result.State, server.State);
    ASSERT_EQ(own.Result.Trajectories.size(), server.Trajectories.size());
    EXPECT_EQ(own.Result.Trajectories[0].Samples, server.Trajectories[0].Samples);
    // With no command given, Build has to make one from the action's Fired effect, which must
    // carry the exact aim for the samples to match.
    const OnlineBattleTraces::Built synthesised = OnlineBattleTraces::Build(step, nullptr, *rules);
    ASSERT_EQ(synthesised.Result.Trajectories.size(), server.Trajectories.size());
    EXPECT_EQ(synthesised.Result.Trajectories[0].Samples, server.Trajectories[0].Samples);
    EXPECT_EQ(synthesised.Command->Type(), CommandType::Fire);

    // One tick off at the end: arcs from the muzzle to the reported cell.
    auto moved = std::make_shared<ActionResolved>(*server.Event);
    // The loop edits a copy, so server.Event stays as it was. The pointer leads into the copy's
    // effect list and stays valid because nothing is added to that list afterwards.
    const EffectEvent* ending = nullptr;
    for (EffectEvent& e : moved->OrderedEffects) {
        if (e.Kind == EffectKinds::ProjectileEnded && e.Cell.has_value()) {
            ++e.Tick;
            ending = &e;
            break;
        }
    }
    ASSERT_NE(ending, nullptr);
    step.Action = moved;
    const OnlineBattleTraces::Built arcs = OnlineBattleTraces::Build(step, &shot, *rules);
    ASSERT_FALSE(arcs.Result.Trajectories.empty());
    const ProjectileTrace& arc = arcs.Result.Trajectories[0];
    const HexLayout& layout = before->Layout();
    // The arc starts 0.6 of a layer above the top of the tank's support cell. The start is
    // compared exactly, so this sum has to be computed the same way as in the code under test; the
    // end is allowed a rounding error.
    const Vec3 muzzle = layout.TopFaceCenter(before->Tanks[0].Support) + Vec3{0.0, 0.6 * layout.LayerHeight(), 0.0};
    EXPECT_EQ(arc.Samples.front().Position(), muzzle);
    const Vec3 end = layout.TopFaceCenter(*ending->Cell);
    EXPECT_NEAR(arc.Samples.back().X, end.X, 1e-9);
    EXPECT_NEAR(arc.Samples.back().Y, end.Y, 1e-9);
    EXPECT_NEAR(arc.Samples.back().Z, end.Z, 1e-9);
    EXPECT_EQ(arc.EndTick, ending->Tick);
    EXPECT_EQ(arc.ParentId, -1);

    // Without a state before the action there is nothing to draw from.
    step.Before = nullptr;
    EXPECT_TRUE(OnlineBattleTraces::Build(step, &shot, *rules).Result.Trajectories.empty());
}

TEST(OnlineBattleTracesTest, ArcsAfterASplitStartAtTheSplit) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> before = Duel(*rules);
    // The effects are listed with the child's end before the parent's, and the arcs come back in
    // that order. The child ends at tick 40, after the split at 20, so it starts at the split
    // cell; the parent ends on tick 20 itself and still flies from tick 0.
    ActionResolved action;
    action.Seat = 0;
    action.CommandType = "Fire";
    action.OrderedEffects.push_back(Event(EffectKinds::Fired, 0));
    action.OrderedEffects.push_back(Event(EffectKinds::Split, 20, CellKey{0, 0, 3}));
    EffectEvent child = Event(EffectKinds::ProjectileEnded, 40, CellKey{2, 0, 0});
    child.ProjectileId = 2;
    action.OrderedEffects.push_back(child);
    EffectEvent parent = Event(EffectKinds::ProjectileEnded, 20, CellKey{1, 0, 0});
    parent.ProjectileId = 0;
    action.OrderedEffects.push_back(parent);
    // An end at tick 0 leaves no flight to draw, so three ends give two arcs.
    action.OrderedEffects.push_back(Event(EffectKinds::ProjectileEnded, 0, CellKey{1, 0, 0}));

    const std::vector<ProjectileTrace> arcs = OnlineBattleTraces::Arcs(before.get(), action);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].ProjectileId, 2);
    EXPECT_EQ(arcs[0].ParentId, 0);
    EXPECT_EQ(arcs[0].StartTick, 20);
    EXPECT_EQ(arcs[0].Samples.front().Position(), before->Layout().CellCenter({0, 0, 3}));
    EXPECT_EQ(arcs[1].ProjectileId, 0);
    EXPECT_EQ(arcs[1].ParentId, -1);
    EXPECT_EQ(arcs[1].StartTick, 0);

    // The duel seats only 0 and 1, so seat 5 has no tank from which an arc could start.
    action.Seat = 5;
    EXPECT_TRUE(OnlineBattleTraces::Arcs(before.get(), action).empty());
}

}  // namespace
}  // namespace tarvik

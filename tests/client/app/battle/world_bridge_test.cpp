/*
 * Checks what WorldBridge passes from a battle state to the world: the environment forecast and
 * the highlights of item targets. The battle comes from LocalBattle, without a session or
 * controller, and the states are handed to the bridge directly. The forecast is kept until the
 * state object or its version changes, which the rebuild counter makes visible; the highlights are
 * read back from the marker meshes.
 */
#include "client/app/battle/world_bridge.h"

#include <memory>

#include "battle_fixture.h"
#include "client/match/session/turn_order.h"
#include "client/world/overlays/cell_markers.h"
#include "core/battle/resolver/local_battle.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "core/rules/ruleset.h"
#include "host/render/gpu/mesh.h"
#include "host/system/resources.h"

namespace tarvik::test {
namespace {

/// A battle of the V13 rules, with the environment, on three-islands, in a world of its own.
class WorldBridgeTest : public BattleTest {
protected:
    // The base set-up comes first, as it makes the graphics context and the camera rig that the
    // world needs. Start is not called, so Controller stays null and the base TearDown has none to
    // dispose of.
    void SetUp() override {
        BattleTest::SetUp();
        Rules = Ruleset::CreateV13();
        const std::optional<std::string> text = Resources::ReadText("Maps/three-islands", ".json");
        ASSERT_TRUE(text.has_value());
        const MapParseResult parsed = MapSourceJson::Parse(*text);
        ASSERT_TRUE(parsed.Source.has_value());
        Battle = std::make_unique<LocalBattle>(MapCompiler::Compile(*parsed.Source).Map, Rules, 11u, 0);
        // The tests read Env without asking, so a battle without an environment must stop here.
        ASSERT_NE(Battle->State()->Env, nullptr);
        World = &BattleWorld::Create(*Battle->State(), Rules, *Rig);
        Bridge = std::make_unique<WorldBridge>(*World);
    }

    [[nodiscard]] int Marked(HighlightKind kind) const {
        const Mesh* mesh = World->Markers() != nullptr ? World->Markers()->KindMesh(kind) : nullptr;
        return mesh != nullptr ? mesh->VertexCount() : 0;
    }

    std::shared_ptr<Ruleset> Rules;
    std::unique_ptr<LocalBattle> Battle;
    std::unique_ptr<WorldBridge> Bridge;
};

TEST_F(WorldBridgeTest, ForecastIsRebuiltOnlyForANewStateOrVersion) {
    const std::shared_ptr<BattleState> state = Battle->State();
    Bridge->RefreshForecast(state, *Rules);
    // The same object at the same version: the second call must keep the forecast, and the count
    // stays at 1.
    Bridge->RefreshForecast(state, *Rules);
    EXPECT_EQ(Bridge->Rebuilds(), 1);
    const EnvForecastView& view = Bridge->Forecast();
    EXPECT_EQ(view.Sky, state->Env->Sky);
    EXPECT_EQ(view.Next, state->Env->Forecast);
    EXPECT_EQ(view.SeaLevel, state->Env->SeaLevel);
    EXPECT_EQ(view.TurnsUntilPhase, TurnOrder::CountUntilWorldPhase(*state));
    EXPECT_EQ(view.Items.size(), state->Env->Pending.size());

    // The contents are equal but the object is new, and that alone calls for a rebuild.
    const std::shared_ptr<BattleState> copy = state->Clone();
    Bridge->RefreshForecast(copy, *Rules);
    EXPECT_EQ(Bridge->Rebuilds(), 2) << "another state object at the same version";
    // Now the object stays the same and only its version grows, which is the other reason to
    // rebuild.
    copy->Version += 1;
    Bridge->RefreshForecast(copy, *Rules);
    EXPECT_EQ(Bridge->Rebuilds(), 3);
    Bridge->ClearForecast();
    Bridge->RefreshForecast(copy, *Rules);
    EXPECT_EQ(Bridge->Rebuilds(), 4) << "a cleared forecast forgets its state";

    // This is a new object as well, which would bring the count to 5 if the battle had not ended.
    const std::shared_ptr<BattleState> ended = state->Clone();
    ended->Phase = "Ended";
    ASSERT_TRUE(ended->IsEnded());
    Bridge->RefreshForecast(ended, *Rules);
    EXPECT_EQ(Bridge->Rebuilds(), 4) << "an ended battle shows no forecast";
}

TEST_F(WorldBridgeTest, FirePreviewNeedsTheEnvironmentRules) {
    const std::shared_ptr<BattleState> state = Battle->State();
    EnvForecastView view;
    // Put in beforehand, so the empty list at the end shows that Fill removes old entries and does
    // not merely add none.
    view.FireNext.push_back(CellKey(1, 2, 3));
    // A copy, so that the rules of the fixture keep their environment.
    Ruleset withoutEnvironment = *Rules;
    withoutEnvironment.Environment = nullptr;
    WorldBridge::Fill(view, *state, withoutEnvironment);
    EXPECT_TRUE(view.FireNext.empty());
}

TEST_F(WorldBridgeTest, TargetHighlightsMarkTheSelectedCellOnly) {
    // The cells under the two tanks are sure to exist on the map.
    const std::vector<CellKey> cells{Battle->State()->Tanks[0].Support, Battle->State()->Tanks[1].Support};
    Bridge->ShowTargets(cells, cells[1]);
    EXPECT_GT(Marked(HighlightKind::ItemTarget), 0);
    EXPECT_GT(Marked(HighlightKind::ItemTargetSelected), 0);
    // The same cells without a selection: the plain highlight stays, and the mesh of the selected
    // cell must be emptied, not left from the call before.
    Bridge->ShowTargets(cells, std::nullopt);
    EXPECT_GT(Marked(HighlightKind::ItemTarget), 0);
    EXPECT_EQ(Marked(HighlightKind::ItemTargetSelected), 0);
    Bridge->ClearTargets();
    EXPECT_EQ(Marked(HighlightKind::ItemTarget), 0);

    // A destroyed world is left alone.
    World->Object().Destroy();
    // Lets a frame pass after Destroy, as the fixture's Stop does. World must not be used from
    // here on, so Marked cannot be called any more.
    Frames(1);
    Bridge->ShowTargets(cells, cells[0]);
    Bridge->RefreshForecast(Battle->State(), *Rules);
    // The bridge was given a state it had not seen, yet counts no rebuild, because its world is
    // gone.
    EXPECT_EQ(Bridge->Rebuilds(), 0);
}

}  // namespace
}  // namespace tarvik::test

/*
 * Drives the move mode against a real battle on a flat island. Enter collects the destinations and
 * lights them, then Select, Tap, Nudge and CycleLayer change the one selection. BuildCommand turns
 * that selection into a command the battle can take, and Exit clears the options, the selection
 * and the lit cells. The highlighter is handed to the calls and may be null.
 */
#include "client/app/hud/move_mode.h"

#include <cmath>

#include <gtest/gtest.h>

#include "client/world/overlays/cell_highlighter.h"
#include "client/world/scene/world_space.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/rules/ruleset.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"
#include "host/scene/scene.h"
#include "host/scene/transform.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class MoveModeTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto rules = Ruleset::CreateV13();
        Rules = rules;
        Battle = std::make_unique<LocalBattle>(test::FlatIsland(), rules, 5u, 0);
        Highlights = &Scene::Create("MoveHighlights").Add<CellHighlighter>();
    }

    // Reads the layout of the current battle, so it stays right when a test replaces Battle.
    [[nodiscard]] glm::vec3 Top(const CellKey& cell) const {
        return WorldSpace::TopFace(Battle->State()->Layout(), cell);
    }

    // Kept beside the battle because Enter takes the rules separately and the layered test builds
    // a second battle from them.
    std::shared_ptr<const Ruleset> Rules;
    std::unique_ptr<LocalBattle> Battle;
    // Belongs to its scene object; the fixture only points at it.
    CellHighlighter* Highlights = nullptr;
};

TEST_F(MoveModeTest, EntersSelectsCyclesAndExits) {
    MoveMode move;
    EXPECT_FALSE(move.Active);
    move.Enter(*Battle->State(), *Rules, 0, Highlights, false);
    ASSERT_TRUE(move.Active);
    const int n = static_cast<int>(move.Options().size());
    // With at least three options the first, the second to last and the last are different cells,
    // so the index checks below cannot pass by coincidence.
    ASSERT_GE(n, 3);
    EXPECT_EQ(move.Start(), Battle->State()->Tank(0)->Support);
    EXPECT_EQ(move.Selected(), nullptr);
    EXPECT_EQ(Highlights->Options().size(), move.Options().size());
    EXPECT_FALSE(move.BuildCommand(0).has_value());

    // From no selection +1 is the first option and -1 the second to last.
    EXPECT_EQ(move.Cycle(1)->Destination, move.Options()[0].Destination);
    // No selection counts as index -1, and -1 - 1 = -2 wraps to n - 2. Cycle only returns an
    // option: had the call above selected index 0, this one would give n - 1.
    EXPECT_EQ(move.Cycle(-1)->Destination, move.Options()[static_cast<size_t>(n - 2)].Destination);

    move.Select(&move.Options()[static_cast<size_t>(n - 1)], Highlights);
    ASSERT_NE(move.Selected(), nullptr);
    // From the last index, n - 1, one step forward wraps to 0.
    EXPECT_EQ(move.Cycle(1)->Destination, move.Options()[0].Destination);
    std::optional<MoveCommand> command = move.BuildCommand(0);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->Path, move.Options()[static_cast<size_t>(n - 1)].Path);
    EXPECT_FALSE(command->UseItem.has_value());
    // The battle itself judges the path, so an option the mode offers must also be a legal move.
    EXPECT_TRUE(Battle->Submit(*command).Accepted);

    move.Exit(Highlights);
    EXPECT_FALSE(move.Active);
    EXPECT_TRUE(move.Options().empty());
    EXPECT_EQ(move.Selected(), nullptr);
    EXPECT_TRUE(Highlights->Options().empty());
}

TEST_F(MoveModeTest, JumpJetRidesOnTheCommand) {
    MoveMode move;
    // Runs without a highlighter. The last argument alone puts the item on the command, which is
    // inspected here and not submitted.
    move.Enter(*Battle->State(), *Rules, 0, nullptr, true);
    ASSERT_FALSE(move.Options().empty());
    move.Select(&move.Options()[0], nullptr);
    std::optional<MoveCommand> command = move.BuildCommand(0);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->UseItem, "jump_jet");
    move.Exit(nullptr);
    EXPECT_FALSE(move.JumpJet);
}

TEST_F(MoveModeTest, TapsPickLitCellsAndMissesClear) {
    MoveMode move;
    move.Enter(*Battle->State(), *Rules, 0, Highlights, false);
    const MoveOption target = move.Options()[2];
    Ray down;
    down.Origin = Top(target.Destination) + glm::vec3(0.0f, 5.0f, 0.0f);
    down.Direction = {0.0f, -1.0f, 0.0f};
    move.Tap(down, Highlights);
    ASSERT_NE(move.Selected(), nullptr);
    EXPECT_EQ(move.Selected()->Destination, target.Destination);
    EXPECT_TRUE(move.LayerChoices().empty());

    Ray away = down;
    // Still pointing straight down, but 500 units off in X and Z, the ray meets no lit cell, and
    // the miss drops the earlier selection.
    away.Origin += glm::vec3(500.0f, 0.0f, 500.0f);
    move.Tap(away, Highlights);
    EXPECT_EQ(move.Selected(), nullptr);
}

TEST_F(MoveModeTest, NudgeTakesTheNearestCellTowardTheKey) {
    MoveMode move;
    move.Enter(*Battle->State(), *Rules, 0, Highlights, false);
    // A camera looking along +Z: right on screen is +X, up on screen is +Z.
    tarvik::Camera& camera = Scene::Create("Camera").Add<tarvik::Camera>();
    // With nothing selected, a nudge measures from the tank's own cell.
    const glm::vec3 start = Top(move.Start());
    move.Nudge({1.0f, 0.0f}, &camera, Highlights);
    ASSERT_NE(move.Selected(), nullptr);
    glm::vec3 step = Top(move.Selected()->Destination) - start;
    // Only the ground distance counts; height differences are left out.
    float length = std::sqrt(step.x * step.x + step.z * step.z);
    // The quotient is the cosine of the angle to screen right, so 0.5 allows up to 60 degrees to
    // either side.
    EXPECT_GE(step.x / length, 0.5f);
    // Nothing is nearer in that direction than the chosen cell.
    for (const MoveOption& option : move.Options()) {
        glm::vec3 v = Top(option.Destination) - start;
        float len = std::sqrt(v.x * v.x + v.z * v.z);
        // Looks only at cells within about 8 degrees of straight right. The length test comes
        // first so that a cell at the start itself is not divided by zero.
        if (len > 0.001f && v.x / len > 0.99f) {
            // The small slack lets the chosen cell and others equally far away pass despite
            // rounding.
            EXPECT_GE(len + 1e-4f, length);
        }
    }
    // Right again walks on east from the new cell.
    const float firstX = Top(move.Selected()->Destination).x;
    move.Nudge({1.0f, 0.0f}, &camera, Highlights);
    EXPECT_GT(Top(move.Selected()->Destination).x, firstX);
    // From the easternmost cell nothing lies to the right, from the westernmost nothing to the left: the key walks
    // the list instead, forward for right and back for left.
    const MoveOption* east = &move.Options()[0];
    const MoveOption* west = &move.Options()[0];
    for (const MoveOption& option : move.Options()) {
        // Both pointers stay inside Options(), where Select expects them; of several cells equally
        // far out the first is kept.
        east = Top(option.Destination).x > Top(east->Destination).x ? &option : east;
        west = Top(option.Destination).x < Top(west->Destination).x ? &option : west;
    }
    move.Select(east, Highlights);
    // Read before the nudge, because Cycle counts from the current selection.
    const CellKey afterEast = move.Cycle(1)->Destination;
    move.Nudge({1.0f, 0.0f}, &camera, Highlights);
    EXPECT_EQ(move.Selected()->Destination, afterEast);
    move.Select(west, Highlights);
    const CellKey beforeWest = move.Cycle(-1)->Destination;
    move.Nudge({-1.0f, 0.0f}, &camera, Highlights);
    EXPECT_EQ(move.Selected()->Destination, beforeWest);
    // Without a camera a nudge does nothing.
    const CellKey before = move.Selected()->Destination;
    move.Nudge({-1.0f, 0.0f}, nullptr, Highlights);
    EXPECT_EQ(move.Selected()->Destination, before);
}

TEST_F(MoveModeTest, AColumnWithSeveralLayersAsksWhichOne) {
    // This island has a ledge, which gives one column two layers to stand on.
    Battle = std::make_unique<LocalBattle>(test::FlatIsland(true), Rules, 5u, 0);
    MoveMode move;
    // Entered with the jump jet, so that both layers of the ledge's column are among the
    // destinations.
    move.Enter(*Battle->State(), *Rules, 0, Highlights, true);
    const CellKey low{-2, 0, 1};
    const CellKey high{-2, 0, 4};
    int found = 0;
    for (const MoveOption& option : move.Options()) {
        found += option.Destination == low || option.Destination == high ? 1 : 0;
    }
    ASSERT_EQ(found, 2) << "the ledge is not reachable on both layers";
    Ray down;
    // Starting above the upper layer, the ray meets that one first, yet the tap must offer both.
    down.Origin = Top(high) + glm::vec3(0.0f, 5.0f, 0.0f);
    down.Direction = {0.0f, -1.0f, 0.0f};

    move.Tap(down, Highlights);
    ASSERT_EQ(move.LayerChoices().size(), 2u);
    // The choices run from the lowest layer up, and nothing is selected until one is picked.
    EXPECT_EQ(move.LayerChoices()[0].Destination, low);
    EXPECT_EQ(move.Selected(), nullptr);
    // With the question open, one step up picks the upper layer, 4, and closes the choices.
    move.CycleLayer(1, Highlights);
    ASSERT_NE(move.Selected(), nullptr);
    EXPECT_EQ(move.Selected()->Destination, high);
    EXPECT_TRUE(move.LayerChoices().empty());
    // From a selection, Page Down steps to the layer below in the same column, and no further.
    move.CycleLayer(-1, Highlights);
    EXPECT_EQ(move.Selected()->Destination, low);
    move.CycleLayer(-1, Highlights);
    EXPECT_EQ(move.Selected()->Destination, low);

    // A direction key while the dialog asks takes the lowest layer.
    tarvik::Camera& camera = Scene::Create("Camera").Add<tarvik::Camera>();
    // Without this the lower layer would still be selected, and the last check could pass whatever
    // the nudge did.
    move.Select(nullptr, Highlights);
    move.Tap(down, Highlights);
    move.Nudge({0.0f, 1.0f}, &camera, Highlights);
    ASSERT_NE(move.Selected(), nullptr);
    EXPECT_EQ(move.Selected()->Destination, low);
}

}  // namespace
}  // namespace tarvik

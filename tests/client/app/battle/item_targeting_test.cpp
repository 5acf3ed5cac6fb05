/*
 * Takes items from the press of their button to the command that uses them. UseItem either opens
 * targeting or explains in a toast why it cannot; the target is then chosen by index, nudge or
 * tap, and confirming it submits a UseItemCommand and returns to aiming. The tests put items
 * straight into the live state and read the outcome from the recorded commands, the toast and the
 * highlight meshes in the world.
 */
#include <memory>

#include "battle_fixture.h"
#include "client/app/hud/cell_pick.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/loc/loc.h"
#include "client/world/overlays/cell_markers.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/mesh.h"

namespace tarvik::test {
namespace {

// Adds team battles and item helpers to the battle fixture. All of them work on the battle of the
// last Start, so they need one to be running.
class ItemTargetingTest : public BattleTest {
protected:
    /// Seats 0 and 2 (one column apart) against 1 and 3; seat 0 a person, the others the computer.
    static MatchConfig Teams() {
        MatchConfig config = Config(SeatKind::Human, SeatKind::AiEasy);
        config.PlayerCount = 4;
        config.Seats[2] = SeatKind::AiEasy;
        config.Seats[3] = SeatKind::AiEasy;
        config.Mode = MatchMode::Teams;
        config.TeamCount = 2;
        // The list gives a team for each seat number, in turns. Only the first four entries matter
        // here, as four seats play.
        config.Teams = {0, 1, 0, 1, 0, 1, 0, 1};
        return config;
    }

    // Replaces the count instead of adding to it, so a count of 0 leaves an entry with nothing in
    // it.
    void Give(std::string_view item, int count = 1) { Tank(0).Items.insert_or_assign(std::string(item), count); }

    // Null when nothing was accepted or the last command was of another type, so check it before
    // use. Commands owns the object, and the next Start clears it.
    [[nodiscard]] const UseItemCommand* LastUse() const {
        return Commands.empty() ? nullptr : dynamic_cast<const UseItemCommand*>(Commands.back().get());
    }

    // Counts the vertices of the highlight mesh of one kind. Without markers or a mesh the answer
    // is 0, the same as for no highlighted cell.
    [[nodiscard]] int Marked(HighlightKind kind) const {
        const CellMarkers* markers = World->Markers();
        const Mesh* mesh = markers != nullptr ? markers->KindMesh(kind) : nullptr;
        return mesh != nullptr ? mesh->VertexCount() : 0;
    }
};

TEST_F(ItemTargetingTest, ShieldWithoutAlliesOnlyAsksForConfirmation) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    Give("hexshield");
    Controller->UseItem("hexshield");
    ASSERT_EQ(Controller->Mode, InputMode::ItemTarget);
    // The own seat is the only candidate, so there is nothing to choose and both ways of moving
    // the selection leave the index at 0.
    EXPECT_TRUE(Controller->ConfirmOnly());
    EXPECT_EQ(Controller->TargetIndex, 0);
    Controller->NudgeTarget({1.0f, 0.0f});
    Controller->CycleTargetLayer(1);
    EXPECT_EQ(Controller->TargetIndex, 0) << "nothing to move between";

    Controller->ConfirmTarget();
    ASSERT_NE(LastUse(), nullptr);
    EXPECT_EQ(LastUse()->ItemId, "hexshield");
    // A shield for the own tank is sent as seat -1 and without a cell, not as seat 0.
    EXPECT_EQ(LastUse()->TargetSeat, -1);
    EXPECT_FALSE(LastUse()->TargetCell.has_value());
    EXPECT_EQ(Controller->Mode, InputMode::Aim);
    EXPECT_FALSE(Controller->PendingItem.has_value());
}

TEST_F(ItemTargetingTest, ShieldInATeamChoosesBetweenSelfAndAlliesInRange) {
    struct Case {
        int select;
        int targetSeat;
    };
    // The own seat, then the ally one column away.
    for (const Case c : {Case{.select = 0, .targetSeat = -1}, Case{.select = 1, .targetSeat = 2}}) {
        // Each case gets a new battle, because the item is used up at its end. Start also empties
        // Commands, so LastUse cannot return the command of the case before.
        Start(Teams());
        Tick();
        ASSERT_EQ(Controller->CurrentSeat(), 0);
        Give("hexshield");
        Controller->UseItem("hexshield");
        // Seat 2 stands next to seat 0, on columns -2 and -3. The opponents 1 and 3 must not be
        // offered.
        ASSERT_EQ(Controller->SeatTargets(), (std::vector<int>{0, 2}));
        EXPECT_EQ(Controller->TargetIndex, 0) << "the own seat is preselected";
        EXPECT_FALSE(Controller->ConfirmOnly());

        // Indices wrap round at both ends: with two candidates, -1 becomes 1 and 2 becomes 0.
        Controller->SelectTarget(-1);
        EXPECT_EQ(Controller->TargetIndex, 1);
        Controller->SelectTarget(2);
        EXPECT_EQ(Controller->TargetIndex, 0);
        Controller->NudgeTarget({0.0f, 0.0f});
        EXPECT_EQ(Controller->TargetIndex, 1) << "no direction counts as forward";

        // Takes an index into the candidates, not a seat: index 1 is seat 2. The own seat at index
        // 0 is sent as -1.
        Controller->SelectTarget(c.select);
        Controller->ConfirmTarget();
        ASSERT_NE(LastUse(), nullptr) << Controller->Toast;
        EXPECT_EQ(LastUse()->TargetSeat, c.targetSeat);
    }
}

TEST_F(ItemTargetingTest, BlinkSelectsOnTheFirstTapAndUsesOnTheSecond) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick(30);
    Give("blink");
    Controller->UseItem("blink");
    ASSERT_EQ(Controller->Mode, InputMode::ItemTarget);
    // A copy, since the list is still needed below when the item has been used and targeting is
    // over.
    const std::vector<CellKey> targets = Controller->Targets();
    ASSERT_GT(targets.size(), 2u);
    EXPECT_EQ(Controller->TargetIndex, -1) << "nothing selected yet";
    EXPECT_GT(Marked(HighlightKind::ItemTarget), 0);
    EXPECT_EQ(Marked(HighlightKind::ItemTargetSelected), 0);

    Controller->SelectTarget(-1);
    EXPECT_EQ(Controller->TargetIndex, static_cast<int>(targets.size()) - 1);
    Controller->SelectTarget(static_cast<int>(targets.size()));
    EXPECT_EQ(Controller->TargetIndex, 0);
    EXPECT_GT(Marked(HighlightKind::ItemTargetSelected), 0);

    // A tap on the candidate in the middle of the list, as the camera sees it now.
    Tick(60);
    const Camera* camera = Rig->Camera();
    const size_t middle = targets.size() / 2;
    const glm::vec3 screen = camera->WorldToScreenPoint(CellPick::TopFace(World->Layout(), targets[middle]));
    // Repeats the pick that the tap should make. Another candidate may cover the middle one from
    // this angle, so the test goes by what is picked, not by the middle index.
    const int picked = CellPick::Pick(camera->ScreenPointToRay({screen.x, screen.y}), &World->Layout(), targets);
    ASSERT_GE(picked, 0);
    // The selection stands at index 0, and with more than two targets the middle index is at least
    // 1, so this tap is aimed at a new cell.
    Controller->Tap({screen.x, screen.y});
    EXPECT_EQ(Controller->TargetIndex, picked);
    EXPECT_TRUE(Commands.empty()) << "the first tap only selects";
    // No frame passes between the taps, so the camera has not moved and the same point meets the
    // same cell.
    Controller->Tap({screen.x, screen.y});
    ASSERT_NE(LastUse(), nullptr) << Controller->Toast;
    EXPECT_EQ(LastUse()->TargetCell, targets[static_cast<size_t>(picked)]);
    EXPECT_EQ(LastUse()->TargetSeat, -1);
    EXPECT_EQ(Marked(HighlightKind::ItemTarget), 0) << "leaving targeting clears the highlights";
}

TEST_F(ItemTargetingTest, ItemsThatCannotBeUsedExplainWhy) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    // Works on a copy of the rules with another item catalogue, and gives it to this session only.
    auto rules = std::make_shared<Ruleset>(*Session->Rules);
    rules->Items = ItemCatalog::CreateV2();
    Session->Rules = rules;

    struct Case {
        std::string_view item;
        int count;
        std::string toast;
    };
    // Three different refusals: an item the tank has none of, an item that works by itself, and an
    // item with no cell to go to.
    const Case cases[] = {
        {.item = "hexshield", .count = 0, .toast = Texts::Error("NO_ITEM")},
        {.item = "airbrake",
         .count = 1,
         .toast = Loc::F("app.battle.item_note", CatalogTexts::ItemName("airbrake"), Loc::T("error.battle.item_auto"))},
        // Without the environment's rules no column takes a storm rod.
        {.item = "stormrod",
         .count = 1,
         .toast = Loc::F("app.battle.item_note", CatalogTexts::ItemName("stormrod"), Loc::T("error.battle.no_cell"))},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a toast left from the one before cannot satisfy the check.
        Controller->Toast.clear();
        Give(c.item, c.count);
        Controller->UseItem(c.item);
        EXPECT_EQ(Controller->Toast, c.toast) << c.item;
        EXPECT_EQ(Controller->Mode, InputMode::Aim) << c.item;
        EXPECT_FALSE(Controller->PendingItem.has_value()) << c.item;
    }
    EXPECT_TRUE(Commands.empty());
}

}  // namespace
}  // namespace tarvik::test

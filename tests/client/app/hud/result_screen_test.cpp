/*
 * Builds the result screen from hand-made match results and reads back its headline, row order and
 * cells as text. End writes a result and the ended phase into the running battle's state, and
 * Build then derives everything shown from that state, so each change of the result needs another
 * Build. Rows are in order of placement, not of seat, which is why the tests ask OrderAt which
 * seat a row holds. Scores are also checked directly, without a battle.
 */
#include "client/app/hud/result_screen.h"

#include <memory>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/services/texts/texts.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/match_result.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class ResultScreenTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        App = &Scene::Create("TarvikApp").Add<GameApp>();
    }

    /// Ends the battle with the placements given per seat (0 leaves a seat unplaced).
    void End(int winner, std::vector<int> placements) {
        BattleState& state = *Controller->State();
        auto result = std::make_shared<MatchResult>();
        result->WinnerSeat = winner;
        result->Reason = "elimination";
        for (size_t seat = 0; seat < placements.size(); ++seat) {
            if (placements[seat] > 0) {
                // Each seat is its own team. First place gets 0.5 points and any other place
                // 0.125, which the score column shows as 50 and 12.
                result->Placements.push_back({.Seat = static_cast<int>(seat),
                                              .Team = static_cast<int>(seat),
                                              .Placement = placements[seat],
                                              .Points = placements[seat] == 1 ? 0.5 : 0.125});
            }
        }
        // The state gets a fresh result object on each call, so a second End replaces the first
        // one completely.
        state.Result = result;
        state.Phase = std::string(PhaseNames::Ended);
    }

    GameApp* App = nullptr;
};

TEST_F(ResultScreenTest, TheSoleHumanReadsVictoryOrDefeatWithItsPlace) {
    StartBattle();
    ResultScreen screen(*App, *Controller);
    End(0, {1, 2});
    screen.Build(nullptr);
    EXPECT_EQ(screen.HeadlineText(), Loc::T("ui.a.result.victory"));
    EXPECT_EQ(screen.Cell(0, 4), "50");
    // 12.5 points round to the even 12.
    EXPECT_EQ(screen.Cell(1, 4), "12");
    // The same screen is built again with seat 1 in first place, so the rows must swap and the
    // headline turn to defeat, with nothing left from the first build.
    End(1, {2, 1});
    screen.Build(nullptr);
    EXPECT_EQ(screen.HeadlineText(), Loc::F("ui.a.result.defeat_place", Texts::Place(2)));
    EXPECT_EQ(screen.OrderAt(0), 1);
    EXPECT_EQ(screen.OrderAt(1), 0);
    EXPECT_EQ(screen.Cell(0, 1), Controller->SeatName(1));
}

TEST_F(ResultScreenTest, TwoHumansSeeTheWinnersName) {
    StartBattle(nullptr, SeatKind::Human);
    ResultScreen screen(*App, *Controller);
    End(1, {2, 1});
    screen.Build(nullptr);
    // With two human seats there is no single player to address, so the seat is -1 and the
    // headline names the winner instead of saying victory or defeat.
    EXPECT_EQ(screen.SoleHuman(), -1);
    EXPECT_EQ(screen.HeadlineText(), Loc::F("ui.a.result.seat_wins", Controller->SeatName(1)));
}

TEST_F(ResultScreenTest, UnplacedSeatsSortLastAndTheColumnsFollowTheMode) {
    StartBattle();
    ResultScreen screen(*App, *Controller);
    // Seat 0 gets no placement entry at all. It sorts behind the placed seat, and its place cell
    // reads as place 99.
    End(1, {0, 1});
    screen.Build(nullptr);
    EXPECT_EQ(screen.OrderAt(0), 1);
    EXPECT_EQ(screen.OrderAt(1), 0);
    EXPECT_EQ(screen.Cell(1, 0), Texts::Place(99));
    // Free for all and a single round: no team and no series column.
    ASSERT_EQ(screen.ShownColumns(), 4);
    // The third shown column is column 3, since column 2 is hidden. Cell takes the column's own
    // number, so the hidden column can still be read and holds a dash.
    EXPECT_EQ(screen.ShownColumn(2), 3);
    EXPECT_FLOAT_EQ(screen.ColumnX(2), 58.0f + 120.0f);
    EXPECT_EQ(screen.Cell(0, 2), "-");
}

TEST_F(ResultScreenTest, WithoutAResultTheSublineStartsWithTheSeparator) {
    StartBattle();
    ResultScreen screen(*App, *Controller);
    // Only the phase is set here and the result stays null. The screen must still build: it
    // reports a draw and lists the seats in seat order.
    Controller->State()->Phase = std::string(PhaseNames::Ended);
    screen.Build(nullptr);
    EXPECT_EQ(screen.HeadlineText(), Loc::T("ui.a.result.draw"));
    EXPECT_EQ(screen.SublineText().rfind(" · ", 0), 0u) << screen.SublineText();
    EXPECT_EQ(screen.OrderAt(0), 0);
    EXPECT_EQ(screen.OrderAt(1), 1);
}

// The two halves tell the rounding rules apart: 12.5 goes down to 12 and 13.5 goes up to 14.
// Rounding halves up would give 13 for the first, and cutting them off would give 13 for the
// second.
TEST(ResultScoreTest, PointsAreShownTimesAHundredRoundingHalvesToEven) {
    EXPECT_EQ(ResultScreen::Score(0.125), "12");
    EXPECT_EQ(ResultScreen::Score(0.135), "14");
    EXPECT_EQ(ResultScreen::Score(1.0), "100");
    EXPECT_EQ(ResultScreen::Score(0.0), "0");
}

}  // namespace
}  // namespace tarvik

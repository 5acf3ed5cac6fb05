/*
 * Follows StatusPresenter through the turns of local battles to see whose view counts. Viewer
 * gives the current seat only while a person can look at the device, and -1 during an AI turn, a
 * hand-off or after the end.
 */
#include "client/app/battle/status_presenter.h"

#include "battle_fixture.h"

namespace tarvik::test {
namespace {

using StatusPresenterTest = BattleTest;

bool NoneConcealed() {
    for (bool concealed : StatusPresenter::Concealed()) {
        if (concealed) {
            return false;
        }
    }
    return true;
}

TEST_F(StatusPresenterTest, OnlyAPersonAtTheDeviceIsAViewer) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    EXPECT_EQ(StatusPresenter::Viewer(*Controller), 0);
    // Seat numbers just outside the range on both sides must answer false instead of reading past
    // the flags.
    EXPECT_FALSE(StatusPresenter::IsConcealed(-1));
    EXPECT_FALSE(StatusPresenter::IsConcealed(StatusPresenter::MaxSeats));

    Controller->Pass();
    Settle();
    ASSERT_TRUE(Session->IsAiTurn());
    EXPECT_EQ(StatusPresenter::Viewer(*Controller), -1) << "an AI turn of a local battle";
    EXPECT_TRUE(NoneConcealed());

    // Waits for the AI's answer, so that the surrender below comes from the seat whose turn it is.
    ASSERT_TRUE(TickUntilSeat(0));
    Session->Submit(SurrenderCommand(0));
    Settle();
    EXPECT_EQ(StatusPresenter::Viewer(*Controller), -1) << "an ended battle";
    EXPECT_TRUE(NoneConcealed());
}

TEST_F(StatusPresenterTest, NobodyViewsDuringAHandOff) {
    MatchConfig config = Config(SeatKind::Human, SeatKind::Human);
    config.PassDevicePrompt = true;
    Start(config, 0);
    Tick();
    Controller->Pass();
    Settle();
    ASSERT_EQ(Controller->HandoffSeat, 1);
    EXPECT_EQ(StatusPresenter::Viewer(*Controller), -1);
    Controller->AcknowledgeHandoff();
    // There is no tick in between: the viewer follows from the controller's present state and
    // changes with the acknowledgement at once.
    EXPECT_EQ(StatusPresenter::Viewer(*Controller), 1);
}

}  // namespace
}  // namespace tarvik::test

// The online match overlay: prompts and watching, the status lines, the menu and its forfeit, and a menu that keeps
// presses away from the battle under it.
#include <gtest/gtest.h>

#include "client/net/api_auth_mode.h"
#include "client/net/api_client.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_wire.h"
#include "client/ui/kit/gui_text.h"
#include "core/contracts/game_command.h"
#include "match_screens_fixture.h"

namespace tarvik {
namespace {

// Each test sets flags on the match client by hand, drives the overlay through the Draw and Keys
// callbacks, and then reads the overlay's state, the pending command or the calls the host
// recorded. Seat 0 of three is the player's own.
class OverlayTest : public test::MatchScreensTest {
protected:
    void SetUp() override {
        MatchScreensTest::SetUp();
        MakeMatch(3);
        Draw = [this] { Overlay->Draw(true); };
        Keys = [this] { Overlay->HandleKeys(); };
    }
    /// The top of the menu's first button.
    [[nodiscard]] static float MenuTop() {
        // The menu is centred and 446 tall, or 8 less than the canvas where that is smaller; its
        // first button starts 46 below its top. A canvas 720 high gives (720 - 446) / 2 + 46 =
        // 183, one 390 high gives 4 + 46 = 50.
        return (UiSkin::Height() - std::min(446.0f, UiSkin::Height() - 8.0f)) / 2.0f + 46.0f;
    }
    /// The centre of the prompt's right button ("just watch").
    [[nodiscard]] static glm::vec2 WatchButton() {
        // Measured from the bottom edge of a centred box 230 high: on a 1280 x 720 canvas the
        // point is (758, 431).
        return {UiSkin::Width() / 2.0f + 118.0f, (UiSkin::Height() + 230.0f) / 2.0f - 44.0f};
    }
};

// NeedsClaim stays true throughout; only the rise of ClaimPrompts from 1 to 2 ends the watching,
// so the overlay has to remember which request was waved away.
TEST_F(OverlayTest, WatchingHidesThePromptUntilTheClientAsksAgain) {
    OnlineMatchClient& c = Battle.Client();
    c.NeedsClaim = true;
    c.ClaimPrompts = 1;
    ASSERT_TRUE(Overlay->Prompting());
    Gui();
    ClickAt(WatchButton().x, WatchButton().y);
    EXPECT_TRUE(Overlay->WatchingOnly());
    EXPECT_FALSE(Overlay->Prompting());
    // Confirm claims control while only watching.
    Press(Key::Return);
    EXPECT_TRUE(c.Claiming());
    // A new claim request brings the prompt back.
    c.ClaimPrompts = 2;
    EXPECT_FALSE(Overlay->WatchingOnly());
    EXPECT_TRUE(Overlay->Prompting());
}

TEST_F(OverlayTest, CancelOnAPromptOpensTheMenuAndBlockedPromptsOfferOnlyTheLobby) {
    Battle.Client().LoginLost = true;
    ASSERT_TRUE(Overlay->Blocked());
    Gui();
    // The focus indices start at 0, so a next index of 1 after a drawn frame means one button was
    // offered.
    EXPECT_EQ(Overlay->PromptFocus().NextIndex(), 1) << "only the way back to the lobby";
    Press(Key::Escape);
    EXPECT_TRUE(Overlay->MenuOpen());
    EXPECT_TRUE(Host.Calls.empty()) << "Cancel does not leave the match";
}

TEST_F(OverlayTest, StatusLinesAndTheClock) {
    using Lines = OnlineBattleOverlay::StatusLines;
    Model().Battle->CurrentSeat = 0;
    Lines lines = Overlay->MatchModelInfo();
    EXPECT_EQ(lines.Turn, "<b>" + Loc::T("hud.my_turn") + "</b>");
    EXPECT_TRUE(lines.Clock.empty()) << "no deadline, no clock";
    Battle.Names = {"Ann", "<b>Bob</b>", "Cy"};
    Model().Battle->CurrentSeat = 1;
    Battle.Deadline = 12.2;
    lines = Overlay->MatchModelInfo();
    // The name has 10 UTF-16 units, over the limit of 8, so the fake battle cuts it to 7 and adds
    // an ellipsis. Its tags must show as typed instead of styling the line.
    EXPECT_EQ(lines.Turn, Loc::F("ui.b.overlay.seat_turn", LiteralText::Of("<b>Bob<…")));
    // Seconds are rounded up, 12.2 to 13. The clock is still plain here, is coloured at 10, and
    // stops at 0 once the deadline has passed.
    EXPECT_EQ(lines.Clock, Loc::F("hud.time_left", 13));
    Battle.Deadline = 10.0;
    EXPECT_EQ(Overlay->MatchModelInfo().Clock, "<color=#ff9090>" + Loc::F("hud.time_left", 10) + "</color>");
    Battle.Deadline = -3.5;
    EXPECT_EQ(Overlay->MatchModelInfo().Clock, "<color=#ff9090>" + Loc::F("hud.time_left", 0) + "</color>");
    Battle.IsCaughtUp = false;
    EXPECT_EQ(Overlay->MatchModelInfo().Turn, Loc::T("ui.b.overlay.replaying"));
    Battle.IsCaughtUp = true;
    // Forfeiting the player's own seat is what makes the fake battle report spectating. The
    // watching text then wraps the turn line, and the sending note follows it.
    Model().Forfeited[0] = true;
    Battle.Client().Pending = std::make_shared<PendingCommand>();
    EXPECT_EQ(Overlay->MatchModelInfo().Turn,
              Loc::F("ui.b.overlay.spectating_forfeit", Loc::F("ui.b.overlay.seat_turn", LiteralText::Of("<b>Bob<…"))) +
                  Loc::T("ui.b.overlay.sending"));
    // Without a model the line is empty, even though a command is still pending.
    Battle.Client().Model.reset();
    EXPECT_EQ(Overlay->MatchModelInfo().Turn, "");
}

TEST_F(OverlayTest, ChatModesCycleBothWays) {
    EXPECT_EQ(OnlineBattleOverlay::StepMode(ChatMode::All, 1), ChatMode::QuickOnly);
    EXPECT_EQ(OnlineBattleOverlay::StepMode(ChatMode::QuickOnly, 1), ChatMode::Off);
    EXPECT_EQ(OnlineBattleOverlay::StepMode(ChatMode::Off, 1), ChatMode::All);
    // Stepping back from the first mode must wrap to the last instead of giving a negative index.
    EXPECT_EQ(OnlineBattleOverlay::StepMode(ChatMode::All, -1), ChatMode::Off);
}

TEST_F(OverlayTest, TheMenuStepsTheChatMode) {
    const std::shared_ptr<ChatClient> chat = ChatClient::Create(
        ApiClient::Create(NoServer().ApiBase(), ApiAuthMode::Bearer, std::make_shared<test::StandInTokens>()),
        [] { return std::optional<std::string>("u-ann"); }, [] { return std::optional<std::string>("Ann"); });
    Host.ChatUi = chat.get();
    Overlay->OpenMenu();
    Gui();
    // Index 3 is the chat mode's row, where Left and Right step the mode.
    Overlay->MenuFocus().SetFocus(3);
    Press(Key::Left);
    EXPECT_EQ(chat->Mode, ChatMode::Off);
    Press(Key::Right);
    EXPECT_EQ(chat->Mode, ChatMode::All);
    // The host holds a plain pointer, so it is cleared before the local chat client goes out of
    // scope.
    Host.ChatUi = nullptr;
}

TEST_F(OverlayTest, ForfeitAsksTwiceAndReopeningAsksAgain) {
    Overlay->OpenMenu();
    Gui();
    const float a = MenuTop();
    const float x = UiSkin::Width() / 2.0f;
    // The forfeit button starts 218 below the first button's top; 24 more lands inside it.
    ClickAt(x, a + 218.0f + 24.0f);
    EXPECT_TRUE(Overlay->ConfirmingSurrender());
    Overlay->SetMenuOpen(false);
    Overlay->OpenMenu();
    EXPECT_FALSE(Overlay->ConfirmingSurrender());
    ClickAt(x, a + 218.0f + 24.0f);
    ClickAt(x, a + 218.0f + 24.0f);
    EXPECT_FALSE(Overlay->MenuOpen());
    // Stops the test here if nothing was sent, since the next lines dereference the command.
    ASSERT_NE(Battle.Client().Pending, nullptr);
    EXPECT_EQ(Battle.Client().Pending->Command->Type(), CommandType::Surrender);
    EXPECT_EQ(Battle.Client().Pending->Command->Seat, 0);
}

TEST_F(OverlayTest, TheMenuHasOneLeaveButtonWhereTheAppCannotQuit) {
    Overlay->OpenMenu();
    Gui();
    EXPECT_EQ(Overlay->MenuFocus().NextIndex(), 7);
    Host.Quits = false;
    // The menu counts its buttons while drawing, so the changed host setting shows only after
    // another frame.
    Gui();
    EXPECT_EQ(Overlay->MenuFocus().NextIndex(), 6);
    const float a = MenuTop();
    ClickAt(UiSkin::Width() / 2.0f + 140.0f, a + 272.0f + 24.0f);
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"leave"});
}

TEST_F(OverlayTest, APressOnTheMenuNeverReachesTheButtonUnderIt) {
    // A battle button drawn first, where the menu's resume button lies.
    int battlePresses = 0;
    Draw = [this, &battlePresses] {
        // The order matters: the battle button is drawn first and would take the press first, so
        // the shield has to come before it and the menu after it.
        Overlay->Shield();
        if (GuiText::Button(UiSkin::R(UiSkin::Width() / 2.0f - 210.0f, MenuTop(), 420.0f, 50.0f), "battle",
                            *UiSkin::Styles().Button)) {
            ++battlePresses;
        }
        Overlay->Draw(true);
    };
    Overlay->OpenMenu();
    Gui();
    const float a = MenuTop();
    ClickAt(UiSkin::Width() / 2.0f, a + 25.0f);
    EXPECT_EQ(battlePresses, 0);
    EXPECT_FALSE(Overlay->MenuOpen()) << "resume took the press";
    // With the menu closed the battle's button works again.
    ClickAt(UiSkin::Width() / 2.0f, a + 25.0f);
    EXPECT_EQ(battlePresses, 1);
}

}  // namespace
}  // namespace tarvik

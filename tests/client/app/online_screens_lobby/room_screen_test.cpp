// The online room screen over a real lobby session: who may start and what the hint says, the ready key, the team
// stepper, the settings line, the seat pages, the invite code, leaving (also with the sign-in lost), the status
// lines after a change of language, and rooms whose numbers would divide by zero.
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/seat_colors.h"
#include "lobby_screens_fixture.h"

namespace tarvik {
namespace {

using test::LobbyScreensTest;

// Adds shortcuts for the room screen and the edges of its actions column, in virtual units.
// Drawing and keys reach this screen only while the lobby's phase is Room, so a test calls
// EnterRoom before Gui, Press or ClickAt; methods that take a room as an argument can be asked
// without entering it.
class RoomScreenTest : public LobbyScreensTest {
protected:
    OnlineRoomScreen& Screen() { return *RoomScreen; }

    /// The actions column's left edge and width at the current size.
    [[nodiscard]] static float ActionsX() { return 0.6f * UiSkin::Width() + 32; }
    // Together with the left edge this puts the right edge at the screen width minus 16: for a
    // width of 1000 the column starts at 632, is 352 wide and ends at 984.
    [[nodiscard]] static float ActionsW() { return 0.4f * UiSkin::Width() - 48; }
};

// Takes the start rule one condition at a time: someone else hosts, a player is not ready, all are
// ready, the host is alone. CanStart and the hint are checked side by side so that the two cannot
// drift apart.
TEST_F(RoomScreenTest, WhoMayStartAndWhatTheHintSays) {
    StandardMaps();
    // Not the host.
    EnterRoom(Room(4, "u-bob", {Seat(0, "u-bob", "Bob", true), Seat(1, MyId, "Ann", true)}));
    Gui();
    // Both seats are ready here, so the refusal can only come from Ann not being the host.
    EXPECT_FALSE(Screen().CanStart());
    EXPECT_EQ(Screen().Hint(*Lobby->Room), Loc::T("ui.b.room.host_will_start"));

    // The host, with one player not ready: nothing to start yet.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann", true), Seat(1, "u-bob", "Bob", false)}));
    Gui();
    EXPECT_FALSE(Screen().CanStart());
    EXPECT_EQ(Screen().Hint(*Lobby->Room), Loc::T("ui.b.room.ready_to_start"));
    // Remembered after a frame in which starting was not possible, to compare with the focus once
    // the last player is ready.
    const int focus = Screen().Nav().Focus();

    // The last player readies: the start button takes the focus once.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann", true), Seat(1, "u-bob", "Bob", true)}));
    Gui();
    EXPECT_TRUE(Screen().CanStart());
    EXPECT_EQ(Screen().Hint(*Lobby->Room), Loc::T("ui.b.room.all_ready"));
    // This shows only that the focus moved. The Return press below shows where it went, since it
    // must send exactly one start request.
    EXPECT_NE(Screen().Nav().Focus(), focus);
    Press(Key::Return);
    EXPECT_EQ(Sent("/api/v1/rooms/r-1/start"), 1u);

    // Alone in the room.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann", true)}));
    EXPECT_FALSE(Screen().CanStart());
    // One player is present and two are needed: Harbour is built without a player minimum of its
    // own.
    EXPECT_EQ(Screen().Hint(*Lobby->Room), Loc::F("ui.b.room.waiting_players", 1, 2));
}

// The minimum comes from the map's own player range, is capped by the room's size and falls back
// to two.
TEST_F(RoomScreenTest, SeatsNeededFollowTheRoomsMap) {
    Lobby->Maps = {Map("test-trio", "aaaaaaaa-0000-4000-8000-00000000000a", "Trio", 6, false, 3)};
    RoomView room = Room(2, MyId, {});
    room.MapVersionId = "AAAAAAAA-0000-4000-8000-00000000000A";
    // The map asks for three, but the room holds two, so the result is 2; otherwise such a room
    // could never fill its minimum.
    EXPECT_EQ(Screen().MinSeats(room), 2) << "a map of at least three in a room of two";
    room.MaxPlayers = 4;
    EXPECT_EQ(Screen().MinSeats(room), 3) << "found ignoring case";
    room.MapVersionId = "bbbbbbbb-0000-4000-8000-00000000000b";
    EXPECT_EQ(Screen().MinSeats(room), 2) << "a map the lobby does not hold";
}

// The request counts add up over the whole test, so the single request at the end also confirms
// that the two earlier presses sent nothing.
TEST_F(RoomScreenTest, TheReadyKey) {
    RoomView autoStart = Room(4, MyId, {Seat(0, MyId, "Ann")});
    autoStart.AutoStartWhenFull = true;
    EnterRoom(autoStart);
    Press(Key::R);
    EXPECT_EQ(Sent("/api/v1/rooms/r-1/ready"), 0u) << "a room that starts by itself";

    EnterRoom(Room(4, "u-bob", {Seat(0, "u-bob", "Bob")}));
    Press(Key::R);
    EXPECT_EQ(Sent("/api/v1/rooms/r-1/ready"), 0u) << "no seat";

    EnterRoom(Room(4, "u-bob", {Seat(0, "u-bob", "Bob"), Seat(1, MyId, "Ann")}));
    Press(Key::R);
    ASSERT_EQ(Sent("/api/v1/rooms/r-1/ready"), 1u);
    // Seat leaves Ready false by default, so the key has to ask for true.
    EXPECT_EQ(Server.LastRequest("/api/v1/rooms/r-1/ready")->Body, R"({"ready":true})");
}

TEST_F(RoomScreenTest, TheTeamStepperWrapsFromNoTeam) {
    RoomView room = Room(4, "u-bob", {Seat(0, "u-bob", "Bob", false, 0), Seat(1, MyId, "Ann", false, -1)});
    room.Mode = "Teams";
    room.TeamCount = 4;
    EnterRoom(room);
    Gui();
    const float stepperY = 132 + 66 + 25;
    // A click near the right end steps up. With no team counted as 0, the step gives 0 + 1 = 1,
    // and the left step further down gives 0 - 1, which wraps to 3 among four teams.
    ClickAt(ActionsX() + ActionsW() - 10, stepperY);
    ASSERT_EQ(Sent("/api/v1/rooms/r-1/team"), 1u);
    EXPECT_EQ(Server.LastRequest("/api/v1/rooms/r-1/team")->Body, R"({"team":1})");
    // The server answers the step with RoomAnswer, whose seat list is empty. Entering the room
    // again brings back Ann's seat with team -1, so the left step also starts from no team.
    EnterRoom(room);
    Gui();  // the stepper comes back with the seat
    ClickAt(ActionsX() + 10, stepperY);
    ASSERT_EQ(Sent("/api/v1/rooms/r-1/team"), 2u);
    EXPECT_EQ(Server.LastRequest("/api/v1/rooms/r-1/team")->Body, R"({"team":3})") << "left gives the last team";
}

// Zero teams and zero or negative seats are the values that would break the wrap of the stepper
// and the page count.
TEST_F(RoomScreenTest, RoomsOfNoSeatsOrNoTeamsDrawAndStepNothing) {
    RoomView room = Room(0, MyId, {Seat(0, MyId, "Ann")});
    room.Mode = "Teams";
    room.TeamCount = 0;
    EnterRoom(room);
    Gui();
    ClickAt(ActionsX() + ActionsW() - 10, 132 + 66 + 25);
    ClickAt(ActionsX() + 10, 132 + 66 + 25);
    EXPECT_EQ(Sent("/api/v1/rooms/r-1/team"), 0u);
    room.MaxPlayers = -3;
    // EnterRoom takes its own copy, so a change to the local room reaches the screen only by
    // entering again.
    EnterRoom(room);
    Gui();
    EXPECT_EQ(Screen().SeatPage(), 0);
}

TEST_F(RoomScreenTest, TheSettingsLine) {
    StandardMaps();
    RoomView room = Room(4, MyId, {});
    room.TurnSeconds = 0;
    const std::string line = Screen().Settings(room);
    // A turn time of 0 is shown as 30 seconds. The closing tag in the expected text pins the
    // spawns entry as the last one, and no weather entry stands between the rounds and the turn.
    EXPECT_NE(line.find("Harbour · " + Loc::T("mode.ffa") + " · " + Loc::F("ui.b.room.max_players", 4) + " · " +
                        Loc::T("mode.one_round") + " · " + Loc::F("ui.b.room.turn", 30) + " · " +
                        Loc::F("ui.b.lobby.spawns", Loc::T("mode.spawn_map")) + "</size>"),
              std::string::npos)
        << line;
    room.Mode = "Teams";
    room.TeamCount = 2;
    room.RoundLimit = 3;
    room.Weather = "chaos";
    room.TestArsenal = true;
    room.TurnSeconds = 45;
    room.MapVersionId = "cafebabe-0000-4000-8000-000000000000";
    // The lobby holds no map with this id, so its first eight characters stand in for the title.
    EXPECT_NE(Screen().Settings(room).find(
                  ">cafebabe · " + Loc::F("ui.b.room.teams_mode", 2) + " · " + Loc::F("ui.b.room.max_players", 4) +
                  " · " + Loc::T("ui.b.room.three_rounds") + " · " +
                  Loc::F("ui.b.lobby.weather", Loc::T("weather.level.chaos")) + " · " + Loc::F("ui.b.room.turn", 45)),
              std::string::npos)
        << Screen().Settings(room);
    EXPECT_NE(Screen().Settings(room).find(" · " + Loc::T("mode.all_shells_test") + "</size>"), std::string::npos);
}

// Seats are looked up by their Seat number, not by their place in the list: Ann is second in the
// list but sits at 2, which is shown as seat 3, and number 1 is empty.
TEST_F(RoomScreenTest, SeatTextsShowNamesAsTyped) {
    RoomView room = Room(4, "u-eve", {Seat(0, "u-eve", "<b>Eve</b>", true, 1), Seat(2, "U-ANN", "Ann")});
    room.Mode = "Teams";
    room.TeamCount = 2;
    // The nickname contains tags and must come out as LiteralText makes it, not as formatting.
    // Team 1 is shown as the letter B.
    EXPECT_EQ(Screen().SeatText(room, 0), Loc::F("ui.b.room.seat_no", 1) + " · " + LiteralText::Of("<b>Eve</b>") +
                                              "  " + Loc::T("online.host_tag") + "  · B  <color=#7CFC7C>" +
                                              Loc::T("hud.ready") + "</color>");
    EXPECT_EQ(Screen().SeatText(room, 2), Loc::F("ui.b.room.seat_no", 3) + " · <b>Ann " + Loc::T("ui.b.room.me_tag") +
                                              "</b>  <color=#ffd24d>" + Loc::T("online.waiting") + "</color>")
        << "the own seat, found ignoring case";
    EXPECT_EQ(Screen().SeatText(room, 1), "<color=#8aa0b8>" + Loc::F("ui.b.room.seat_empty", 2) + "</color>");
    room.AutoStartWhenFull = true;
    EXPECT_EQ(Screen().SeatText(room, 2).find("<color"), std::string::npos) << "no ready state";
}

TEST_F(RoomScreenTest, EightSeatsOnALowScreenArePagedAndWrap) {
    std::vector<RoomSeatView> seats;
    seats.reserve(8);
    for (int i = 0; i < 8; ++i) {
        seats.push_back(Seat(i, i == 0 ? std::string(MyId) : "u-" + std::to_string(i), "P" + std::to_string(i)));
    }
    EnterRoom(Room(8, MyId, seats));
    Width = 844;
    Height = 390;
    Gui();
    // The panel (16, 132, 0.6 W, H - 220) holds 8 rows of (H - 232) / 8 < 40 units: five to a page, two pages.
    const float h = UiSkin::Height() - 220;
    // Eight seats at five to a page make two pages, so stepping back from page 0 wraps to page 1,
    // and a second click returns to 0.
    ClickAt(16 + 8 + 10, 132 + h - 42 + 18);
    EXPECT_EQ(Screen().SeatPage(), 1) << "back from the first page";
    ClickAt(16 + 8 + 10, 132 + h - 42 + 18);
    EXPECT_EQ(Screen().SeatPage(), 0);
}

TEST_F(RoomScreenTest, TheInviteCodeIsCopiedOrHidden) {
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}));
    Gui();
    const float copyX = UiSkin::Width() - 190 + 20;
    // Gives the clipboard a known value, so the check after the click tells whether anything was
    // written.
    Gui::SetClipboard("");
    ClickAt(copyX, 90);
    EXPECT_EQ(Gui::Clipboard(), "") << "no copy button without a code";
    EXPECT_EQ(Lobby->Status.Text(), "");
    // The click goes to the same spot as before; only the invite code differs.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}), "QX7PL2MA");
    Gui();
    ClickAt(copyX, 90);
    EXPECT_EQ(Gui::Clipboard(), "QX7PL2MA");
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("ui.b.room.code_copied"));
}

TEST_F(RoomScreenTest, LeavingGoesBackToTheLobbyAlsoWithTheSignInLost) {
    StandardMaps();
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}));
    Gui();
    ClickAt(OnlineRoomScreen::LeaveRect.X + 20, OnlineRoomScreen::LeaveRect.Y + 20);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Server.RequestCount("/api/v1/rooms/r-1/leave"), 1u);
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);

    // The server no longer knows the sign-in: the leave fails with 401, and the player is back in the lobby.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}));
    // From here on the leave route answers with an error instead of an empty object.
    LeaveStatus = 401;
    Press(Key::Escape);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);

    // Once the account knows it is signed out, the screen goes back at once without asking the server.
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}));
    Session->Profile.reset();
    Session->Status = LocMessage::Plain("signed out");
    // The earlier leaves already count, so the check compares with this number instead of a fixed
    // one.
    const std::size_t before = Server.RequestCount("/api/v1/rooms/r-1/leave");
    Press(Key::Escape);
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
    EXPECT_EQ(Lobby->Status.Text(), "signed out");
    // Sent waits for the lobby to become idle first, so a leave request still under way would be
    // counted too.
    EXPECT_EQ(Sent("/api/v1/rooms/r-1/leave"), before);
}

TEST_F(RoomScreenTest, TheStatusLinesFollowALanguageSwitch) {
    EnterRoom(Room(4, MyId, {Seat(0, MyId, "Ann")}));
    LeaveStatus = 500;
    Press(Key::Escape);
    ASSERT_TRUE(Idle());
    // Unlike a 401, a 500 keeps the player in the room, which is why the room screen still has a
    // status line to read.
    ASSERT_EQ(Lobby->Phase, LobbyPhase::Room);
    const auto other = [](GameLanguage language) {
        return language == GameLanguage::En ? GameLanguage::Ko : GameLanguage::En;
    };
    // The failed leave's line is its template, the operation's label and the server's code.
    for (const GameLanguage language : {GameLanguage::En, GameLanguage::Ko, GameLanguage::En}) {
        // The line is read after a new frame in each language; going back to English at the end
        // shows that it follows every switch, not just the first.
        Loc::SetLanguage(language, false);
        Gui();
        const std::string& line = Screen().StatusLine();
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(Loc::T("net.lobby.label.leave")), std::string::npos);
        EXPECT_NE(line.find("BROKEN (HTTP 500)"), std::string::npos);
        EXPECT_EQ(line.find(Loc::TIn(other(language), "net.lobby.label.leave")), std::string::npos);
    }

    Lobby->BackToLobby(std::nullopt);
    LobbyScreen->SetEntryValue(OnlineLobbyScreen::InputKind::InviteCode, "ab12");
    LobbyScreen->TryJoin();
    // The loop above ended in English, so starting with Korean makes the first pass a real switch
    // as well.
    for (const GameLanguage language : {GameLanguage::Ko, GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        Gui();
        EXPECT_EQ(LobbyScreen->StatusLine(), Loc::T("ui.b.lobby.code_needed"));
        EXPECT_NE(LobbyScreen->StatusLine(), Loc::TIn(other(language), "ui.b.lobby.code_needed"));
    }
}

TEST_F(RoomScreenTest, TheActionsColumnEndsWhereTheChatBegins) {
    // Passing true ends the column 60 units higher than passing false: 386 - 326.
    EXPECT_EQ(OnlineRoomScreen::ActionsBottom(true), 326.0f);
    EXPECT_EQ(OnlineRoomScreen::ActionsBottom(false), 386.0f);
}

}  // namespace
}  // namespace tarvik

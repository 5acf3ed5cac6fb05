// The online lobby screen and its create form over a real lobby session: the texts and labels, the typed entries,
// joining by code, the form's rules and the room options it builds, the public list's pages, the history lines,
// the keys, and the layout of its two sizes.
#include <chrono>

#include "client/services/online/rooms/create_room_options.h"
#include "client/services/online/rooms/match_history_row.h"
#include "client/services/online/rooms/public_room_view.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/literal_text.h"
#include "host/system/phone_services.h"
#include "lobby_screens_fixture.h"
#include "support/fake_web_page.h"

namespace tarvik {
namespace {

using test::LobbyScreensTest;
using Kind = OnlineLobbyScreen::InputKind;

// The wide form's rule indexes of OnlineLobbyScreen::StepRule.
enum RuleIndex { RoomType, Players, Mode, TeamCount, Rounds, Weather, TurnTime, Spawns, Economy, Mutators, AiSeats };

// The fixture brings the session, the lobby and the recording host. The tests set the lobby's
// public state by hand where a server answer is not the point, and go through clicks and keys
// where the layout is.
class LobbyScreenTest : public LobbyScreensTest {
protected:
    // Follows the pointer at each call, so it still finds the right screen after a test has
    // replaced it. A reference kept by the test would dangle.
    OnlineLobbyScreen& Screen() { return *LobbyScreen; }
};

TEST_F(LobbyScreenTest, LabelsOfWeatherAndSpawnMode) {
    EXPECT_EQ(OnlineLobbyScreen::WeatherLabel("calm"), Loc::T("weather.level.calm"));
    EXPECT_EQ(OnlineLobbyScreen::WeatherLabel("chaos"), Loc::T("weather.level.chaos"));
    EXPECT_EQ(OnlineLobbyScreen::WeatherLabel("Calm"), "Calm") << "ids match exactly";
    // An id with no text of its own comes back unchanged. The spawn mode below differs: an empty
    // id is shown as the map's own spawns.
    EXPECT_EQ(OnlineLobbyScreen::WeatherLabel("storm"), "storm");
    EXPECT_EQ(OnlineLobbyScreen::SpawnModeLabel("random"), Loc::T("mode.spawn_random"));
    EXPECT_EQ(OnlineLobbyScreen::SpawnModeLabel("map"), Loc::T("mode.spawn_map"));
    EXPECT_EQ(OnlineLobbyScreen::SpawnModeLabel(""), Loc::T("mode.spawn_map"));
}

TEST_F(LobbyScreenTest, TypedEntriesAreCutAndTheCodeIsUpperCase) {
    Screen().SetEntryValue(Kind::InviteCode, "ab12-cd34-ef5");
    // The limit is 12 characters and the hyphens count towards it, so a code typed with separators
    // can lose its end.
    EXPECT_EQ(Screen().Code(), "AB12-CD34-EF") << "a 13th character is cut off";
    Screen().SetEntryValue(Kind::JoinPassword, std::string(33, 'p'));
    EXPECT_EQ(Screen().JoinPassword(), std::string(32, 'p'));
    Screen().SetEntryValue(Kind::CreatePassword, "Secret pass");
    EXPECT_EQ(Screen().CreatePassword(), "Secret pass") << "passwords keep their case";
    // The limit of 32 counts characters, not bytes. The 31 letters and one Hangul syllable take 34
    // bytes in UTF-8 and are kept; the second syllable would be the 33rd character.
    Screen().SetEntryValue(Kind::CreatePassword, std::string(31, 'k') + "한국");
    EXPECT_EQ(Screen().CreatePassword(), std::string(31, 'k') + "한") << "a cut keeps whole characters";
    Screen().SetEntryValue(Kind::InviteCode, "çode");
    EXPECT_EQ(Screen().Code(), "ÇODE") << "upper-cased beyond ASCII";
    // No value empties the entry rather than leaving the earlier code in place.
    Screen().SetEntryValue(Kind::InviteCode, std::nullopt);
    EXPECT_EQ(Screen().Code(), "");
    // SetCode() stores the text as it is, without the upper-casing that a typed entry goes
    // through.
    Screen().SetCode("kept as-is");
    EXPECT_EQ(Screen().Code(), "kept as-is");
}

TEST_F(LobbyScreenTest, JoinNormalisesTheCodeOrAsksForIt) {
    // Hyphen and space are dropped and the letters raised before sending, which leaves the eight
    // characters AB12CD34.
    Screen().SetEntryValue(Kind::InviteCode, "ab12-cd 34");
    Screen().SetEntryValue(Kind::JoinPassword, "door");
    Screen().TryJoin();
    ASSERT_EQ(Sent("/api/v1/rooms/join"), 1u);
    const std::string body = Server.LastRequest("/api/v1/rooms/join")->Body;
    EXPECT_NE(body.find(R"("code":"AB12CD34")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("password":"door")"), std::string::npos) << body;
    EXPECT_EQ(Screen().JoinPassword(), "") << "the password is not kept after a try";

    // Goes back to the lobby after the first join, so that the second try starts from the lobby's
    // own state.
    Lobby->BackToLobby(std::nullopt);
    // Without the hyphen this is AB12CD3, one character short of a full code.
    Screen().SetEntryValue(Kind::InviteCode, "ab12-cd3");
    Screen().TryJoin();
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("ui.b.lobby.code_needed"));
    EXPECT_EQ(Sent("/api/v1/rooms/join"), 1u) << "seven units send nothing";
    // The request for focus takes effect when the next frame draws the field.
    Gui();
    EXPECT_EQ(Gui::FocusedField(), "InviteCode") << "the code entry opens";
}

// The cases run in order on one screen, and each starts from the value the one before it left.
// Adding, removing or moving a case changes what the later ones should expect.
TEST_F(LobbyScreenTest, StepsOfTheRulesWrapOrStop) {
    StandardMaps();
    // Selecting this map turns the weather from off (0) to calm (1), the value from which the
    // first case counts: 1, 0, then round to 3.
    Screen().SelectMap("test-storm-reef");
    struct Case {
        int Rule;
        int Step;
        int Times;
        // A function and not a value, because it has to be read after the steps were made.
        std::function<int()> Read;
        int Expected;
        const char* What;
    };
    const Case cases[] = {
        {Weather, -1, 2, [&] { return Screen().Weather(); }, 3, "calm, back past off, gives chaos"},
        {Weather, +1, 1, [&] { return Screen().Weather(); }, 0, "chaos, forward, gives off"},
        {TurnTime, +1, 3, [&] { return Screen().TurnSeconds(); }, 90, "30 forward thrice is 90"},
        {TurnTime, +1, 1, [&] { return Screen().TurnSeconds(); }, 15, "90 forward wraps to 15"},
        {TurnTime, -1, 1, [&] { return Screen().TurnSeconds(); }, 90, "15 back wraps to 90"},
        {AiSeats, -1, 1, [&] { return Screen().AiSeats(); }, 0, "AI seats stop at 0"},
        {AiSeats, +1, 9, [&] { return Screen().AiSeats(); }, 6, "and at 6"},
        {Players, +1, 9, [&] { return Screen().Players(); }, 8, "players stop at the map's maximum"},
        {Players, -1, 9, [&] { return Screen().Players(); }, 2, "and its minimum"},
        {Rounds, +1, 1, [&] { return Screen().Rounds(); }, 3, "one round or three"},
        {Rounds, -1, 1, [&] { return Screen().Rounds(); }, 1, "either way"},
        // Quick taps between two frames step the rule once for each.
        {Rounds, +3, 1, [&] { return Screen().Rounds(); }, 3, "three steps at once flip it thrice"},
        {Rounds, +2, 1, [&] { return Screen().Rounds(); }, 3, "two flip it and back"},
        {TurnTime, +2, 1, [&] { return Screen().TurnSeconds(); }, 20, "90 two forward at once gives 20"},
        {AiSeats, -9, 1, [&] { return Screen().AiSeats(); }, 0, "nine back at once stop at 0"},
    };
    // Times repeats the call, while a Step beyond one makes several steps within one call. Three
    // steps at once from one round go 3, 1, 3, and two from 90 seconds go 15, 20.
    for (const Case& c : cases) {
        for (int i = 0; i < c.Times; ++i) {
            Screen().StepRule(c.Rule, c.Step);
        }
        EXPECT_EQ(c.Read(), c.Expected) << c.What;
    }
}

TEST_F(LobbyScreenTest, OptionsFollowTheMapAndTheRules) {
    EXPECT_FALSE(Screen().BuildOptions().has_value()) << "no map";
    StandardMaps();
    // The two maps need different rulesets: the harbour map takes the classic one and the storm
    // map the disaster one, so the test would notice the ids being mixed up.
    Session->Api->ClassicDrillRulesetId = "classic-rules";
    Session->Api->DisasterRulesetId = "disaster-rules";
    Screen().SelectMap("test-harbour");
    Screen().StepRule(Weather, +1);
    Screen().StepRule(Economy, +1);
    Screen().StepRule(AiSeats, +1);
    Screen().StepRule(AiSeats, +1);
    // Two AI seats were asked for and the map takes four players. With three players one seat is
    // left, so the options hold min(2, 4 - 3) = 1.
    Screen().SetPlayers(3);
    // The options are a copy of the form at this moment. Later steps do not change it, which is
    // why it is built again after the next map is selected.
    std::optional<CreateRoomOptions> o = Screen().BuildOptions();
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->MapVersionId, "11111111-aaaa-4aaa-8aaa-000000000001");
    EXPECT_EQ(o->RulesetId, "classic-rules");
    EXPECT_EQ(o->Weather, "off") << "a map of the first format has no weather";
    EXPECT_EQ(o->MaxPlayers, 3);
    EXPECT_EQ(o->AiSeats, 1) << "AI seats fill at most the seats the map has left";
    EXPECT_EQ(o->Economy, "payroll") << "sent although one round disables its row";
    EXPECT_TRUE(o->AutoStartWhenFull);
    EXPECT_TRUE(o->PublicRoom);
    EXPECT_FALSE(o->Password.has_value());
    EXPECT_FALSE(o->TestArsenal) << "the server allows no test arsenal";
    Screen().SetPlayers(4);
    EXPECT_EQ(Screen().BuildOptions()->AiSeats, 0) << "players at the maximum leave no AI seat";

    Screen().SetRandomSpawns(false);
    // Makes the room private before the password is typed. The map is changed after both, so the
    // checks below also show that a new map keeps the room type, the password and the spawn
    // choice.
    Screen().StepRule(RoomType, +1);
    Screen().SetEntryValue(Kind::CreatePassword, "door");
    ASSERT_TRUE(Screen().SelectMap("test-storm-reef"));
    o = Screen().BuildOptions();
    EXPECT_EQ(o->RulesetId, "disaster-rules");
    EXPECT_EQ(o->Weather, "calm") << "the weather step above was on a map without weather";
    EXPECT_EQ(o->SpawnMode, "map");
    EXPECT_FALSE(o->PublicRoom);
    EXPECT_EQ(o->Password, "door");
    Screen().StepRule(RoomType, +1);
    EXPECT_EQ(Screen().CreatePassword(), "") << "going public drops the typed password";
    Screen().StepRule(RoomType, +1);
    // A private room carries a password even when nothing was typed: an empty text, unlike the
    // public room above, which carries none at all.
    EXPECT_EQ(Screen().BuildOptions()->Password, "") << "and private again starts empty";
}

TEST_F(LobbyScreenTest, AWeatherMapTurnsTheWeatherOnAndALoadingMapIsNotSelected) {
    StandardMaps();
    ASSERT_TRUE(Screen().SelectMap("test-storm-reef"));
    EXPECT_EQ(Screen().Weather(), 1) << "off becomes calm";
    // A refused selection returns false and leaves the earlier one in place, as the slug checked
    // below shows.
    EXPECT_FALSE(Screen().SelectMap("test-far-isles")) << "still loading";
    EXPECT_FALSE(Screen().SelectMap("Test-Storm-Reef")) << "slugs match exactly";
    EXPECT_EQ(Screen().SelectedMap()->Info.Slug, "test-storm-reef");
    // Nine is cut to the map's maximum of eight.
    Screen().SetPlayers(9);
    EXPECT_EQ(Screen().Players(), 8);
    Screen().SetTeams(true, 4);
    EXPECT_EQ(Screen().TeamCount(), 4);
    Screen().SetPlayers(3);
    // The count is judged when the teams are set: with eight players four teams were accepted,
    // with three the same call falls back to two.
    Screen().SetTeams(true, 4);
    EXPECT_EQ(Screen().TeamCount(), 2) << "four teams need four players";
}

TEST_F(LobbyScreenTest, FourTeamsWithThreePlayersCannotBeCreated) {
    StandardMaps();
    ASSERT_TRUE(Screen().SelectMap("test-storm-reef"));
    // Four is the smallest number of players that four teams allow, so one step down is enough to
    // break the rule.
    Screen().SetPlayers(4);
    Screen().SetTeams(true, 4);
    Gui();
    EXPECT_TRUE(Screen().Nav().Enabled(Screen().CreateIndex()));
    Screen().StepRule(Players, -1);
    // The button's state is worked out while the frame is drawn, so Enabled() has to be read after
    // it.
    Gui();
    EXPECT_FALSE(Screen().Nav().Enabled(Screen().CreateIndex()));
    EXPECT_EQ(Screen().TeamCount(), 4) << "the team count stays until it is changed";
    // The first step leaves team mode and the second enters it again, now with two teams, which
    // three players can fill.
    Screen().StepRule(Mode, +1);
    Screen().StepRule(Mode, +1);
    EXPECT_EQ(Screen().TeamCount(), 2) << "toggling team mode resets it";
    Gui();
    EXPECT_TRUE(Screen().Nav().Enabled(Screen().CreateIndex()));
}

TEST_F(LobbyScreenTest, APrivateRoomNeedsAGoodPasswordAndARuleset) {
    StandardMaps();
    ASSERT_TRUE(Screen().SelectMap("test-harbour"));
    Screen().StepRule(RoomType, +1);
    // Three characters are one too few; the four entered further down are accepted.
    Screen().SetEntryValue(Kind::CreatePassword, "abc");
    Width = 844;
    Height = 390;
    Gui();
    ClickAt(UiSkin::Width() / 2 + 30, 110 + 110 + 20);  // the compact form's rules page stepper, back arrow
    // One step back from page 0 wraps to page 4, so there are five pages. Starting away from the
    // first page lets the check below show that TryCreate() turned to it.
    ASSERT_EQ(Screen().CompactRulePage(), 4);
    Screen().TryCreate();
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("online.password_requirements"));
    EXPECT_EQ(Screen().CompactRulePage(), 0) << "the compact form shows the password";
    Screen().SetEntryValue(Kind::CreatePassword, "abcd");
    // The password is checked before the ruleset, so this message can be reached only now that the
    // password is long enough.
    Session->Api->ClassicDrillRulesetId.reset();
    Screen().TryCreate();
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("online.ruleset_unavailable"));
    // Both refusals came before any request. The next try, with a ruleset again, is the first to
    // reach the server.
    EXPECT_EQ(Sent("/api/v1/rooms"), 0u);
    Session->Api->ClassicDrillRulesetId = "classic-rules";
    Screen().TryCreate();
    EXPECT_EQ(Sent("/api/v1/rooms"), 1u);
    // The password goes whatever the server answers, so a further try needs it typed again.
    EXPECT_EQ(Screen().CreatePassword(), "") << "a create request drops the password";
}

TEST_F(LobbyScreenTest, TheRuleRowsAndTheCreateButtonStayInsideTheForm) {
    // Thirteen rows: a private room with its password and the test arsenal allowed.
    StandardMaps();
    Session->Api->AllowTestArsenal = true;
    ASSERT_TRUE(Screen().SelectMap("test-harbour"));
    Screen().StepRule(RoomType, +1);
    Width = 800;
    Height = 450;  // 600 units high
    Gui();
    // The sums below rest on this height. At the smallest scale, 0.75, 450 pixels make exactly 600
    // units, the lowest height that still gets the wide layout and so the tightest fit.
    ASSERT_EQ(UiSkin::Height(), 600.0f);
    const float formBottom = UiSkin::Height() - 70;
    // The form's second column, where the rules are. At 1066.7 units the left side is 586 wide, 52
    // per cent of 578 is 300 after rounding down, and the point lies at 8 + 300 + 40 = 348.
    const float rulesX = 8 + std::floor(0.52f * (std::floor(0.55f * UiSkin::Width()) - 8)) + 40;
    // The form ends at 530 units, so the button is looked for at 466 and an overflowing row at
    // 536.
    EXPECT_TRUE(Covered(rulesX, formBottom - 64)) << "the create button";
    EXPECT_FALSE(Covered(rulesX, formBottom + 6)) << "nothing of the form below its panel";
}

TEST_F(LobbyScreenTest, TheCompactLayoutStartsBelow600) {
    StandardMaps();
    // At the smallest scale a unit is three quarters of a pixel: 449 pixels are 598.7 units, 450 are 600.
    for (int h : {450, 449}) {
        Height = h;
        Width = 800;
        Gui();
        // The point lies on the second tab of the compact layout. In the wide one there is no tab
        // there and the flag stays false. The wide height runs first because the flag, once set by
        // a click, would still be set.
        ClickAt((UiSkin::Width() - 24) / 2 + 16 + 20, 80);
        EXPECT_EQ(Screen().CompactFind(), h < 450) << UiSkin::Height();
    }
}

TEST_F(LobbyScreenTest, PublicRoomPagesWrapAndFollowTheList) {
    Lobby->PublicRoomsAvailable = true;
    for (int i = 0; i < 11; ++i) {
        PublicRoomView room;
        room.RoomId = "p-" + std::to_string(i);
        room.HostNickname = "Host " + std::to_string(i);
        room.PlayerCount = 1;
        room.MaxPlayers = 4;
        Lobby->PublicRooms.push_back(room);
    }
    Gui();
    // Rows per page at 1280 x 720: floor((0.68 x 432 - 42) / 48) = 5, so three pages.
    const float x = std::floor(0.55f * UiSkin::Width()) + 8;
    // At 1280 units the list starts at 712 and is 560 wide, so the back arrow is clicked at x 1042
    // and the forward arrow at 1142.
    const float w = UiSkin::Width() - std::floor(0.55f * UiSkin::Width()) - 16;
    ClickAt(x + w - 230, 218 + 20);
    EXPECT_EQ(Screen().RoomPage(), 2) << "back from the first page";
    ClickAt(x + w - 130, 218 + 20);
    EXPECT_EQ(Screen().RoomPage(), 0) << "forward from the last page";
    // Moves to the second page, which the shortened list no longer has: two rooms fit on one page.
    ClickAt(x + w - 130, 218 + 20);
    Lobby->PublicRooms.resize(2);
    Gui();
    EXPECT_EQ(Screen().RoomPage(), 0) << "clamped when the list shrinks";
    // Below the title row of 40 units each room takes 48. One whole row and 20 units more is
    // inside the second row, the room p-1.
    ClickAt(x + 40, 218 + 40 + 48 + 20);
    ASSERT_EQ(Sent("/api/v1/rooms/p-1/join"), 1u) << "a row joins its room";
}

TEST_F(LobbyScreenTest, OtherPlayersNamesAreShownAsTyped) {
    StandardMaps();
    PublicRoomView room;
    room.RoomId = "p-1";
    room.HostNickname = "<color=#ff0000>Eve</color>";
    // The capital letters differ from the id in the map list on purpose.
    room.MapVersionId = "22222222-BBBB-4bbb-8bbb-000000000002";
    room.Mode = "Teams";
    room.PlayerCount = 3;
    room.MaxPlayers = 8;
    Lobby->PublicRooms = {room};
    EXPECT_EQ(Screen().PublicRoomLine(0),
              LiteralText::Of(room.HostNickname) + " · Storm Reef · " + Loc::T("ui.b.common.teams") + "  3/8")
        << "the map is found ignoring case";
    // An id that no map in the list has. The line then names the map by the first eight characters
    // of the id.
    room.MapVersionId = "99999999-dddd-4ddd-8ddd-000000000009";
    room.Mode = "FreeForAll";
    // The list holds a copy of the room, so the changes above do not reach it until it is assigned
    // again.
    Lobby->PublicRooms = {room};
    EXPECT_NE(Screen().PublicRoomLine(0).find(Loc::F("ui.b.lobby.map_fallback", "99999999")), std::string::npos);
}

TEST_F(LobbyScreenTest, HistoryLines) {
    StandardMaps();
    // Fixes the time zone, so the text does not depend on the machine. 23:30 plus nine hours is
    // 08:30 on the next day, which also checks that the date moves along.
    Time::SetLocalOffsetSeconds(9 * 3600);
    MatchHistoryRow row;
    row.EndedAt =
        std::chrono::sys_days(std::chrono::year{2026} / 3 / 1) + std::chrono::hours(23) + std::chrono::minutes(30);
    row.Outcome = "win";
    row.Placement = 1;
    row.Players = 4;
    row.Mode = "FreeForAll";
    row.RoundLimit = 3;
    row.MapVersionId = "11111111-aaaa-4aaa-8aaa-000000000001";
    row.Points = 0.125;
    EXPECT_EQ(Screen().HistoryLine(row),
              "03-02 08:30  <color=#7CFC7C>" + Loc::T("ui.b.common.win") + "</color> · " + Texts::Place(1) + " · " +
                  Loc::F("ui.b.lobby.history_mode", 4, Loc::T("ui.b.common.ffa_short")) +
                  Loc::T("ui.b.common.three_rounds_tag") + " · Harbour · " + Loc::F("ui.b.common.points", 12))
        << "12.5 points round to even";
    // With no end time the line starts with its two spaces, with no date before them.
    row.EndedAt.reset();
    // An outcome other than a win or a draw is shown as a loss.
    row.Outcome = "abandoned";
    row.Forfeited = true;
    row.RoundLimit = 1;
    // 13.5 points go up to 14, while the 12.5 above went down to 12. Together they tell rounding
    // to even from rounding halves up or down.
    row.Points = 0.135;
    const std::string line = Screen().HistoryLine(row);
    EXPECT_EQ(
        line.rfind("  <color=#ff9a8a>" + Loc::T("ui.b.common.loss") + "</color> (" + Loc::T("hud.forfeit") + ")", 0),
        0u)
        << line;
    EXPECT_EQ(line.find(Loc::T("ui.b.common.three_rounds_tag")), std::string::npos);
    EXPECT_NE(line.find(Loc::F("ui.b.common.points", 14)), std::string::npos);
    // A draw has no colour tags. The bracket after it is the forfeit mark, since that flag is
    // still set from above.
    row.Outcome = "draw";
    EXPECT_NE(Screen().HistoryLine(row).find("  " + Loc::T("ui.b.common.draw") + " ("), std::string::npos);
}

TEST_F(LobbyScreenTest, CancelFirstLeavesTheFieldThenTheLobby) {
    Gui();
    Gui::FocusField("JoinPassword");
    // The field has to be drawn with the focus before the key arrives, otherwise the first Escape
    // would already close the lobby.
    Gui();
    Press(Key::Escape);
    EXPECT_EQ(Gui::FocusedField(), "");
    EXPECT_EQ(Host.Closed, 0);
    Press(Key::Escape);
    EXPECT_EQ(Host.Closed, 1);
}

TEST_F(LobbyScreenTest, TheKeyboardFocusOpensAnEntry) {
    StandardMaps();
    Gui();
    Gui();
    // The invite code's slot follows the create form's button in the focus ring.
    Screen().Nav().SetFocus(Screen().CreateIndex() + 1);
    Press(Key::Return);
    EXPECT_EQ(Gui::FocusedField(), "InviteCode");
    // One more frame, because the button focus and the text field's focus are separate and the
    // ring must not take the field's focus back.
    Gui();
    EXPECT_EQ(Gui::FocusedField(), "InviteCode") << "and keeps it";
}

TEST_F(LobbyScreenTest, ConfirmInAFieldCreatesOrJoins) {
    StandardMaps();
    ASSERT_TRUE(Screen().SelectMap("test-harbour"));
    // The password field belongs to a private room, so the room type is changed before the field
    // is given the focus.
    Screen().StepRule(RoomType, +1);
    Gui();
    Gui::FocusField("CreatePassword");
    Gui();
    Press(Key::Return);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("online.password_requirements")) << "asks to create";
    // The same key in another field gives another message: the focused field decides between
    // creating and joining. Both entries are empty, so each try ends in a message that names it.
    Gui::FocusField("InviteCode");
    Gui();
    Press(Key::Return);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("ui.b.lobby.code_needed")) << "asks to join";
}

TEST_F(LobbyScreenTest, ARunningMatchOffersRejoinWithTheFirstFocus) {
    StandardMaps();
    Lobby->ActiveMatchId = "m-7";
    // The first frame lays out the buttons, among them the one to rejoin; the index and the focus
    // are read after the second.
    Gui();
    Gui();
    ASSERT_GE(Screen().ResumeIndex(), 0);
    EXPECT_EQ(Screen().Nav().Focus(), Screen().ResumeIndex());
    Press(Key::Return);
    ASSERT_EQ(Host.Resumed.size(), 1u);
    EXPECT_EQ(Host.Resumed[0], "m-7");
    Lobby->ActiveMatchId.reset();
    // The first focus is chosen again only after a reset; without it the focus would stay where
    // the key was pressed.
    Screen().ResetFocus();
    Gui();
    Gui();
    EXPECT_EQ(Screen().ResumeIndex(), -1);
    EXPECT_EQ(Screen().Nav().Focus(), Screen().CreateIndex()) << "without one the create button";
}

TEST_F(LobbyScreenTest, OnALowScreenTheRejoinButtonPushesThePublicRoomsDown) {
    Lobby->PublicRoomsAvailable = true;
    for (int i = 0; i < 9; ++i) {
        PublicRoomView room;
        room.RoomId = "p-" + std::to_string(i);
        Lobby->PublicRooms.push_back(room);
    }
    Lobby->ActiveMatchId = "m-7";
    // At scale 0.75 this is 1125.3 x 520 units, below the 600 at which the wide layout starts.
    Width = 844;
    Height = 390;
    Gui();
    ClickAt((UiSkin::Width() - 24) / 2 + 40, 80);
    ASSERT_TRUE(Screen().CompactFind());
    const float w = UiSkin::Width() - 16;
    // The rooms' title row sits below the whole rejoin button (110 + 94 + 48).
    ClickAt(8 + w - 130, 268 + 20);
    EXPECT_EQ(Screen().RoomPage(), 1) << "the next page";
    // The button spans 204 to 252, so 248 is just inside its lower edge. Were the list drawn over
    // it, the click would join a room, which the last check rules out.
    ClickAt(40, 110 + 94 + 44);
    ASSERT_EQ(Host.Resumed.size(), 1u) << "the rejoin button's lower edge is its own";
    EXPECT_EQ(Sent("/api/v1/rooms/p-"), 0u);
}

/// A phone whose on-screen keyboard the test answers.
class KeyboardPhone : public PhoneServices {
public:
    // Stands for the keyboard on the screen. The test writes the typed text and the status, and
    // the lobby reads them when it draws a frame.
    class Keys : public TouchKeyboard {
    public:
        [[nodiscard]] std::string Text() const override { return Typed; }
        [[nodiscard]] Status State() const override { return Now; }
        void Hide() override {}
        std::string Typed;
        Status Now = Status::Visible;
    };

    void Vibrate(int) override {}
    void Share(std::string_view, std::string_view) override {}
    // False means not stored, which agrees with LoadSecret() finding nothing.
    bool StoreSecret(std::string_view, std::string_view) override { return false; }
    [[nodiscard]] std::optional<std::string> LoadSecret(std::string_view) override { return std::nullopt; }
    void DeleteSecret(std::string_view) override {}
    bool InstallPackage(std::string_view) override { return false; }
    [[nodiscard]] bool TouchKeyboardSupported() const override { return true; }
    [[nodiscard]] std::unique_ptr<TouchKeyboard> OpenKeyboard(const TouchKeyboardRequest& request) override {
        // The request is kept, so the test can see which limit, placeholder and secrecy the entry
        // asked for.
        Requests.push_back(request);
        auto keys = std::make_unique<Keys>();
        // The caller owns the keyboard and this pointer only watches it. It is good until the
        // screen lets the keyboard go, so a test should not use it after the frame that handles
        // Done or Canceled.
        Open = keys.get();
        return keys;
    }

    std::vector<TouchKeyboardRequest> Requests;
    Keys* Open = nullptr;
};

TEST_F(LobbyScreenTest, OnAPhoneTheEntriesOpenTheTouchKeyboard) {
    KeyboardPhone phone;
    Platform::SetKind(PlatformKind::Android);
    Platform::SetPhone(&phone);
    ASSERT_TRUE(OnlineLobbyScreen::PopupTextInput());
    Gui();
    const float x = std::floor(0.55f * UiSkin::Width()) + 8;
    // At 1280 units the entries start at 712, so the click falls at 742, 120, in the invite code.
    ClickAt(x + 30, 60 + 60);
    ASSERT_EQ(phone.Requests.size(), 1u);
    EXPECT_EQ(phone.Requests[0].Placeholder, Loc::T("online.input_invite"));
    EXPECT_EQ(phone.Requests[0].CharacterLimit, 12);
    EXPECT_FALSE(phone.Requests[0].Secure);
    EXPECT_FALSE(phone.Requests[0].AutoCorrect);
    phone.Open->Typed = "ab12cd34";
    // The text is there but the status is still Visible, so a frame must not take it over yet.
    Gui();
    EXPECT_EQ(Screen().Code(), "") << "nothing while it is open";
    phone.Open->Now = TouchKeyboard::Status::Done;
    Gui();
    EXPECT_EQ(Screen().Code(), "AB12CD34");

    // The two entries share what the join button leaves: (1280 - 712 - 8 - 150) / 2 = 205 each.
    // The second starts at 712 + 18 + 205 = 935 and is clicked at 965.
    const float fw = (UiSkin::Width() - x - 8 - 150) / 2;
    ClickAt(x + 18 + fw + 30, 60 + 60);
    ASSERT_EQ(phone.Requests.size(), 2u);
    EXPECT_TRUE(phone.Requests[1].Secure) << "the join password";
    EXPECT_EQ(phone.Requests[1].CharacterLimit, 32);
    phone.Open->Typed = "secret";
    phone.Open->Now = TouchKeyboard::Status::Canceled;
    Gui();
    EXPECT_EQ(Screen().JoinPassword(), "") << "a cancelled keyboard stores nothing";
    // The phone is a local object, so the platform has to let go of it before the test returns.
    Platform::SetPhone(nullptr);
}

TEST_F(LobbyScreenTest, OnTheWebTheEntriesOpenThePagesPrompt) {
    test::FakeWebPage page;
    Platform::SetKind(PlatformKind::Web);
    Platform::SetPage(&page);
    ASSERT_TRUE(OnlineLobbyScreen::PopupTextInput());
    Gui();
    const float x = std::floor(0.55f * UiSkin::Width()) + 8;
    ClickAt(x + 30, 60 + 60);
    ASSERT_EQ(page.Prompts.size(), 1u);
    EXPECT_EQ(page.Prompts[0].Title, Loc::T("online.input_invite"));
    EXPECT_EQ(page.Prompts[0].Value, "");
    EXPECT_EQ(page.Prompts[0].Limit, 12);
    EXPECT_FALSE(page.Prompts[0].Secure);
    EXPECT_EQ(page.Prompts[0].Ok, Loc::T("online.input_ok"));
    EXPECT_EQ(page.Prompts[0].Cancel, Loc::T("hud.cancel"));
    // The answer reaches the lobby through a callback and is stored at once. Unlike the phone's
    // keyboard, which is asked in each frame, it needs no Gui() before the check.
    page.Answer("ab12cd34");
    EXPECT_EQ(Screen().Code(), "AB12CD34") << "stored as typed in the game's own field";
    ClickAt(x + 30, 60 + 60);
    ASSERT_EQ(page.Prompts.size(), 2u);
    EXPECT_EQ(page.Prompts[1].Value, "AB12CD34") << "the prompt starts with the stored code";

    const float fw = (UiSkin::Width() - x - 8 - 150) / 2;
    ClickAt(x + 18 + fw + 30, 60 + 60);
    ASSERT_EQ(page.Prompts.size(), 3u);
    EXPECT_TRUE(page.Prompts[2].Secure) << "the join password";
    EXPECT_EQ(page.Prompts[2].Limit, 32);
    // No value is how the page reports a cancelled prompt, as opposed to an empty text.
    page.Answer(std::nullopt);
    EXPECT_EQ(Screen().JoinPassword(), "") << "a cancelled prompt stores nothing";

    // An answer that comes after its lobby has gone reaches nothing, not even a lobby opened in its place (the
    // sanitizers' run catches a call into the freed one).
    ClickAt(x + 18 + fw + 30, 60 + 60);
    // A copy of the callback made while the prompt is open, so that it can be called after the
    // lobby is gone.
    const PageTextAnswer late = page.Answer;
    // The old screen is destroyed before the new one is made, so the new one may even get the same
    // address. The callback must therefore know its own lobby by more than a pointer.
    LobbyScreen.reset();
    LobbyScreen = std::make_unique<OnlineLobbyScreen>(Host, Lobby);
    late("door");
    EXPECT_EQ(Screen().JoinPassword(), "");
    // The page is local too and must be released before it goes out of scope.
    Platform::SetPage(nullptr);
}

}  // namespace
}  // namespace tarvik

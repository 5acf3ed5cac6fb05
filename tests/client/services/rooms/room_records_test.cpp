/*
 * Checks how JSON answers about rooms become client records, and how the client builds and vets
 * what it sends to open a room. The reading tests pass literal text through JsonView::Parse into
 * RoomView::From or a RoomApi reader, then compare fields, so that odd input shows either the
 * fallback taken or the FormatError text. The writing tests compare the exact text of
 * CreateRoomOptions::ToJson, and SameAs is judged by what reaches that text. Password rules run
 * over a table of cases. No server or fixture takes part, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "client/net/json_view.h"
#include "client/services/online/rooms/create_room_options.h"
#include "client/services/online/rooms/room_api.h"
#include "client/services/online/rooms/room_password_rules.h"
#include "client/services/online/rooms/room_view.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

// Turns the outcome of a read into a string that can be compared: the FormatError's text, or ""
// when nothing was thrown. A read that wrongly succeeds therefore shows up as a mismatch with the
// expected message. Exceptions of other types are not caught here and fail the test on their own.
std::string FormatFailure(const std::function<void()>& read) {
    try {
        read();
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}

TEST(RoomViewTest, ACreateAnswerAndABareRoomReadTheSameRoom) {
    // The host id is spelled "U-Ann" here and "u-ann" in the seat, so the checks below also show
    // that HostUserId keeps the spelling it was sent with.
    const std::string room =
        R"({"roomId":"r-1","status":"waiting","hostUserId":"U-Ann","mapVersionId":"v-1","rulesetId":"rs",)"
        R"("roundLimit":3,"mode":"Teams","maxPlayers":4,"teamCount":2,"matchId":"m-9","chatSeq":9007199254740993,)"
        R"("options":{"weather":"chaos","testArsenal":true,"autoStartWhenFull":true,"publicRoom":true,)"
        R"("turnSeconds":"45","spawnMode":"random"},)"
        R"("seats":[{"seat":1,"userId":"u-ann","nickname":"Ann","ready":true,"team":1,"isHost":true,)"
        R"("rankCode":"gold","showcaseMedal":"m","showcaseMedalTier":2,"careerLevel":7}]})";
    // The first answer wraps the room in a "room" member with an invite code and seat beside it,
    // the second is the bare room. Both must pass the same checks.
    for (const std::string& answer : {R"({"room":)" + room + R"(,"inviteCode":"ABCD2345","seat":1})", room}) {
        const RoomView r = RoomView::From(JsonView::Parse(answer));
        EXPECT_EQ(r.RoomId, "r-1");
        EXPECT_TRUE(r.Waiting());
        EXPECT_TRUE(r.Teams());
        EXPECT_EQ(r.HostUserId, "U-Ann");
        EXPECT_EQ(r.MapVersionId, "v-1");
        EXPECT_EQ(r.RoundLimit, 3);
        EXPECT_EQ(r.MaxPlayers, 4);
        EXPECT_EQ(r.TeamCount, 2);
        EXPECT_EQ(r.Weather, "chaos");
        EXPECT_TRUE(r.TestArsenal);
        EXPECT_TRUE(r.AutoStartWhenFull);
        EXPECT_TRUE(r.PublicRoom);
        // The answer holds the text "45"; a number inside a string is still read as an integer.
        EXPECT_EQ(r.TurnSeconds, 45);
        EXPECT_EQ(r.SpawnMode, "random");
        EXPECT_EQ(r.MatchId, "m-9");
        // This is 2^53 + 1, which a double cannot hold: a detour through floating point would give
        // 9007199254740992.
        EXPECT_EQ(r.ChatSeq, 9007199254740993);
        // Stops the test before Seats[0] is touched if the list came back empty.
        ASSERT_EQ(r.Seats.size(), 1u);
        const RoomSeatView& s = r.Seats[0];
        EXPECT_EQ(s.Seat, 1);
        EXPECT_EQ(s.Nickname, "Ann");
        EXPECT_TRUE(s.Ready);
        EXPECT_EQ(s.Team, 1);
        EXPECT_TRUE(s.IsHost);
        EXPECT_EQ(s.RankCode, "gold");
        EXPECT_EQ(s.ShowcaseMedal, "m");
        EXPECT_EQ(s.ShowcaseMedalTier, 2);
        EXPECT_EQ(s.CareerLevel, 7);
        // One ready seat is enough although maxPlayers is 4, so AllReady looks at the seats listed
        // and not at the room's capacity.
        EXPECT_TRUE(r.AllReady());
    }
}

TEST(RoomViewTest, MissingAndMistypedMembersTakeTheirFallBacks) {
    // Settings beside "options" instead of inside belong to no room this client knows.
    const RoomView r = RoomView::From(JsonView::Parse(
        R"({"roomId":42,"status":null,"roundLimit":2.5,"maxPlayers":"x","weather":"chaos","spawnMode":"random",)"
        R"("turnSeconds":60,"publicRoom":true,"testArsenal":true,"autoStartWhenFull":true,)"
        R"("seats":[{},7,{"ready":"true","team":null,"seat":4294967301}]})"));
    // A number where text is expected is taken as its digits, whereas the null status on the next
    // line counts as missing.
    EXPECT_EQ(r.RoomId, "42");
    EXPECT_EQ(r.Status, "waiting");
    // The 2.5 is not cut down to 2; a number that is not whole gives way to the fallback 1.
    EXPECT_EQ(r.RoundLimit, 1);
    EXPECT_EQ(r.MaxPlayers, 2);
    EXPECT_EQ(r.Mode, "FreeForAll");
    EXPECT_FALSE(r.HostUserId.has_value());
    EXPECT_EQ(r.Weather, "off");
    EXPECT_EQ(r.SpawnMode, "map");
    EXPECT_EQ(r.TurnSeconds, 0);
    EXPECT_FALSE(r.PublicRoom);
    EXPECT_FALSE(r.TestArsenal);
    EXPECT_FALSE(r.AutoStartWhenFull);
    EXPECT_FALSE(r.MatchId.has_value());
    // The empty object and even the bare 7 still count as seats, so positions in the list match
    // the answer. All three then carry the fallbacks checked in the loop.
    ASSERT_EQ(r.Seats.size(), 3u);
    for (const RoomSeatView& s : r.Seats) {
        EXPECT_EQ(s.Team, -1);
        EXPECT_EQ(s.CareerLevel, 1);
        EXPECT_EQ(s.RankCode, "trainee");
        EXPECT_EQ(s.Nickname, "");
        EXPECT_EQ(s.ShowcaseMedal, "");
        // The third seat sends the text "true", which does not pass for the boolean, unlike
        // numbers in strings.
        EXPECT_FALSE(s.Ready);
        EXPECT_FALSE(s.UserId.has_value());
    }
    // 4294967301 is 2^32 + 5, which leaves 5 once the upper bits are dropped.
    EXPECT_EQ(r.Seats[2].Seat, 5) << "integers keep their low 32 bits";
    EXPECT_FALSE(r.AllReady());
}

TEST(RoomViewTest, ARoomWithoutIdOrSeatArrayIsIncomplete) {
    // Covers an empty id, a missing id, seats that are no array, and text that is no JSON object.
    // Callers get one message for all of them. In the wrapped answer the "seats" beside "room" do
    // not help, because once "room" is an object the members are looked up inside it.
    for (const char* answer : {R"({"roomId":"","seats":[]})", R"({"roomId":"r","seats":{}})", R"({"seats":[]})",
                               R"({"room":{"roomId":"r"},"seats":[]})", "", "not json", "[]"}) {
        EXPECT_EQ(FormatFailure([&] { (void)RoomView::From(JsonView::Parse(answer)); }), "Incomplete room view")
            << answer;
    }
    // A "room" member that is no object leaves the answer itself as the room.
    EXPECT_EQ(RoomView::From(JsonView::Parse(R"({"room":"r-2","roomId":"r-1","seats":[]})")).RoomId, "r-1");
    // An empty seat array is a complete room, unlike a missing one. AllReady must still be false
    // for it, although a plain "every seat is ready" test would be true on an empty list.
    const RoomView empty = RoomView::From(JsonView::Parse(R"({"roomId":"r","seats":[]})"));
    EXPECT_TRUE(empty.Seats.empty());
    EXPECT_FALSE(empty.AllReady());
}

TEST(RoomViewTest, SeatOfComparesUserIdsIgnoringCaseAndMatchesAbsentIds) {
    const RoomView r = RoomView::From(JsonView::Parse(
        R"({"roomId":"r","seats":[{"seat":0,"userId":"u-bob"},{"seat":1},{"seat":2,"userId":"U-ÄNN"},{"seat":3}]})"));
    // The stored id is "U-ÄNN", so ignoring case has to cover letters outside ASCII too. The
    // pointer is asserted first because the next line dereferences it.
    ASSERT_NE(r.SeatOf(std::string("u-änn")), nullptr);
    EXPECT_EQ(r.SeatOf(std::string("u-änn"))->Seat, 2);
    // Seats 1 and 3 both lack a user id, and the first in list order is returned. An absent id
    // thus finds an open seat.
    ASSERT_NE(r.SeatOf(std::nullopt), nullptr);
    EXPECT_EQ(r.SeatOf(std::nullopt)->Seat, 1);
    EXPECT_EQ(r.SeatOf(std::string("u-carl")), nullptr);
    // An empty id is a value and does not match the seats whose id is absent.
    EXPECT_EQ(r.SeatOf(std::string("")), nullptr);
}

TEST(RoomAnswersTest, ListsHistoryActiveStateAndMatchIdReadLeniently) {
    // The room list is strict about its container: without a "rooms" array it throws, where the
    // history further down just comes back empty.
    EXPECT_EQ(FormatFailure([] { (void)RoomApi::PublicRoomsFrom(JsonView::Parse(R"({"items":[]})")); }),
              "Incomplete room list");
    EXPECT_EQ(FormatFailure([] { (void)RoomApi::PublicRoomsFrom(JsonView::Parse("")); }), "Incomplete room list");
    const std::vector<PublicRoomView> rooms = RoomApi::PublicRoomsFrom(JsonView::Parse(
        R"({"rooms":[{"roomId":"r-1","mapVersionId":"v","hostNickname":"Ann","mode":"Teams","playerCount":"3",)"
        R"("maxPlayers":4,"teamCount":2},null]})"));
    // The null entry is kept as a row of fallbacks and not dropped.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].RoomId, "r-1");
    EXPECT_EQ(rooms[0].HostNickname, "Ann");
    EXPECT_EQ(rooms[0].Mode, "Teams");
    EXPECT_EQ(rooms[0].PlayerCount, 3);
    EXPECT_EQ(rooms[0].MaxPlayers, 4);
    EXPECT_EQ(rooms[0].TeamCount, 2);
    EXPECT_FALSE(rooms[1].RoomId.has_value());
    EXPECT_EQ(rooms[1].Mode, "FreeForAll");
    // The fallback here is 0, whereas RoomView falls back to 2 for the same member.
    EXPECT_EQ(rooms[1].MaxPlayers, 0);

    // A history under another name, or text that is no JSON, reads as no matches played.
    EXPECT_TRUE(RoomApi::HistoryFrom(JsonView::Parse(R"({"items":[{}]})")).empty());
    EXPECT_TRUE(RoomApi::HistoryFrom(JsonView::Parse("garbage")).empty());
    const std::vector<MatchHistoryRow> rows = RoomApi::HistoryFrom(JsonView::Parse(
        R"({"matches":[{"matchId":"m-1","mode":"Teams","roundLimit":3,"players":4,"seat":2,"placement":1,)"
        R"("points":"2.5","outcome":"win","forfeited":true},{"points":7}]})"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MatchId, "m-1");
    EXPECT_EQ(rows[0].Mode, "Teams");
    EXPECT_EQ(rows[0].RoundLimit, 3);
    EXPECT_EQ(rows[0].Players, 4);
    EXPECT_EQ(rows[0].Seat, 2);
    EXPECT_EQ(rows[0].Placement, 1);
    EXPECT_DOUBLE_EQ(rows[0].Points, 2.5);
    EXPECT_EQ(rows[0].Outcome, "win");
    EXPECT_TRUE(rows[0].Forfeited);
    EXPECT_FALSE(rows[0].EndedAt.has_value());
    EXPECT_EQ(rows[1].RoundLimit, 1);
    EXPECT_DOUBLE_EQ(rows[1].Points, 7.0);
    EXPECT_FALSE(rows[1].Outcome.has_value());

    // The id inside "user" is looked at first, but an empty one counts as absent, so the top-level
    // "r-2" is used.
    const ActiveState fromTop =
        RoomApi::ActiveFrom(JsonView::Parse(R"({"user":{"activeRoomId":""},"activeRoomId":"r-2"})"));
    EXPECT_EQ(fromTop.RoomId, "r-2");
    EXPECT_FALSE(fromTop.MatchId.has_value());
    // With "user" being text and no object, both ids come from the top level, and the number 5
    // becomes "5".
    const ActiveState notAnObject =
        RoomApi::ActiveFrom(JsonView::Parse(R"({"user":"u","activeMatchId":"m-3","activeRoomId":5})"));
    EXPECT_EQ(notAnObject.RoomId, "5");
    EXPECT_EQ(notAnObject.MatchId, "m-3");
    // When both places hold a usable id, the one inside "user" wins.
    const ActiveState nested =
        RoomApi::ActiveFrom(JsonView::Parse(R"({"user":{"activeMatchId":"m-1"},"activeMatchId":"m-2"})"));
    EXPECT_EQ(nested.MatchId, "m-1");
    const ActiveState none = RoomApi::ActiveFrom(JsonView::Parse(""));
    EXPECT_FALSE(none.RoomId.has_value());
    EXPECT_FALSE(none.MatchId.has_value());

    EXPECT_EQ(RoomApi::MatchIdFrom(JsonView::Parse(R"({"matchId":"m-1"})")), "m-1");
    // An empty, null or missing match id throws, since a caller could do nothing with such an
    // answer.
    for (const char* answer : {R"({"matchId":""})", R"({"matchId":null})", R"({"id":"m"})", ""}) {
        EXPECT_EQ(FormatFailure([&] { (void)RoomApi::MatchIdFrom(JsonView::Parse(answer)); }), "Missing match id");
    }

    // The last argument tells whether the answer belongs to a create. With false the code is
    // ignored even though the answer has one.
    const RoomEntry joined = RoomApi::EntryFrom(
        JsonView::Parse(R"({"room":{"roomId":"r","seats":[]},"inviteCode":"ABCD2345","seat":"3"})"), false);
    EXPECT_FALSE(joined.InviteCode.has_value()) << "only a create takes the invite code";
    EXPECT_EQ(joined.Seat, 3);
    // The code is taken from beside the room, not from inside it, and a missing seat reads as 0.
    const RoomEntry created = RoomApi::EntryFrom(
        JsonView::Parse(R"({"room":{"roomId":"r","seats":[],"inviteCode":"NOPE"},"inviteCode":"ABCD2345"})"), true);
    EXPECT_EQ(created.InviteCode, "ABCD2345");
    EXPECT_EQ(created.Seat, 0);
}

TEST(RoomAnswersTest, TimesWithoutAnOffsetAreUtcAndUnreadableOnesAbsent) {
    // The first two rows name the same instant: 06:30 at +09:00 is 21:30 UTC on the day before.
    // Were the first read as local time, this would pass only on machines set to UTC.
    const std::vector<MatchHistoryRow> rows = RoomApi::HistoryFrom(
        JsonView::Parse(R"({"matches":[{"endedAt":"2026-12-28T21:30:00"},{"endedAt":"2026-12-29T06:30:00+09:00"},)"
                        R"({"endedAt":"yesterday"},{"endedAt":""}]})"));
    ASSERT_EQ(rows.size(), 4u);
    const UtcTime expected = UtcFromMillis(1798493400000);  // 2026-12-28 21:30 UTC
    EXPECT_EQ(rows[0].EndedAt, expected);
    EXPECT_EQ(rows[1].EndedAt, expected);
    EXPECT_FALSE(rows[2].EndedAt.has_value());
    EXPECT_FALSE(rows[3].EndedAt.has_value());
    const RoomView r =
        RoomView::From(JsonView::Parse(R"({"roomId":"r","seats":[],"inviteExpiresAt":"2026-12-28T21:30:00Z"})"));
    EXPECT_EQ(r.InviteExpiresAt, expected);
}

TEST(CreateRoomOptionsTest, TheBodyWritesItsMembersInOrderAndOnlyThoseThatApply) {
    // These members appear in both bodies below with the same values, whatever the options say.
    // The comparison is on whole text, so their order and place after "weather" count as well.
    const std::string flags = R"("supportsLandslideFlow":true,"supportsThreeCellShells":true,"supportsFireTrail":true,)"
                              R"("supportsDeepCavity":true,"supportsMoleBurrow":true,"supportsDisasterBalance":true,)"
                              R"("supportsShieldShell":true,"supportsProjectileWind":true,)";
    CreateRoomOptions plain;
    // Zero turn seconds leave "turnSeconds" out of the body, while an absent weather is still
    // written, as null.
    plain.TurnSeconds = 0;
    plain.Weather = std::nullopt;
    EXPECT_EQ(plain.ToJson(), R"({"mapVersionId":null,"rulesetId":null,"roundLimit":1,"mode":"FreeForAll",)"
                              R"("maxPlayers":2,"weather":null,)" +
                                  flags + R"("publicRoom":false,"password":"","spawnMode":"random"})");

    CreateRoomOptions full;
    // The quotes inside the id must come out escaped, or the body would not be valid JSON.
    full.MapVersionId = "v-\"1\"";
    full.RulesetId = "rs";
    full.RoundLimit = 3;
    full.Teams = true;
    full.MaxPlayers = 4;
    full.TeamCount = 2;
    full.Weather = "calm";
    full.TestArsenal = true;
    full.PublicRoom = true;
    // The room is public, so the expected body has no "password" member even though one is set.
    // The plain body above is private and writes its empty password.
    full.Password = "secret";
    full.AutoStartWhenFull = true;
    full.TurnSeconds = 45;
    full.SpawnMode = "map";
    full.Economy = "payroll";
    full.Mutators = true;
    full.AiSeats = 1;
    EXPECT_EQ(full.ToJson(), R"({"mapVersionId":"v-\"1\"","rulesetId":"rs","roundLimit":3,"mode":"Teams",)"
                             R"("maxPlayers":4,"teamCount":2,"weather":"calm",)" +
                                 flags +
                                 R"("testArsenal":true,"publicRoom":true,"autoStartWhenFull":true,"turnSeconds":45,)"
                                 R"("spawnMode":"map","economy":"payroll","mutators":true,"aiSeats":1})");

    CreateRoomOptions privateRoom;
    privateRoom.Password = "pa ss";
    privateRoom.Economy = "Payroll";
    EXPECT_NE(privateRoom.ToJson().find(R"("password":"pa ss")"), std::string::npos);
    EXPECT_EQ(privateRoom.ToJson().find("economy"), std::string::npos) << "only \"payroll\" exactly is sent";
}

TEST(CreateRoomOptionsTest, SameAsComparesTheBodiesOnly) {
    CreateRoomOptions a;
    CreateRoomOptions b;
    EXPECT_FALSE(a.SameAs(nullptr));
    EXPECT_TRUE(a.SameAs(&b));
    b.TeamCount = 5;  // not written without team mode
    // An economy other than "payroll" is not written either, so both bodies are still equal.
    b.Economy = "other";
    EXPECT_TRUE(a.SameAs(&b));
    // Team mode changes "mode" and brings the team count of 5 into the body, so the two now
    // differ.
    b.Teams = true;
    EXPECT_FALSE(a.SameAs(&b));
    CreateRoomOptions c;
    c.Password = "abcd";
    EXPECT_FALSE(a.SameAs(&c));
}

TEST(RoomPasswordRulesTest, LengthEndsAndControlCharacters) {
    struct Case {
        // Optional, so that "no password given" can be tested apart from an empty one.
        std::optional<std::string> Password;
        bool Valid;
    };
    // Lengths 4 and 32 are the inclusive limits, counted in UTF-16 units and not in bytes: each
    // emoji counts as 2. Spaces are refused at the ends but allowed inside. The literals with hex
    // escapes are split because "c" and "d" are hex digits and would otherwise be read as part of
    // the escape.
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {"", false},
        {"abc", false},
        {"abcd", true},
        {std::string(32, 'x'), true},
        {std::string(33, 'x'), false},
        {" abcd", false},
        {"abcd ", false},
        {"ab\tcd", false},
        {"ab\x7F"
         "cd",
         false},
        {"ab\xC2\x85"
         "cd",
         false},  // U+0085
        {"ab cd", true},
        {"비밀번호", true},                          // 4 units in 12 bytes
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},  // two emoji: 4 units
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomPasswordRules::Valid(c.Password), c.Valid) << c.Password.value_or("<none>");
    }
}

}  // namespace
}  // namespace tarvik

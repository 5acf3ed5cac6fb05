/*
 * Pairs seed documents with the RoomApi reader for each kind of record and hands them to the
 * mutation test macro. The readers run directly on parsed text, with no server or client involved.
 * Each seed list mixes well-formed records with ones that have wrong types or absent members, so
 * mutation starts from both.
 */
#include "client/net/json_view.h"
#include "client/services/online/rooms/room_api.h"
#include "core/contracts/errors.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

JsonView Parse(std::string_view text) {
    return JsonView::Parse(std::optional<std::string_view>(text));
}

// The second seed lacks the room wrapper and mistypes its members. Its numbers sit just past
// common limits: 4294967301 is 2^32 + 5 and would become 5 if cut to 32 bits, and 9007199254740993
// is 2^53 + 1, which a double cannot hold exactly.
std::vector<std::string> RoomSeeds() {
    return {
        R"({"room":{"roomId":"r-1","status":"waiting","hostUserId":"u-ann","mapVersionId":"v","rulesetId":"rs",)"
        R"("roundLimit":3,"mode":"Teams","maxPlayers":4,"teamCount":2,"inviteExpiresAt":"2026-12-29T03:00:00Z",)"
        R"("matchId":null,"chatSeq":12,"options":{"weather":"calm","testArsenal":true,"autoStartWhenFull":false,)"
        R"("publicRoom":true,"turnSeconds":30,"spawnMode":"map"},"seats":[{"seat":0,"userId":"u-ann",)"
        R"("nickname":"Ann","ready":true,"team":1,"isHost":true,"rankCode":"gold","showcaseMedal":"m",)"
        R"("showcaseMedalTier":2,"careerLevel":7},{"seat":1}]},"inviteCode":"ABCD2345","seat":0})",
        R"({"roomId":4294967301,"seats":[7,null,{"team":"2"}],"options":null,"chatSeq":"9007199254740993"})",
    };
}

std::vector<std::string> ListSeeds() {
    return {
        R"({"rooms":[{"roomId":"p","mapVersionId":"v","hostNickname":"Cy","mode":"FreeForAll","playerCount":1,)"
        R"("maxPlayers":2,"teamCount":0},{"roomId":9,"mode":"Teams","playerCount":"3"}]})",
        R"({"rooms":[]})",
    };
}

// Times vary in form: seven fractional digits with an offset, where 21:00 at +09:00 is 12:00 UTC,
// then a space instead of the T and no offset. Points come as the string "1.5e0" and as a plain
// number.
std::vector<std::string> HistorySeeds() {
    return {
        R"({"matches":[{"matchId":"m","endedAt":"2026-12-28T21:00:00.1234567+09:00","mode":"Teams","roundLimit":3,)"
        R"("mapVersionId":"v","players":4,"seat":1,"placement":2,"points":"1.5e0","outcome":"win","forfeited":false}]})",
        R"({"matches":[{"endedAt":"2026-12-28 21:00:00","points":2.5},{}]})",
    };
}

// The first seed has an empty activeMatchId inside user and a filled one outside it; the second
// uses matchId and a numeric room id.
std::vector<std::string> MeSeeds() {
    return {
        R"({"user":{"id":"u","activeRoomId":"r","activeMatchId":""},"activeMatchId":"m"})",
        R"({"activeRoomId":12,"matchId":"m-2"})",
    };
}

// The last case wraps its seed vector in parentheses because the preprocessor would otherwise
// split the macro argument at the comma between the braces.
TARVIK_MUTATION_TEST(RoomEntry, FormatError, RoomSeeds(),
                     [](std::string_view text) { (void)RoomApi::EntryFrom(Parse(text), true); })
TARVIK_MUTATION_TEST(PublicRooms, FormatError, ListSeeds(),
                     [](std::string_view text) { (void)RoomApi::PublicRoomsFrom(Parse(text)); })
TARVIK_MUTATION_TEST(MatchHistory, std::nullptr_t, HistorySeeds(),
                     [](std::string_view text) { (void)RoomApi::HistoryFrom(Parse(text)); })
TARVIK_MUTATION_TEST(ActiveState, std::nullptr_t, MeSeeds(),
                     [](std::string_view text) { (void)RoomApi::ActiveFrom(Parse(text)); })
TARVIK_MUTATION_TEST(StartedMatch, FormatError, (std::vector<std::string>{R"({"matchId":"m-1"})", R"({"matchId":7})"}),
                     [](std::string_view text) { (void)RoomApi::MatchIdFrom(Parse(text)); })

}  // namespace
}  // namespace tarvik

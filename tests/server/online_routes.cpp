/*
 * Runs the lobby side of an in-memory game server for tests: rooms, invites, chat, mutes, reports,
 * match history and the bots that act as opponents. A request passes through Signed, which
 * resolves the account, and then a handler reads or changes the shared OnlineServerState and
 * answers with JSON. Handlers that change seats or room status call RefreshActivity afterwards,
 * because the accounts carry a derived copy of where they are. Timed work goes through Later and
 * is run by a periodic tick, which also watches for rooms the bots should join. OnlineStandIn
 * gives tests their handle on the state and takes the server's state mutex to use it.
 */
#include "server/online_routes.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <regex>

#include "client/match/maps/map_catalog.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "core/contracts/chat_text.h"
#include "core/contracts/chat_vocabulary.h"
#include "core/json/json_writer.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "server/game_routes.h"
#include "server/online_internal.h"
#include "server/test_server.h"

namespace tarvik::test {

namespace online {

// Formats a time as UTC with milliseconds. The whole seconds go through gmtime_r and the remainder
// is appended by hand, since strftime has no field for milliseconds: 1500 ms after the epoch gives
// 1970-01-01T00:00:01.500Z.
std::string Iso(Clock::time_point time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis % 1000));
    return std::string(text) + fraction;
}

// Ids are repeatable for a given Seed and order of calls. The mask keeps the tail at exactly four
// hex digits, so two different counters cannot give the same id. With Seed 0, the first room id is
// "room-" + "1" + "79b1", that is, room-179b1.
std::string NewId(OnlineServerState& state, std::string_view prefix) {
    ++state.Counter;
    char tail[16];
    std::snprintf(tail, sizeof tail, "%04llx",
                  static_cast<unsigned long long>((state.Counter * 2654435761ULL + state.Seed) & 0xffff));
    return std::string(prefix) + "-" + std::to_string(state.Counter) + tail;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 0x7f.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// User and map version ids are compared without regard to ASCII case. Room and match ids are map
// keys instead and have to match exactly.
bool SameId(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Lower(std::string(a)) == Lower(std::string(b));
}

// Null has two causes here: a refused CSRF check or no account for the request. A caller that must
// answer them differently, as Signed does, has to test CsrfRefused itself first.
StandInAccount* Caller(OnlineServerState& state, const ServerRequest& request) {
    const RequestCaller caller = CallerOf(*state.Game, request);
    return caller.CsrfRefused ? nullptr : caller.Account;
}

// Accounts is keyed by token, so finding one by user id takes a walk over the map. The pointer
// refers to the entry inside the map.
StandInAccount* AccountById(OnlineServerState& state, std::string_view userId) {
    for (auto& [token, account] : state.Game->Accounts) {
        if (SameId(account.UserId, userId)) {
            return &account;
        }
    }
    return nullptr;
}

// The writer's object is deliberately left open: details is already encoded JSON, so it is spliced
// in as text and the closing brace is added last. A details value of {"max":200} ends the body
// with ,"details":{"max":200}}.
ServerResponse Refuse(int status, std::string_view code, std::optional<std::string> details) {
    JsonWriter w;
    w.BeginObject().Prop("code", code).Prop("requestId", "stand-in");
    std::string body = w.ToString();
    if (details.has_value()) {
        body += ",\"details\":" + *details;
    }
    return ServerResponse::Json(status, body + "}");
}

// Besides returning nothing for a body it cannot use, this records a complaint with the method and
// path, so a test can see which malformed request the client sent. The caller picks the refusal
// code.
std::optional<JsonView> JsonBodyOf(OnlineServerState& state, const ServerRequest& request) {
    const std::optional<std::string> type = request.Header("Content-Type");
    // A prefix match, so a header with parameters such as "application/json; charset=utf-8" is
    // accepted too.
    if (!type.has_value() || type->rfind("application/json", 0) != 0) {
        state.Game->Complaints.push_back(request.Method + " " + request.Path + ": content type " +
                                         type.value_or("none"));
        return std::nullopt;
    }
    const JsonView body = request.Json();
    if (!body.IsObject()) {
        state.Game->Complaints.push_back(request.Method + " " + request.Path +
                                         ": body is not an object: " + request.Body);
        return std::nullopt;
    }
    return body;
}

// The member's view of a room. It carries neither the invite code nor the password; RoomAnswer
// adds the code separately when it is given one.
std::string RoomJson(OnlineServerState& state, const StandInRoom& room) {
    JsonWriter w;
    w.BeginObject().Prop("roomId", room.RoomId).Prop("status", room.Status).Prop("hostUserId", room.HostUserId);
    w.Prop("mapVersionId", room.MapVersionId).Prop("rulesetId", room.RulesetId).Prop("roundLimit", room.RoundLimit);
    w.Prop("mode", room.Mode).Prop("maxPlayers", room.MaxPlayers).Prop("teamCount", room.TeamCount);
    w.Name("options").BeginObject().Prop("weather", room.Weather).Prop("testArsenal", room.TestArsenal);
    w.Prop("autoStartWhenFull", room.AutoStartWhenFull).Prop("publicRoom", room.PublicRoom);
    w.Prop("turnSeconds", room.TurnSeconds).Prop("spawnMode", room.SpawnMode).Prop("economy", room.Economy);
    w.Prop("mutators", room.Mutators).Prop("aiSeats", room.AiSeats).EndObject();
    // A room has no match id until it starts, and the client is told so with a JSON null rather
    // than an empty string.
    if (room.MatchId.empty()) {
        w.Name("matchId").Null();
    } else {
        w.Prop("matchId", room.MatchId);
    }
    // Uses find rather than the index operator so that describing a room does not create a chat
    // for it. A room without a chat reports sequence 0.
    auto chat = state.Chats.find("room/" + room.RoomId);
    w.Prop("chatSeq", chat == state.Chats.end() ? int64_t{0} : chat->second.HeadSeq);
    w.Name("seats").BeginArray();
    for (const StandInSeat& seat : room.Seats) {
        w.BeginObject().Prop("seat", seat.Seat).Prop("userId", seat.UserId).Prop("nickname", seat.Nickname);
        w.Prop("ready", seat.Ready).Prop("team", seat.Team).Prop("isHost", SameId(seat.UserId, room.HostUserId));
        w.Prop("rankCode", seat.Bot ? "corporal" : "trainee").Prop("careerLevel", seat.Bot ? 3 : 1).EndObject();
    }
    w.EndArray().EndObject();
    return w.ToString();
}

// Rebuilds each account's active room and match from the rooms. Everything is cleared first, so
// someone who left a seat, or whose match ended, does not keep an old value. Call it after a
// change to seats, room status or match status.
void RefreshActivity(OnlineServerState& state) {
    for (auto& [token, account] : state.Game->Accounts) {
        account.ActiveRoomId.reset();
        account.ActiveMatchId.reset();
    }
    for (auto& [id, room] : state.Rooms) {
        if (room.Status == "closed") {
            continue;
        }
        const StandInMatch* match = state.MatchOf(id);
        for (const StandInSeat& seat : room.Seats) {
            StandInAccount* account = AccountById(state, seat.UserId);
            if (account == nullptr) {
                continue;
            }
            // A waiting room counts as the active room. Once the room has moved on, the match
            // takes its place, and only while that match is active; a finished match leaves both
            // fields empty.
            if (room.Status == "waiting") {
                account->ActiveRoomId = room.RoomId;
            } else if (match != nullptr && match->Status == "active") {
                account->ActiveMatchId = match->MatchId;
            }
        }
    }
}

// Queues work for RunDeferred, which the tick calls every 0.1 seconds, so the delay is a minimum.
// The due time comes from state.Now(), so a test that supplies its own clock also controls when
// the work runs.
void Later(OnlineServerState& state, double seconds, std::function<void(OnlineServerState&)> work) {
    const auto due = state.Now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    state.Deferred.emplace_back(due, std::move(work));
}

namespace {

// The alphabet has 32 symbols: I, O, 0 and 1 are left out, which avoids characters that are easily
// mixed up when a code is read or typed.
constexpr std::string_view InviteAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::string_view BotTeamNote = "봇 팀 메모";
// The limit applies to the distinct ids in a mute list. The refusal in the mutes route spells out
// 200 in its details text, so the two have to change together.
constexpr int32_t MaxMutes = 200;
// Counted with ChatText::ScalarCount, not in bytes, so a note in Korean gets the same length as
// one in English.
constexpr int32_t MaxNoteLength = 500;

using State = std::shared_ptr<OnlineServerState>;
using Handler = std::function<ServerResponse(OnlineServerState&, StandInAccount&, const ServerRequest&)>;

// Wraps a handler so that it runs with a resolved account. The CSRF case is tested first because
// Caller returns null for it as well, and it would otherwise be answered as 401. The returned
// route holds a shared pointer, which keeps the state alive as long as the route exists.
RouteHandler Signed(const State& state, Handler handler) {
    return [state, handler = std::move(handler)](const ServerRequest& request) {
        if (CallerOf(*state->Game, request).CsrfRefused) {
            return CsrfRefusal();
        }
        StandInAccount* account = Caller(*state, request);
        if (account == nullptr) {
            return Refuse(401, "UNAUTHENTICATED");
        }
        return handler(*state, *account, request);
    };
}

// Wraps RoomJson in an answer. The seat and invite code fields appear only when passed: joins add
// the seat, creation adds both, and plain reads and updates add neither.
ServerResponse RoomAnswer(OnlineServerState& state, const StandInRoom& room, std::optional<int32_t> seat = {},
                          std::optional<std::string> inviteCode = {}) {
    std::string body = "{\"room\":" + RoomJson(state, room);
    if (inviteCode.has_value()) {
        body += ",\"inviteCode\":\"" + *inviteCode + "\"";
    }
    if (seat.has_value()) {
        body += ",\"seat\":" + std::to_string(*seat);
    }
    return ServerResponse::Json(200, body + "}");
}

// Codes are derived from Counter and Seed, so a run can be repeated. Counter is shared with NewId
// and moves on for each attempt, so a collision leads to a different candidate. Closed rooms stay
// in Rooms and still count as holders of their code.
std::string NewInviteCode(OnlineServerState& state) {
    while (true) {
        ++state.Counter;
        uint64_t mixed = (static_cast<uint64_t>(state.Counter) + state.Seed) * 0x9E3779B97F4A7C15ULL;
        std::string code;
        for (int i = 0; i < 8; ++i) {
            mixed ^= mixed >> 29;
            mixed *= 0xBF58476D1CE4E5B9ULL;
            // With 32 symbols, the remainder uses the low five bits of the mixed value. The shift
            // and multiply before it stir the value again for each of the eight characters.
            code += InviteAlphabet[static_cast<std::size_t>(mixed % InviteAlphabet.size())];
        }
        const bool taken = std::any_of(state.Rooms.begin(), state.Rooms.end(),
                                       [&](const auto& entry) { return entry.second.InviteCode == code; });
        if (!taken) {
            return code;
        }
    }
}

// The map can seat that many players. A map whose bytes are no map (a test's placeholder) takes any room; its
// match cannot start.
bool FitsMap(const StandInMap& map, int32_t players) {
    MatchConfig config;
    // The try covers reading the bytes alone. When they parse, MinPlayers and MaxPlayers follow
    // from the map now held in the config, and the range includes both ends.
    try {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(map.Bytes.data()), map.Bytes.size());
        config.Map = CanonicalMapReader::FromBytes(bytes);
    } catch (const std::exception&) {
        return true;
    }
    return players >= config.MinPlayers() && players <= config.MaxPlayers();
}

bool ValidPassword(const std::string& password) {
    // The length is tested first, and a count of at least 4 means the string is not empty, so
    // front() and back() can be read. Spaces inside the password are allowed, but not at either
    // end.
    const int32_t units = ChatText::ScalarCount(password);
    if (units < 4 || units > 32 || password.front() == ' ' || password.back() == ' ') {
        return false;
    }
    return std::none_of(password.begin(), password.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses ASCII control characters and DEL. Bytes from 0x80 up pass, so passwords in other
        // scripts are accepted.
        return byte < 0x20 || byte == 0x7f;
    });
}

// The pointer refers into room.Seats. Sit appends to and sorts that vector and Leave erases from
// it, so look the seat up again after either call.
StandInSeat* SeatOfUser(StandInRoom& room, std::string_view userId) {
    for (StandInSeat& seat : room.Seats) {
        if (SameId(seat.UserId, userId)) {
            return &seat;
        }
    }
    return nullptr;
}

// The lowest free seat number and, in teams, the team with the fewest members (lowest first).
StandInSeat NextSeat(const StandInRoom& room) {
    StandInSeat seat;
    // Searches upward from the default seat number, so a number freed by Leave is used again
    // before a higher one is handed out.
    while (std::any_of(room.Seats.begin(), room.Seats.end(),
                       [&](const StandInSeat& taken) { return taken.Seat == seat.Seat; })) {
        ++seat.Seat;
    }
    if (room.Mode == "Teams" && room.TeamCount > 0) {
        int best = 0;
        long fewest = -1;
        for (int team = 0; team < room.TeamCount; ++team) {
            const long members = std::count_if(room.Seats.begin(), room.Seats.end(),
                                               [team](const StandInSeat& taken) { return taken.Team == team; });
            // The strict comparison makes the lowest team win a tie. With two teams holding 2 and
            // 1 members, the newcomer gets team 1; with 1 and 1, team 0.
            if (fewest < 0 || members < fewest) {
                fewest = members;
                best = team;
            }
        }
        seat.Team = best;
    }
    return seat;
}

// Looks at the seat count alone and does not wait for ready marks. A failure to start becomes a
// complaint instead of an error, so the join that filled the room still gets its normal answer.
void StartIfFull(OnlineServerState& state, StandInRoom& room) {
    if (room.Status == "waiting" && room.AutoStartWhenFull &&
        static_cast<int32_t>(room.Seats.size()) >= room.MaxPlayers) {
        try {
            StartMatch(state, room);
        } catch (const std::exception& error) {
            state.Game->Complaints.push_back("room " + room.RoomId + " could not start: " + error.what());
        }
    }
}

// Seats the account in the room; the refusal when it cannot sit there.
std::optional<ServerResponse> Sit(OnlineServerState& state, StandInRoom& room, const StandInAccount& account,
                                  bool bot) {
    // Someone already seated here succeeds at once, before the status and capacity checks. A
    // repeated join therefore works even when the room is full or already playing.
    if (SeatOfUser(room, account.UserId) != nullptr) {
        return std::nullopt;
    }
    // One account can hold a single live seat. RoomOfUser ignores rooms whose match is over, so an
    // old seat does not block a new join.
    if (StandInRoom* other = state.RoomOfUser(account.UserId); other != nullptr && other != &room) {
        return Refuse(409, "ALREADY_IN_ROOM");
    }
    if (room.Status != "waiting") {
        return Refuse(409, "ROOM_NOT_WAITING");
    }
    if (static_cast<int32_t>(room.Seats.size()) >= room.MaxPlayers) {
        return Refuse(409, "ROOM_FULL");
    }
    StandInSeat seat = NextSeat(room);
    seat.UserId = account.UserId;
    seat.Nickname = account.Nickname;
    seat.Bot = bot;
    // Bots are ready from the moment they sit down, since nobody would send the ready request for
    // them. A person starts as not ready.
    seat.Ready = bot;
    room.Seats.push_back(seat);
    // NextSeat may have filled a gap: with seats 0 and 2 taken, the new seat 1 is appended last.
    // Sorting restores seat order, which Leave relies on when it picks the first entry as the new
    // host.
    std::sort(room.Seats.begin(), room.Seats.end(),
              [](const StandInSeat& a, const StandInSeat& b) { return a.Seat < b.Seat; });
    return std::nullopt;
}

// Shared by both join routes. Activity is refreshed and the answer built after StartIfFull, so
// both already show the match if this player's arrival started it.
ServerResponse JoinAnswer(OnlineServerState& state, StandInRoom& room, const StandInAccount& account) {
    if (std::optional<ServerResponse> refused = Sit(state, room, account, false)) {
        return *refused;
    }
    // Sit returned no refusal, so the account is certain to have a seat here and the lookup cannot
    // be null.
    const int32_t seat = SeatOfUser(room, account.UserId)->Seat;
    StartIfFull(state, room);
    RefreshActivity(state);
    return RoomAnswer(state, room, seat);
}

// Closed rooms remain in Rooms, so they are filtered here and look to the routes as if they did
// not exist.
StandInRoom* FindRoom(OnlineServerState& state, const std::string& id) {
    auto found = state.Rooms.find(id);
    return found == state.Rooms.end() || found->second.Status == "closed" ? nullptr : &found->second;
}

// Takes the user out and settles what becomes of the room. Bots do not keep a room open: once the
// last person has gone, the remaining seats are cleared and the room closes. The room is marked
// closed, not erased, so references to it stay valid.
void Leave(OnlineServerState& state, StandInRoom& room, std::string_view userId) {
    room.Seats.erase(std::remove_if(room.Seats.begin(), room.Seats.end(),
                                    [&](const StandInSeat& seat) { return SameId(seat.UserId, userId); }),
                     room.Seats.end());
    const bool humansLeft =
        std::any_of(room.Seats.begin(), room.Seats.end(), [](const StandInSeat& seat) { return !seat.Bot; });
    if (!humansLeft) {
        room.Seats.clear();
        room.Status = "closed";
    } else if (SameId(room.HostUserId, userId)) {
        // The host role passes to the first entry, which is the lowest seat number because Sit
        // keeps the vector sorted.
        room.HostUserId = room.Seats.front().UserId;
    }
    RefreshActivity(state);
}

// Registers the room routes and the match history. A room that the caller may not see is answered
// with the same 404 as one that does not exist.
void AddRoomRoutes(TestServer& server, const State& state) {
    server.Route("GET", "/api/v1/rooms", Signed(state, [](OnlineServerState& s, StandInAccount&, const ServerRequest&) {
                     JsonWriter w;
                     w.BeginObject().Name("rooms").BeginArray();
                     for (const auto& [id, room] : s.Rooms) {
                         // The lobby list shows public rooms still waiting for players. Private
                         // rooms are reached through their invite code instead.
                         if (room.Status != "waiting" || !room.PublicRoom) {
                             continue;
                         }
                         const StandInAccount* host = AccountById(s, room.HostUserId);
                         w.BeginObject().Prop("roomId", id).Prop("mapVersionId", room.MapVersionId);
                         w.Prop("hostNickname", host != nullptr ? host->Nickname : std::string());
                         w.Prop("mode", room.Mode).Prop("playerCount", static_cast<int32_t>(room.Seats.size()));
                         w.Prop("maxPlayers", room.MaxPlayers).Prop("teamCount", room.TeamCount).EndObject();
                     }
                     w.EndArray().EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
    server.Route(
        "POST", "/api/v1/rooms", Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
            const std::optional<JsonView> body = JsonBodyOf(s, r);
            if (!body.has_value()) {
                return Refuse(400, "BAD_REQUEST");
            }
            // A missing key is noted as a complaint, but the room is still created; it just cannot
            // be replayed later.
            const std::string key = r.Header("Idempotency-Key").value_or("");
            if (key.empty()) {
                s.Game->Complaints.push_back("room create without Idempotency-Key");
            }
            for (auto& [id, room] : s.Rooms) {
                // A retry with the same key and body gets the stored answer instead of a second
                // room. This has to come before the checks below, because the first attempt
                // already seated the host and the retry would otherwise be refused as
                // ALREADY_IN_ROOM. The same key with a different body is a conflict.
                if (!key.empty() && room.CreateKey == key && SameId(room.HostUserId, a.UserId)) {
                    return room.CreateBody == r.Body ? ServerResponse::Json(200, room.CreateAnswer)
                                                     : Refuse(409, "KEY_REUSED");
                }
            }
            const JsonView& b = *body;
            StandInRoom room;
            room.MapVersionId = b["mapVersionId"].Str("");
            room.RulesetId = b["rulesetId"].Str("");
            room.RoundLimit = static_cast<int32_t>(b["roundLimit"].Long(1));
            room.Mode = b["mode"].Str("FreeForAll");
            room.MaxPlayers = static_cast<int32_t>(b["maxPlayers"].Long(2));
            // Outside team mode the count is forced to 0, whatever the body says, and NextSeat and
            // the team route both treat that as having no teams.
            room.TeamCount = room.Mode == "Teams" ? static_cast<int32_t>(b["teamCount"].Long(2)) : 0;
            room.Weather = b["weather"].Str("off");
            room.TestArsenal = b["testArsenal"].Bool(false);
            room.PublicRoom = b["publicRoom"].Bool(false);
            room.Password = b["password"].Str("");
            room.AutoStartWhenFull = b["autoStartWhenFull"].Bool(false);
            room.TurnSeconds = static_cast<int32_t>(b["turnSeconds"].Long(0));
            room.SpawnMode = b["spawnMode"].Str("random");
            room.Economy = b["economy"].Str("flat");
            room.Mutators = b["mutators"].Bool(false);
            room.AiSeats = static_cast<int32_t>(b["aiSeats"].Long(0));
            // The map is looked up before the other options are judged, so an unknown version
            // gives 404 even when the rest of the request is invalid as well.
            auto map = std::find_if(s.Game->Maps.begin(), s.Game->Maps.end(), [&](const StandInMap& published) {
                return SameId(published.VersionId, room.MapVersionId);
            });
            if (map == s.Game->Maps.end()) {
                return Refuse(404, "MAP_VERSION_NOT_RELEASED");
            }
            if (!FitsMap(*map, room.MaxPlayers)) {
                return Refuse(400, "ROOM_OPTIONS_INVALID");
            }
            // A team game needs at least two teams and no more teams than players: 4 players allow
            // 2 to 4 teams.
            const bool teamsFit = room.Mode != "Teams" || (room.TeamCount >= 2 && room.TeamCount <= room.MaxPlayers);
            if (room.RulesetId.empty() || room.MaxPlayers < 2 || room.MaxPlayers > 8 || room.RoundLimit < 1 ||
                room.RoundLimit > 5 || !teamsFit || (room.Mode != "Teams" && room.Mode != "FreeForAll")) {
                return Refuse(400, "ROOM_OPTIONS_INVALID");
            }
            // For a public room the mere presence of the field is refused. A private room may omit
            // the password or leave it empty, and its invite code is then enough to get in.
            if (room.PublicRoom && b.Has("password")) {
                return Refuse(400, "ROOM_PASSWORD_NOT_ALLOWED");
            }
            if (!room.PublicRoom && !room.Password.empty() && !ValidPassword(room.Password)) {
                return Refuse(400, "ROOM_PASSWORD_REQUIRED");
            }
            if (s.RoomOfUser(a.UserId) != nullptr) {
                return Refuse(409, "ALREADY_IN_ROOM");
            }
            // Ids are drawn after the last refusal, so a rejected request does not advance Counter
            // or shift the ids of later rooms.
            room.RoomId = NewId(s, "room");
            room.InviteCode = NewInviteCode(s);
            room.HostUserId = a.UserId;
            // Needs Mode and TeamCount to be filled in already, since they decide whether the host
            // is given a team.
            StandInSeat host = NextSeat(room);
            host.UserId = a.UserId;
            host.Nickname = a.Nickname;
            room.Seats.push_back(host);
            room.CreateKey = key;
            room.CreateBody = r.Body;
            // std::move is only a cast, so RoomId is still intact when it is read as the key; the
            // contents move in the assignment that follows. After this line, use stored and not
            // room.
            StandInRoom& stored = s.Rooms[room.RoomId] = std::move(room);
            ServerResponse answer = RoomAnswer(s, stored, host.Seat, stored.InviteCode);
            // Keeps the exact body for replays. A retry therefore sees the room as it was at
            // creation, even if others have joined since.
            stored.CreateAnswer = answer.Body;
            RefreshActivity(s);
            return answer;
        }));
    server.Route("POST", "/api/v1/rooms/join",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBodyOf(s, r);
                     if (!body.has_value()) {
                         return Refuse(400, "BAD_REQUEST");
                     }
                     const std::string code = (*body)["code"].Str("");
                     for (auto& [id, room] : s.Rooms) {
                         // Codes are unique across rooms, so the first match is the right one. A
                         // room that is already playing is not skipped here; Sit refuses a
                         // newcomer to it with ROOM_NOT_WAITING.
                         if (room.InviteCode != code || room.Status == "closed") {
                             continue;
                         }
                         // A member who is already seated does not need the password again, so a
                         // client can rejoin with the code alone.
                         if (!room.Password.empty() && SeatOfUser(room, a.UserId) == nullptr) {
                             const std::optional<std::string> given = (*body)["password"].Str(std::nullopt);
                             // An absent password is an empty optional, which never equals a
                             // string, so leaving the field out is refused in the same way as a
                             // wrong value.
                             if (given != room.Password) {
                                 return Refuse(403, "ROOM_PASSWORD_INVALID");
                             }
                         }
                         return JoinAnswer(s, room, a);
                     }
                     return Refuse(404, "INVITE_NOT_FOUND");
                 }));
    server.Route("POST", "/api/v1/rooms/{id}/join",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     // Joining by id is meant for public rooms. For a private one the caller must
                     // already hold a seat, and others get the answer for a room that does not
                     // exist.
                     if (room == nullptr || (!room->PublicRoom && SeatOfUser(*room, a.UserId) == nullptr)) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     return JoinAnswer(s, *room, a);
                 }));
    server.Route("GET", "/api/v1/rooms/{id}",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     if (room == nullptr || SeatOfUser(*room, a.UserId) == nullptr) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     return RoomAnswer(s, *room);
                 }));
    server.Route("PUT", "/api/v1/rooms/{id}/ready",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     StandInSeat* seat = room != nullptr ? SeatOfUser(*room, a.UserId) : nullptr;
                     // The body is read before the seat is checked, so a malformed request is
                     // recorded as a complaint even when the answer turns out to be 404.
                     const std::optional<JsonView> body = JsonBodyOf(s, r);
                     if (seat == nullptr) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     // A missing value has to be caught here, because Bool(false) below would
                     // quietly read it as not ready.
                     if (!body.has_value() || !(*body)["ready"].Raw()) {
                         return Refuse(400, "BAD_REQUEST");
                     }
                     if (room->Status != "waiting") {
                         return Refuse(409, "ROOM_NOT_WAITING");
                     }
                     seat->Ready = (*body)["ready"].Bool(false);
                     return RoomAnswer(s, *room);
                 }));
    server.Route("PUT", "/api/v1/rooms/{id}/team",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     StandInSeat* seat = room != nullptr ? SeatOfUser(*room, a.UserId) : nullptr;
                     const std::optional<JsonView> body = JsonBodyOf(s, r);
                     if (seat == nullptr) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     // An unusable body or a missing team becomes -1, which the range check
                     // refuses. With a TeamCount of 2 the valid values are 0 and 1, and the check
                     // is done on 64 bits before the value is narrowed.
                     const int64_t team = body.has_value() ? (*body)["team"].Long(-1) : -1;
                     if (room->Mode != "Teams" || team < 0 || team >= room->TeamCount) {
                         return Refuse(400, "ROOM_OPTIONS_INVALID");
                     }
                     if (room->Status != "waiting") {
                         return Refuse(409, "ROOM_NOT_WAITING");
                     }
                     seat->Team = static_cast<int32_t>(team);
                     return RoomAnswer(s, *room);
                 }));
    server.Route("POST", "/api/v1/rooms/{id}/leave",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     if (room == nullptr || SeatOfUser(*room, a.UserId) == nullptr) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     const StandInMatch* match = s.MatchOf(room->RoomId);
                     // Leaving is blocked only while the match is active. Before the start and
                     // after the end, the seat can be given up.
                     if (match != nullptr && match->Status == "active") {
                         return Refuse(409, "ROOM_PLAYING");
                     }
                     Leave(s, *room, a.UserId);
                     return ServerResponse::Empty(204);
                 }));
    server.Route("POST", "/api/v1/rooms/{id}/start",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     StandInRoom* room = FindRoom(s, r.Params.at("id"));
                     if (room == nullptr || SeatOfUser(*room, a.UserId) == nullptr) {
                         return Refuse(404, "ROOM_NOT_FOUND");
                     }
                     // A second start, from the host or another member, returns the existing match
                     // id. This sits before the host check so that a member can also learn the id
                     // this way.
                     if (room->Status != "waiting") {
                         return room->MatchId.empty()
                                    ? Refuse(409, "ROOM_NOT_WAITING")
                                    : ServerResponse::Json(200, "{\"matchId\":\"" + room->MatchId + "\"}");
                     }
                     if (!SameId(room->HostUserId, a.UserId)) {
                         return Refuse(403, "HOST_ONLY");
                     }
                     if (room->Seats.size() < 2) {
                         return Refuse(409, "NOT_ENOUGH_PLAYERS");
                     }
                     // The host's own seat is included, so the host must be ready as well.
                     if (!std::all_of(room->Seats.begin(), room->Seats.end(),
                                      [](const StandInSeat& seat) { return seat.Ready; })) {
                         return Refuse(409, "NOT_READY");
                     }
                     // Each team needs at least one member. The mode test in the loop condition
                     // skips the check entirely for a free-for-all.
                     for (int team = 0; room->Mode == "Teams" && team < room->TeamCount; ++team) {
                         if (std::none_of(room->Seats.begin(), room->Seats.end(),
                                          [team](const StandInSeat& seat) { return seat.Team == team; })) {
                             return Refuse(409, "TEAM_EMPTY");
                         }
                     }
                     StartMatch(s, *room);
                     return ServerResponse::Json(200, "{\"matchId\":\"" + room->MatchId + "\"}");
                 }));
    server.Route("GET", "/api/v1/me/matches",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     // atol gives 0 for text that is not a number, and the clamp turns that into
                     // 1. A missing limit means 10, and 500 becomes 50.
                     const long limit = std::clamp(std::atol(r.QueryParam("limit").value_or("10").c_str()), 1L, 50L);
                     JsonWriter w;
                     w.BeginObject().Name("matches").BeginArray();
                     long written = 0;
                     // Walks from the newest match back. The limit counts entries written, so
                     // active matches and those of other players do not use it up.
                     for (auto id = s.MatchOrder.rbegin(); id != s.MatchOrder.rend() && written < limit; ++id) {
                         const StandInMatch& match = s.Matches.at(*id);
                         auto seat = std::find_if(match.Seats.begin(), match.Seats.end(),
                                                  [&](const auto& m) { return SameId(m.UserId, a.UserId); });
                         if (match.Status != "ended" || seat == match.Seats.end()) {
                             continue;
                         }
                         const JsonView result = JsonView::Parse(match.FinalJson);
                         // The result's placements and outcomes are indexed by seat number, not by
                         // position in the list being built.
                         const auto index = static_cast<int>(seat->Seat);
                         w.BeginObject().Prop("matchId", match.MatchId).Prop("endedAt", result["endedAt"].Str(""));
                         w.Prop("mode", match.Mode).Prop("roundLimit", match.RoundLimit);
                         w.Prop("mapVersionId", match.MapVersionId);
                         w.Prop("players", static_cast<int32_t>(match.Seats.size())).Prop("seat", seat->Seat);
                         w.Prop("placement", result["placements"][index].Long(0));
                         w.Prop("points", match.Set->Points(seat->Seat));
                         w.Prop("outcome", result["outcomes"][index].Str("loss"));
                         w.Prop("forfeited", seat->Forfeited).EndObject();
                         ++written;
                     }
                     w.EndArray().EndObject();
                     return ServerResponse::Json(200, w.ToString());
                 }));
}

// Room and match chats share one map and are told apart by this prefix. BotsOf and PostChat cut it
// off again by its length, 5 for "room/" and 6 for "match/", so changing the text means changing
// those too.
std::string ScopeKey(bool room, const std::string& id) {
    return std::string(room ? "room/" : "match/") + id;
}

// The scope's member check: the team of the caller (-1 for none), or none when not a member.
std::optional<int32_t> MemberTeam(OnlineServerState& state, bool room, const std::string& id,
                                  const StandInAccount& account) {
    if (room) {
        // Searches Rooms directly and not through FindRoom, so a closed room that still has seats
        // passes and ChatSend can answer CHAT_CLOSED. Rooms have no team channel, hence the fixed
        // -1.
        auto found = state.Rooms.find(id);
        if (found == state.Rooms.end() || SeatOfUser(found->second, account.UserId) == nullptr) {
            return std::nullopt;
        }
        return -1;
    }
    auto found = state.Matches.find(id);
    if (found == state.Matches.end()) {
        return std::nullopt;
    }
    const StandInMatch& match = found->second;
    if (std::none_of(match.Seats.begin(), match.Seats.end(),
                     [&](const StandInMatchSeat& seat) { return SameId(seat.UserId, account.UserId); })) {
        return std::nullopt;
    }
    return match.Mode == "Teams" ? TeamOfUser(match, account.UserId) : -1;
}

// Team lines are stored with a team of 0 or higher, so a caller with -1 sees none of them.
bool Visible(const StandInChatLine& line, int32_t team) {
    return line.Channel != "team" || line.Team == team;
}

// Returns one page of the lines this caller may see. headSeq counts hidden team lines as well, so
// gaps in the sequence numbers a player receives are normal.
ServerResponse ChatHistory(OnlineServerState& s, bool room, const StandInAccount& a, const ServerRequest& r) {
    const std::string id = r.Params.at("id");
    const std::optional<int32_t> team = MemberTeam(s, room, id, a);
    if (!team.has_value()) {
        return Refuse(404, room ? "ROOM_NOT_FOUND" : "MATCH_NOT_FOUND");
    }
    const long limit = std::clamp(std::atol(r.QueryParam("limit").value_or("50").c_str()), 1L, 100L);
    const std::optional<std::string> afterText = r.QueryParam("after");
    const StandInChat& chat = s.Chats[ScopeKey(room, id)];
    std::vector<const StandInChatLine*> lines;
    for (const StandInChatLine& line : chat.Lines) {
        if (Visible(line, *team) && (!afterText.has_value() || line.Seq > std::atoll(afterText->c_str()))) {
            lines.push_back(&line);
        }
    }
    // Computed after filtering, so lines of another team never make hasMore true. With 120 visible
    // lines and a limit of 50, no cursor gives 71 to 120, while after=10 gives 11 to 60.
    bool hasMore = static_cast<long>(lines.size()) > limit;
    if (hasMore) {
        // The newest page without "after"; the oldest page after the cursor.
        if (afterText.has_value()) {
            lines.resize(static_cast<std::size_t>(limit));
        } else {
            lines.erase(lines.begin(), lines.end() - limit);
        }
    }
    std::string body = "{\"scope\":\"" + std::string(room ? "room" : "match") + "\",\"scopeId\":\"" + id +
                       "\",\"headSeq\":" + std::to_string(chat.HeadSeq) +
                       ",\"hasMore\":" + (hasMore ? "true" : "false") + ",\"messages\":[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        body += (i > 0 ? "," : "") + ChatLineJson(*lines[i]);
    }
    return ServerResponse::Json(200, body + "]}");
}

// Replaces each masked word with one star per character, not per byte, so a Korean word of two
// syllables and six bytes becomes "**". The match is case-sensitive. The masked flag is set on a
// hit and otherwise left as the caller had it.
std::string MaskText(const OnlineServerState& s, std::string text, bool& masked) {
    for (const std::string& word : s.MaskedWords) {
        // The test for an empty word is needed because find reports an empty string at every
        // position, and the loop would not end.
        for (std::size_t at = text.find(word); !word.empty() && at != std::string::npos; at = text.find(word, at)) {
            text.replace(at, word.size(), std::string(static_cast<std::size_t>(ChatText::ScalarCount(word)), '*'));
            masked = true;
        }
    }
    return text;
}

// Takes a message through membership, bans, the replay check, validation and the rate limit, then
// stores it with PostChat. The order matters: a replay returns before the limit is consulted, and
// a refused message leaves no trace in the history or the send times.
ServerResponse ChatSend(OnlineServerState& s, bool room, const StandInAccount& a, const ServerRequest& r) {
    const std::string id = r.Params.at("id");
    const std::optional<int32_t> team = MemberTeam(s, room, id, a);
    if (!team.has_value()) {
        return Refuse(404, room ? "ROOM_NOT_FOUND" : "MATCH_NOT_FOUND");
    }
    const std::optional<JsonView> body = JsonBodyOf(s, r);
    if (!body.has_value()) {
        return Refuse(400, "BAD_REQUEST");
    }
    if (s.ChatDisabled) {
        return Refuse(403, "CHAT_DISABLED");
    }
    if (room && s.Rooms.at(id).Status == "closed") {
        return Refuse(409, "CHAT_CLOSED");
    }
    // The ban entry holds the end time as text. An empty one means no end is known, and the
    // refusal then carries no details.
    if (auto ban = s.ChatBans.find(a.UserId); ban != s.ChatBans.end()) {
        return Refuse(403, "CHAT_BANNED",
                      ban->second.empty() ? std::optional<std::string>{} : "{\"until\":\"" + ban->second + "\"}");
    }
    const std::string scope = ScopeKey(room, id);
    StandInChat& chat = s.Chats[scope];
    const std::string clientMsgId = (*body)["clientMsgId"].Str("");
    // The receipt key joins the user and the client's own message id, so two players using the
    // same id do not get each other's answers. Receipts also belong to one chat, so the id can be
    // used again in another.
    const std::string receiptKey = a.UserId + "|" + clientMsgId;
    if (!clientMsgId.empty()) {
        if (auto sent = chat.Receipts.find(receiptKey); sent != chat.Receipts.end()) {
            return ServerResponse::Json(200, sent->second);
        }
    }
    StandInChatLine line;
    line.ClientMsgId = clientMsgId;
    line.Channel = (*body)["channel"].Str("all");
    // "team" is accepted only when the caller has a team, which rules it out in rooms and in
    // free-for-all matches.
    if (line.Channel != "all" && (line.Channel != "team" || *team < 0)) {
        return Refuse(400, "CHAT_CHANNEL_INVALID");
    }
    line.Team = line.Channel == "team" ? *team : -1;
    line.PresetId = (*body)["presetId"].Str(std::nullopt);
    // A message with a preset id is a quick line and must name a known preset. Normalizing and
    // masking apply to typed text alone.
    if (line.PresetId.has_value()) {
        if (!ChatPresets::IsKnown(*line.PresetId)) {
            return Refuse(400, "CHAT_PRESET_UNKNOWN");
        }
        line.Kind = "quick";
        line.Text = (*body)["text"].Str("");
    } else {
        std::string normalized;
        const ChatTextStatus status = ChatText::Normalize((*body)["text"].Str(""), normalized);
        if (status == ChatTextStatus::Empty) {
            return Refuse(400, "CHAT_TEXT_EMPTY");
        }
        if (status != ChatTextStatus::Ok) {
            return Refuse(400, "CHAT_TEXT_TOO_LONG");
        }
        line.Text = MaskText(s, normalized, line.Masked);
    }
    // The rate limit: a burst per window, and no repeat of the sender's last text within the window.
    const auto now = s.Now();
    // Send times are kept per user and chat, so writing a lot in a room does not limit the same
    // player in a match.
    std::vector<Clock::time_point>& sends = s.ChatSends[a.UserId + "|" + scope];
    const auto window = std::chrono::milliseconds(static_cast<long long>(s.ChatWindowSeconds * 1000.0));
    // Drops the sends that have aged out of the window. What remains is in time order, so the
    // first entry is the next to expire.
    sends.erase(std::remove_if(sends.begin(), sends.end(), [&](Clock::time_point t) { return now - t > window; }),
                sends.end());
    const auto retry = [&](std::string_view reason) {
        // Waits until the oldest send leaves the window, rounded up to whole seconds and at least
        // 1. With a 10 second window and an oldest send 7.2 seconds ago, 2.8 remain and the client
        // is told 3. The list can be empty here only if ChatBurst is 0 or less.
        const auto wait = sends.empty() ? window : window - (now - sends.front());
        const long long seconds = std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(wait).count());
        return Refuse(
            429, "CHAT_RATE_LIMITED",
            "{\"retryAfterSeconds\":" + std::to_string(seconds) + ",\"reason\":\"" + std::string(reason) + "\"}");
    };
    if (static_cast<int32_t>(sends.size()) >= s.ChatBurst) {
        return retry("burst");
    }
    // Looks back to the sender's most recent line and no further, so a different message in
    // between makes a repeat acceptable. Texts are compared after normalizing and masking, the
    // form in which they are stored.
    for (auto it = chat.Lines.rbegin(); it != chat.Lines.rend(); ++it) {
        if (SameId(it->SenderId, a.UserId)) {
            if (line.Kind == "text" && it->Kind == "text" && it->Text == line.Text && !sends.empty()) {
                return retry("duplicate");
            }
            break;
        }
    }
    // Counted once the message has passed every check, so refused attempts do not lengthen the
    // wait.
    sends.push_back(now);
    line.SenderId = a.UserId;
    line.SenderName = a.Nickname;
    const StandInChatLine& stored = PostChat(s, scope, std::move(line));
    JsonWriter w;
    w.BeginObject().Prop("messageId", stored.MessageId).Prop("clientMsgId", stored.ClientMsgId);
    w.Prop("seq", stored.Seq).Prop("channel", stored.Channel).Prop("text", stored.Text);
    w.Prop("masked", stored.Masked).Prop("createdAt", stored.CreatedAt).EndObject();
    if (!clientMsgId.empty()) {
        // Stores the exact answer, so a retry after a lost response gets the same message id and
        // sequence number instead of posting twice.
        chat.Receipts[receiptKey] = w.ToString();
    }
    // The bots only queue their reply here. It is posted from a later tick, so stored is not
    // disturbed and the sender's message always comes first.
    BotsHear(s, scope, stored);
    return ServerResponse::Json(200, w.ToString());
}

std::string UserIdsJson(const std::vector<std::string>& ids) {
    JsonWriter w;
    w.BeginObject().Name("userIds").BeginArray();
    for (const std::string& id : ids) {
        w.Value(id);
    }
    w.EndArray().EndObject();
    return w.ToString();
}

void AddChatRoutes(TestServer& server, const State& state) {
    // Rooms and matches use the same two handlers. The flag is captured by value and selects the
    // scope, and with it the membership check and the refusal code.
    for (const bool room : {true, false}) {
        const std::string path = room ? "/api/v1/rooms/{id}/chat" : "/api/v1/matches/{id}/chat";
        server.Route("GET", path,
                     Signed(state, [room](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                         return ChatHistory(s, room, a, r);
                     }));
        server.Route("POST", path,
                     Signed(state, [room](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                         return ChatSend(s, room, a, r);
                     }));
    }
    server.Route("GET", "/api/v1/me/mutes",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest&) {
                     return ServerResponse::Json(200, UserIdsJson(s.Mutes[a.UserId]));
                 }));
    // Replaces the whole list instead of adding to it. One bad entry, such as an empty id or the
    // caller's own, refuses the request and leaves the stored list as it was.
    server.Route(
        "PUT", "/api/v1/me/mutes", Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
            const std::optional<JsonView> body = JsonBodyOf(s, r);
            if (!body.has_value() || !(*body)["userIds"].IsArray()) {
                return Refuse(400, "CHAT_MUTES_INVALID");
            }
            std::vector<std::string> ids;
            for (const JsonView& id : (*body)["userIds"].Items()) {
                const std::optional<std::string> text = id.Str(std::nullopt);
                if (!text.has_value() || text->empty() || SameId(*text, a.UserId)) {
                    return Refuse(400, "CHAT_MUTES_INVALID");
                }
                // Drops repeats regardless of case and keeps the first spelling. The limit is
                // checked after this, so 201 entries with one repeated still fit.
                if (std::none_of(ids.begin(), ids.end(), [&](const auto& kept) { return SameId(kept, *text); })) {
                    ids.push_back(*text);
                }
            }
            if (static_cast<int32_t>(ids.size()) > MaxMutes) {
                return Refuse(400, "CHAT_MUTES_INVALID", "{\"max\":200}");
            }
            s.Mutes[a.UserId] = ids;
            return ServerResponse::Json(200, UserIdsJson(ids));
        }));
    server.Route("POST", "/api/v1/chat/reports",
                 Signed(state, [](OnlineServerState& s, StandInAccount& a, const ServerRequest& r) {
                     const std::optional<JsonView> body = JsonBodyOf(s, r);
                     if (!body.has_value()) {
                         return Refuse(400, "BAD_REQUEST");
                     }
                     StandInReport report;
                     report.ReporterId = a.UserId;
                     report.MessageId = (*body)["messageId"].Str("");
                     report.Reason = (*body)["reason"].Str("");
                     report.Note = (*body)["note"].Str("");
                     const StandInChatLine* line = nullptr;
                     // A report names the message without its chat, so all chats are searched.
                     // Message ids come from NewId and are unique, so at most one line matches.
                     for (const auto& [scope, chat] : s.Chats) {
                         for (const StandInChatLine& candidate : chat.Lines) {
                             if (candidate.MessageId == report.MessageId) {
                                 line = &candidate;
                             }
                         }
                     }
                     if (line == nullptr) {
                         return Refuse(404, "MESSAGE_NOT_FOUND");
                     }
                     // Refuses an unknown reason, a report on one's own message, a report on a
                     // system line and a note that is too long. An unknown message was already
                     // answered with 404 above.
                     if (!ChatReportReasons::IsValid(report.Reason) || SameId(line->SenderId, a.UserId) ||
                         line->Kind == "system" || ChatText::ScalarCount(report.Note) > MaxNoteLength) {
                         return Refuse(400, "CHAT_REPORT_INVALID");
                     }
                     report.ReportId = NewId(s, "report");
                     s.Reports.push_back(report);
                     return ServerResponse::Json(201, "{\"reportId\":\"" + report.ReportId + "\"}");
                 }));
}

// Takes the first line and strips trailing white space, which includes the carriage return of a
// Windows line ending. A file that cannot be opened yields an empty string, and WatchInvites takes
// that as no code yet.
std::string ReadInviteFile(const std::string& path) {
    std::ifstream file(path);
    std::string code;
    std::getline(file, code);
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) {
        code.pop_back();
    }
    return code;
}

// Runs on each tick. The code is marked as seen only when a waiting room matches it, so a file
// written before its room exists is tried again; once the bots have been seated, the same code is
// ignored.
void WatchInvites(OnlineServerState& s) {
    if (s.InviteFile.empty()) {
        return;
    }
    const std::string code = ReadInviteFile(s.InviteFile);
    if (code.empty() || code == s.InviteSeen) {
        return;
    }
    for (auto& [id, room] : s.Rooms) {
        if (room.InviteCode == code && room.Status == "waiting") {
            s.InviteSeen = code;
            SeatBotsIn(s, room);
        }
    }
}

// A person sees the room open before the opponent arrives.
constexpr double JoinEveryRoomSeconds = 2.0;

void JoinNewRooms(OnlineServerState& s) {
    if (!s.BotsJoinEveryRoom) {
        return;
    }
    for (const auto& [id, room] : s.Rooms) {
        // insert reports whether the id is new, so a room is scheduled once. The status is tested
        // first, so a room that is not waiting is never marked.
        if (room.Status != "waiting" || !s.RoomsJoined.insert(id).second) {
            continue;
        }
        // Captures the id and not the room, and looks it up again when the time comes, since the
        // room may have changed by then. SeatBotsIn does nothing to one that is no longer waiting.
        Later(s, JoinEveryRoomSeconds, [roomId = id](OnlineServerState& later) {
            auto open = later.Rooms.find(roomId);
            if (open != later.Rooms.end()) {
                SeatBotsIn(later, open->second);
            }
        });
    }
}

// Due work is taken out of the queue first and run afterwards. The work may call Later, which
// appends to Deferred and would invalidate the iterator if it ran inside the loop. Anything it
// adds waits for the next tick.
void RunDeferred(OnlineServerState& s) {
    const auto now = s.Now();
    std::vector<std::function<void(OnlineServerState&)>> due;
    for (auto it = s.Deferred.begin(); it != s.Deferred.end();) {
        if (it->first <= now) {
            due.push_back(std::move(it->second));
            it = s.Deferred.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& work : due) {
        work(s);
    }
}

// Numbers bots from 1, so the first has token "bot-token-1", user id "bot-1" and nickname "Bot 1".
// IsBot depends on the "bot-" prefix of the user id.
std::string AddBotAccount(OnlineServerState& s) {
    const int number = static_cast<int>(s.BotTokens.size()) + 1;
    std::string token = "bot-token-" + std::to_string(number);
    s.Game->AddAccount(token, "bot-" + std::to_string(number), "Bot " + std::to_string(number));
    s.BotTokens.push_back(token);
    return token;
}

// Finds the first "n" followed by five digits, as in "hello n12345". The pattern is static because
// building a regex is costly and it never changes.
std::optional<std::string> NonceOf(const std::string& text) {
    static const std::regex nonce("n[0-9]{5}");
    std::smatch found;
    if (std::regex_search(text, found, nonce)) {
        return found.str();
    }
    return std::nullopt;
}

bool IsBot(const OnlineServerState& s, std::string_view userId) {
    // The prefix is a cheap first test. The token list then confirms it, so a person whose id
    // happens to start with "bot-" is not taken for a bot.
    return userId.starts_with("bot-") && std::any_of(s.BotTokens.begin(), s.BotTokens.end(), [&](const auto& token) {
               return s.Game->Accounts.at(token).UserId == userId;
           });
}

// The bots present in the scope, with their teams.
std::vector<std::pair<std::string, int32_t>> BotsOf(OnlineServerState& s, const std::string& scope) {
    std::vector<std::pair<std::string, int32_t>> bots;
    if (scope.starts_with("room/")) {
        auto room = s.Rooms.find(scope.substr(5));
        if (room != s.Rooms.end()) {
            for (const StandInSeat& seat : room->second.Seats) {
                if (seat.Bot) {
                    bots.emplace_back(seat.UserId, -1);
                }
            }
        }
    } else if (auto match = s.Matches.find(scope.substr(6)); match != s.Matches.end()) {
        for (const StandInMatchSeat& seat : match->second.Seats) {
            if (seat.Bot) {
                bots.emplace_back(seat.UserId, match->second.Mode == "Teams" ? seat.Team : -1);
            }
        }
    }
    return bots;
}

// Posts for a bot directly through PostChat, so the checks and rate limit of ChatSend do not
// apply, and other bots do not react to the line. A preset makes it a quick line.
void BotSays(OnlineServerState& s, const std::string& scope, const std::string& botId, std::string channel,
             int32_t team, std::string text, std::optional<std::string> preset) {
    const StandInAccount* bot = AccountById(s, botId);
    if (bot == nullptr) {
        return;
    }
    StandInChatLine line;
    line.Kind = preset.has_value() ? "quick" : "text";
    line.Channel = std::move(channel);
    line.Team = line.Channel == "team" ? team : -1;
    line.SenderId = bot->UserId;
    line.SenderName = bot->Nickname;
    line.Text = std::move(text);
    line.PresetId = std::move(preset);
    PostChat(s, scope, std::move(line));
}

}  // namespace

// The form of a line that readers of a chat receive. The masked flag and the client's own message
// id are left out; they go back to the sender in the answer from ChatSend.
std::string ChatLineJson(const StandInChatLine& line) {
    JsonWriter w;
    w.BeginObject().Prop("id", line.MessageId).Prop("seq", line.Seq).Prop("kind", line.Kind);
    w.Prop("channel", line.Channel).Prop("team", line.Team).Prop("senderId", line.SenderId);
    w.Prop("senderName", line.SenderName).Prop("text", line.Text).Prop("presetId", line.PresetId);
    w.Prop("deleted", false).Prop("createdAt", line.CreatedAt).EndObject();
    return w.ToString();
}

// The one place here that appends to a chat. It assigns the sequence number, id and time, so
// callers leave those fields empty. The returned reference points into the chat's lines, so use it
// before anything else is posted there.
const StandInChatLine& PostChat(OnlineServerState& state, const std::string& scope, StandInChatLine line) {
    StandInChat& chat = state.Chats[scope];
    line.Seq = ++chat.HeadSeq;
    line.MessageId = NewId(state, "msg");
    line.CreatedAt = Iso(state.Now());
    chat.Lines.push_back(std::move(line));
    const StandInChatLine& stored = chat.Lines.back();
    // Match lines are pushed to the players, with a team number to narrow the audience or -1 for
    // everyone. Room lines are not pushed; members see chatSeq rise in the room and fetch the
    // history.
    if (scope.starts_with("match/")) {
        const std::string matchId = scope.substr(6);
        const std::string frame = "{\"type\":\"ChatMessage\",\"scope\":\"match\",\"scopeId\":\"" + matchId +
                                  "\",\"message\":" + ChatLineJson(stored) + "}";
        Broadcast(state, matchId, frame, stored.Channel == "team" ? stored.Team : -1);
    }
    return stored;
}

// The first bot in the chat echoes a marker like n12345 after 0.4 seconds, which lets a test prove
// that its message reached the other side. Lines without a marker, team lines and lines from bots
// get no reply.
void BotsHear(OnlineServerState& state, const std::string& scope, const StandInChatLine& line) {
    if (!state.BotsChat || IsBot(state, line.SenderId) || line.Channel != "all") {
        return;
    }
    const std::optional<std::string> nonce = NonceOf(line.Text);
    const auto bots = BotsOf(state, scope);
    if (!nonce.has_value() || bots.empty()) {
        return;
    }
    const std::string botId = bots.front().first;
    const std::string text = "bot heard " + *nonce + " 👍";
    // Copies what it needs, because the line and the bot list are gone by the time the work runs.
    Later(state, 0.4, [scope, botId, text](OnlineServerState& s) { BotSays(s, scope, botId, "all", -1, text, {}); });
}

// At the start or end of a match the first bot sends a preset, hello or gg, to everyone. At the
// start of a team game, each bot also writes a note to its own team 0.3 seconds later.
void BotsGreet(OnlineServerState& state, const StandInMatch& match, bool ending) {
    if (!state.BotsChat) {
        return;
    }
    const std::string scope = "match/" + match.MatchId;
    const auto bots = BotsOf(state, scope);
    if (bots.empty()) {
        return;
    }
    const std::string first = bots.front().first;
    const std::string preset(ending ? ChatPresets::Gg : ChatPresets::Hello);
    Later(state, 0.5,
          [scope, first, preset](OnlineServerState& s) { BotSays(s, scope, first, "all", -1, "", preset); });
    if (ending || match.Mode != "Teams") {
        return;
    }
    for (const auto& bot : bots) {
        // Teams are counted from 0 internally but shown from 1, so a bot in team 0 writes a note
        // that ends in "팀 1".
        const std::string note = std::string(BotTeamNote) + ": 팀 " + std::to_string(bot.second + 1);
        Later(state, 0.8,
              [scope, bot, note](OnlineServerState& s) { BotSays(s, scope, bot.first, "team", bot.second, note, {}); });
    }
}

// Seats one bot, or as many as fit when BotsFillRoom is set, and returns how many sat down. With 4
// places and one person inside, that is 1 or 3. The room has to be the entry in state.Rooms, since
// RoomOfUser searches there.
int SeatBotsIn(OnlineServerState& state, StandInRoom& room) {
    int seated = 0;
    std::size_t next = 0;
    while (room.Status == "waiting" && static_cast<int32_t>(room.Seats.size()) < room.MaxPlayers) {
        // A bot that sits elsewhere is skipped; a new one is made when none is free.
        while (next < state.BotTokens.size() &&
               state.RoomOfUser(state.Game->Accounts.at(state.BotTokens[next]).UserId) != nullptr) {
            ++next;
        }
        if (next == state.BotTokens.size()) {
            AddBotAccount(state);
        }
        // Fetched after AddBotAccount, whose new token sits at index next.
        const StandInAccount& bot = state.Game->Accounts.at(state.BotTokens[next]);
        if (Sit(state, room, bot, true).has_value()) {
            break;
        }
        ++seated;
        if (!state.BotsFillRoom) {
            break;
        }
    }
    // Starting waits until the seating loop is done, and activity is refreshed last so that it
    // reflects a match that has just begun.
    StartIfFull(state, room);
    RefreshActivity(state);
    return seated;
}

}  // namespace online

using namespace online;

// A clock set on this state wins, then the game's clock, then the system time. Deadlines, chat
// limits and deferred work all read the time here, so a test can move them together.
std::chrono::system_clock::time_point OnlineServerState::Now() const {
    if (Clock) {
        return Clock();
    }
    return Game != nullptr ? Game->Now() : std::chrono::system_clock::now();
}

// Goes from room to match id to match. Null means the room is unknown, has not started, or its
// match is not stored.
StandInMatch* OnlineServerState::MatchOf(std::string_view roomId) {
    auto room = Rooms.find(std::string(roomId));
    if (room == Rooms.end() || room->second.MatchId.empty()) {
        return nullptr;
    }
    auto match = Matches.find(room->second.MatchId);
    return match == Matches.end() ? nullptr : &match->second;
}

// Finds the room that currently occupies a user. A seat counts while the room waits or its match
// is active, so a player whose match has ended is free to join another room without leaving the
// old one.
StandInRoom* OnlineServerState::RoomOfUser(std::string_view userId) {
    for (auto& [id, room] : Rooms) {
        if (room.Status == "closed") {
            continue;
        }
        const bool seated = std::any_of(room.Seats.begin(), room.Seats.end(),
                                        [&](const StandInSeat& seat) { return SameId(seat.UserId, userId); });
        const StandInMatch* match = MatchOf(id);
        if (seated && (room.Status == "waiting" || (match != nullptr && match->Status == "active"))) {
            return &room;
        }
    }
    return nullptr;
}

// Registers the routes and the tick. Deferred work runs before TickMatches, so a match that a
// bot's arrival starts is already there for the same tick. Both routes and tick share ownership of
// the state.
void AddOnlineRoutes(TestServer& server, const std::shared_ptr<OnlineServerState>& state) {
    AddRoomRoutes(server, state);
    AddChatRoutes(server, state);
    AddMatchRoutes(server, state);
    server.Every(0.1, [state] {
        WatchInvites(*state);
        JoinNewRooms(*state);
        RunDeferred(*state);
        TickMatches(*state);
    });
}

OnlineStandIn::OnlineStandIn(TestServer& server, std::shared_ptr<GameServerState> game, bool addGameRoutes)
    : _server(server), _game(std::move(game)), _state(std::make_shared<OnlineServerState>()) {
    // Set before any route is added, because the handlers and the tick dereference Game without
    // checking it. The game state is shared, so accounts and maps added there are visible here
    // too.
    _state->Game = _game;
    if (addGameRoutes) {
        AddGameRoutes(server, _game);
    }
    AddOnlineRoutes(server, _state);
}

// Lets a test read or change the state under the server's mutex. Do not keep references from it
// once the callback returns, as other threads may then change the state.
void OnlineStandIn::With(const std::function<void(OnlineServerState&)>& look) const {
    std::lock_guard guard(_server.StateMutex());
    look(*_state);
}

bool OnlineStandIn::PublishCatalogMap(std::string_view slug, std::string versionId, std::string title) {
    const std::shared_ptr<MapEntry> entry = MapCatalog::Find(slug);
    if (entry == nullptr) {
        return false;
    }
    // Compiling is done before the mutex is taken, so requests are not held up meanwhile. The
    // bytes stored are the canonical form that FitsMap reads back to check the player count.
    const std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*MapCatalog::Compile(entry.get()));
    std::lock_guard guard(_server.StateMutex());
    StandInMap& map = _game->AddMap(std::string(slug), std::move(versionId), std::string(bytes.begin(), bytes.end()));
    // An empty title leaves the one that AddMap set.
    if (!title.empty()) {
        map.Title = std::move(title);
    }
    return true;
}

std::string OnlineStandIn::AddBot() {
    std::lock_guard guard(_server.StateMutex());
    return AddBotAccount(*_state);
}

// Returns the number of bots seated, or 0 when no waiting room has this code. The code has to
// match exactly, including its case.
int OnlineStandIn::SeatBots(std::string_view inviteCode) {
    std::lock_guard guard(_server.StateMutex());
    for (auto& [id, room] : _state->Rooms) {
        if (room.InviteCode == inviteCode && room.Status == "waiting") {
            return SeatBotsIn(*_state, room);
        }
    }
    return 0;
}

// Stores the path and nothing more; the next tick starts reading the file. An empty path stops the
// watching.
void OnlineStandIn::WatchInviteFile(std::string path) {
    std::lock_guard guard(_server.StateMutex());
    _state->InviteFile = std::move(path);
}

// Rooms that are already waiting are included, since JoinNewRooms marks none while this is off.
// The bots arrive about two seconds after the tick that notices the room.
void OnlineStandIn::JoinEveryRoom() {
    std::lock_guard guard(_server.StateMutex());
    _state->BotsJoinEveryRoom = true;
}

// Reads the hash from the newest command batch. The result is empty for an unknown match and for
// one without batches.
std::string OnlineStandIn::StateHash(std::string_view matchId) const {
    std::lock_guard guard(_server.StateMutex());
    auto match = _state->Matches.find(std::string(matchId));
    if (match == _state->Matches.end() || match->second.Batches.empty()) {
        return {};
    }
    return JsonView::Parse(match->second.Batches.back())["stateHash"].Str("");
}

// An unknown match gives 0, so the value alone does not prove that the match exists.
int64_t OnlineStandIn::HeadVersion(std::string_view matchId) const {
    std::lock_guard guard(_server.StateMutex());
    auto match = _state->Matches.find(std::string(matchId));
    return match == _state->Matches.end() ? 0 : match->second.HeadVersion;
}

std::string OnlineStandIn::MatchOfRoom(std::string_view roomId) const {
    std::lock_guard guard(_server.StateMutex());
    auto room = _state->Rooms.find(std::string(roomId));
    return room == _state->Rooms.end() ? std::string() : room->second.MatchId;
}

std::string OnlineStandIn::LastMatchId() const {
    std::lock_guard guard(_server.StateMutex());
    return _state->MatchOrder.empty() ? std::string() : _state->MatchOrder.back();
}

// An empty match id means the newest match. LastMatchId takes the mutex itself, so this method
// does not hold it during the call.
void OnlineStandIn::LoseNextReceipt(int times, std::string_view matchId) {
    const std::string match = matchId.empty() ? LastMatchId() : std::string(matchId);
    _server.Misbehave(Misbehaviour::LosingAnswer("/api/v1/matches/" + match + "/commands", times));
}

void OnlineStandIn::HoldNextCommands(int times, bool commit, std::string_view matchId) {
    const std::string match = matchId.empty() ? LastMatchId() : std::string(matchId);
    Misbehaviour hold = Misbehaviour::Hanging("/api/v1/matches/" + match + "/commands", times);
    // Decides on which side of the route handler the request hangs, and so whether the commands
    // have been processed while the client is still waiting.
    hold.AfterRoute = commit;
    _server.Misbehave(std::move(hold));
}

// Unlike the two methods above, an empty id does not select the newest match. It leaves the prefix
// "/api/v1/matches/", which covers the requests of every match.
void OnlineStandIn::FailMatchRequests(int times, std::string_view matchId) {
    std::string prefix = "/api/v1/matches/" + std::string(matchId);
    _server.Misbehave(Misbehaviour::Answering(prefix, ServerResponse::Error(500, "INTERNAL"), times));
}

// A positive code closes the socket with that code, while 0 or less drops it without one, so a
// client's handling of both cases can be tested. An empty match id applies to all sockets.
void OnlineStandIn::DropSockets(int closeCode, std::string_view matchId) {
    std::lock_guard guard(_server.StateMutex());
    for (const auto& [match, peer] : _state->Sockets) {
        if (!matchId.empty() && match != matchId) {
            continue;
        }
        if (closeCode > 0) {
            peer->Close(closeCode, "stand-in drop");
        } else {
            peer->Drop();
        }
    }
}

// Acts as if the player had taken control on a second device: the seat's epoch goes up by one and
// the new value is returned. The result is -1 if the match is unknown or the user has no seat in
// it.
int32_t OnlineStandIn::ClaimFromOtherDevice(std::string_view matchId, std::string_view userId) {
    std::lock_guard guard(_server.StateMutex());
    auto match = _state->Matches.find(std::string(matchId));
    if (match == _state->Matches.end()) {
        return -1;
    }
    for (StandInMatchSeat& seat : match->second.Seats) {
        if (SameId(seat.UserId, userId)) {
            return ++seat.ControlEpoch;
        }
    }
    return -1;
}

// Only raises a flag on the match; nothing already stored changes. An unknown match is ignored.
void OnlineStandIn::CorruptNextStateHash(std::string_view matchId) {
    std::lock_guard guard(_server.StateMutex());
    auto match = _state->Matches.find(std::string(matchId));
    if (match != _state->Matches.end()) {
        match->second.CorruptNextHash = true;
    }
}

void OnlineStandIn::ExpireDeadline(std::string_view matchId) {
    std::lock_guard guard(_server.StateMutex());
    auto match = _state->Matches.find(std::string(matchId));
    if (match != _state->Matches.end() && match->second.DeadlineAt.has_value()) {
        // One second in the past by the state's own clock, so the deadline counts as over even
        // when a test has replaced that clock. A match without a deadline is left alone.
        match->second.DeadlineAt = _state->Now() - std::chrono::seconds(1);
    }
}

// Offers a password login for tests. The map goes from user name to a pair of password and access
// token, and a successful login returns that token as it stands.
void AddDevLoginRoute(TestServer& server, const std::shared_ptr<GameServerState>& game,
                      std::map<std::string, std::pair<std::string, std::string>> passwords) {
    server.Route("POST", "/dev/token", [game, passwords = std::move(passwords)](const ServerRequest& r) {
        const std::string type = r.Header("Content-Type").value_or("");
        if (type.rfind("application/x-www-form-urlencoded", 0) != 0 || r.FormField("grant_type") != "password" ||
            r.FormField("client_id") != "game-e2e") {
            // The body is cut before the first "password=", so the complaint keeps the other
            // fields without the password: "grant_type=password&client_id=x&password=pw" is
            // recorded up to "client_id=x&".
            game->Complaints.push_back("dev token request: " + r.Body.substr(0, r.Body.find("password=")));
            return ServerResponse::Json(400, "{\"error\":\"invalid_request\"}");
        }
        auto found = passwords.find(r.FormField("username").value_or(""));
        // An unknown user and a wrong password get the same answer. A missing password field is an
        // empty optional and never equals the stored text.
        if (found == passwords.end() || found->second.first != r.FormField("password")) {
            return ServerResponse::Json(400, "{\"error\":\"invalid_grant\"}");
        }
        JsonWriter w;
        w.BeginObject().Prop("access_token", found->second.second).Prop("token_type", "Bearer");
        w.Prop("expires_in", int64_t{3600}).EndObject();
        return ServerResponse::Json(200, w.ToString());
    });
}

}  // namespace tarvik::test

#pragma once

// Shared by the online route files of the stand-in server; not for tests.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/json_view.h"
#include "server/online_routes.h"
#include "server/test_server.h"

namespace tarvik::test {

struct StandInAccount;

namespace online {

using Clock = std::chrono::system_clock;

/// ISO-8601 UTC with milliseconds and "Z".
[[nodiscard]] std::string Iso(Clock::time_point time);
/// A fresh id: the prefix, "-", a counter and a few random-looking hexadecimal digits.
[[nodiscard]] std::string NewId(OnlineServerState& state, std::string_view prefix);
[[nodiscard]] std::string Lower(std::string text);
[[nodiscard]] bool SameId(std::string_view a, std::string_view b);

/// The signed-in account of the request, or none.
[[nodiscard]] StandInAccount* Caller(OnlineServerState& state, const ServerRequest& request);
/// The account of a user id, or none.
[[nodiscard]] StandInAccount* AccountById(OnlineServerState& state, std::string_view userId);

/// {"code":code} with "details" when given (a JSON object text).
[[nodiscard]] ServerResponse Refuse(int status, std::string_view code, std::optional<std::string> details = {});
/// The JSON body of the request as an object; a complaint and none when it is not one or its type is wrong.
[[nodiscard]] std::optional<JsonView> JsonBodyOf(OnlineServerState& state, const ServerRequest& request);

/// The room object of a room view.
[[nodiscard]] std::string RoomJson(OnlineServerState& state, const StandInRoom& room);
/// Keeps every account's active room and match in step with the rooms and matches.
void RefreshActivity(OnlineServerState& state);

/// Starts the room's match: the first round's battle, version 1, the room playing.
void StartMatch(OnlineServerState& state, StandInRoom& room);
/// Adds the match routes (sync, commands, claim-control, ws-ticket) and the realtime socket.
void AddMatchRoutes(TestServer& server, const std::shared_ptr<OnlineServerState>& state);
/// Deadlines, bots' turns and shopping, and the work the bots put off.
void TickMatches(OnlineServerState& state);
/// Sends the text to every authorised socket of the match (only to the team's users when team >= 0).
void Broadcast(OnlineServerState& state, std::string_view matchId, const std::string& text, int32_t team = -1);
/// The team of the user in the match; -1 for none.
[[nodiscard]] int32_t TeamOfUser(const StandInMatch& match, std::string_view userId);

/// Adds a message to the scope ("room/ID" or "match/ID") and pushes it to the match's sockets; the stored line.
const StandInChatLine& PostChat(OnlineServerState& state, const std::string& scope, StandInChatLine line);
/// The message object of the chat wire.
[[nodiscard]] std::string ChatLineJson(const StandInChatLine& line);
/// The bots' answers to a message posted in the scope.
void BotsHear(OnlineServerState& state, const std::string& scope, const StandInChatLine& line);
/// What a bot says in a match's chat when it starts or ends.
void BotsGreet(OnlineServerState& state, const StandInMatch& match, bool ending);

/// Bots take the room's free seats (one when BotsFillRoom is off); the number seated.
int SeatBotsIn(OnlineServerState& state, StandInRoom& room);
/// Runs work after a delay on the ticker.
void Later(OnlineServerState& state, double seconds, std::function<void(OnlineServerState&)> work);

}  // namespace online
}  // namespace tarvik::test

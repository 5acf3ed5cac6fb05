#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {
class ArchiveAccumulator;
class BattleState;
class MatchSet;
struct CompiledMap;
}  // namespace tarvik

namespace tarvik::test {

class TestServer;
class WebSocketPeer;
struct GameServerState;

/// One taken seat of a stand-in room.
struct StandInSeat {
    int32_t Seat = 0;
    std::string UserId;
    std::string Nickname;
    bool Ready = false;
    /// -1 in a free-for-all room.
    int32_t Team = -1;
    /// Played by the stand-in's automated opponent.
    bool Bot = false;
};

/// A room of the stand-in server, as its create body asked for it.
struct StandInRoom {
    std::string RoomId;
    /// Eight upper-case letters and digits.
    std::string InviteCode;
    std::string HostUserId;
    std::string MapVersionId;
    std::string RulesetId;
    int32_t RoundLimit = 1;
    /// "FreeForAll" or "Teams".
    std::string Mode = "FreeForAll";
    int32_t MaxPlayers = 2;
    int32_t TeamCount = 0;
    std::string Weather = "off";
    bool TestArsenal = false;
    bool AutoStartWhenFull = false;
    bool PublicRoom = false;
    std::string Password;
    /// 0: no turn clock.
    int32_t TurnSeconds = 0;
    std::string SpawnMode = "random";
    std::string Economy = "flat";
    bool Mutators = false;
    int32_t AiSeats = 0;
    /// "waiting", "playing" or "closed".
    std::string Status = "waiting";
    std::vector<StandInSeat> Seats;
    /// Set when the match starts.
    std::string MatchId;
    /// The create's idempotency key and body, and the answer it got.
    std::string CreateKey;
    std::string CreateBody;
    std::string CreateAnswer;
};

/// One chat message as the stand-in keeps it.
struct StandInChatLine {
    int64_t Seq = 0;
    std::string MessageId;
    std::string ClientMsgId;
    /// "text", "quick", "system" or "delete".
    std::string Kind = "text";
    /// "all" or "team".
    std::string Channel = "all";
    /// The sender's team on the team channel, else -1.
    int32_t Team = -1;
    std::string SenderId;
    std::string SenderName;
    std::string Text;
    std::optional<std::string> PresetId;
    bool Masked = false;
    /// ISO-8601 UTC.
    std::string CreatedAt;
};

/// The chat of one room or match.
struct StandInChat {
    std::vector<StandInChatLine> Lines;
    /// The last sequence number given; the scope's head.
    int64_t HeadSeq = 0;
    /// Receipts of sent messages by sender and client message id, for repeated sends.
    std::map<std::string, std::string> Receipts;
};

/// One seat of a running match.
struct StandInMatchSeat {
    int32_t Seat = 0;
    std::string UserId;
    std::string Nickname;
    int32_t Team = -1;
    /// Raised by every claim of control; a command must carry the current one.
    int32_t ControlEpoch = 0;
    bool Forfeited = false;
    bool Bot = false;
    /// Turns in a row the seat let run out.
    int32_t Timeouts = 0;
};

/// A match of the stand-in server: the battle resolved with the core's rules, every version's batch as sent.
struct StandInMatch {
    std::string MatchId;
    std::string RoomId;
    std::string MapVersionId;
    std::string RulesetId;
    /// "active" or "ended".
    std::string Status = "active";
    /// "aim" while a round is played; between rounds "results" while the round's end is shown, then "shop"; "end"
    /// after the set.
    std::string Phase = "aim";
    int32_t RoundLimit = 1;
    std::string Mode = "FreeForAll";
    int32_t TurnSeconds = 0;
    std::vector<StandInMatchSeat> Seats;
    std::shared_ptr<const CompiledMap> Map;
    /// The set: rulesets, economy, round results and points.
    std::shared_ptr<MatchSet> Set;
    /// What each seat did this set, for the pay of a set that pays by deeds ("payroll"); none otherwise.
    std::shared_ptr<ArchiveAccumulator> Payroll;
    /// What each seat did over the whole match, which its end adds to the players' archives.
    std::shared_ptr<ArchiveAccumulator> Deeds;
    /// The battle at HeadVersion (its Version is HeadVersion).
    std::shared_ptr<BattleState> Battle;
    int64_t HeadVersion = 0;
    /// Batch JSON of versions 1 to HeadVersion, in order.
    std::vector<std::string> Batches;
    /// The receipt of every committed command by command id (lower case), and the body it came with.
    std::map<std::string, std::pair<std::string, std::string>> Receipts;
    /// Server times from which the current seat may act and at which its turn (or the shop) runs out.
    std::optional<std::chrono::system_clock::time_point> InputOpenAt;
    std::optional<std::chrono::system_clock::time_point> DeadlineAt;
    /// When the clients will have played back the last action committed.
    std::chrono::system_clock::time_point ShownAt;
    /// While the round's end is shown: when the shop opens, and the shop object of the batch that opens it.
    std::optional<std::chrono::system_clock::time_point> ShopOpensAt;
    std::string OpeningShop;
    /// The final result object, once the set is over.
    std::string FinalJson;
    /// Round result objects, in order.
    std::vector<std::string> RoundJsons;
    /// Commands committed, and resends answered from their receipt.
    int32_t Committed = 0;
    int32_t Repeated = 0;
    /// The next batch written carries a wrong state hash (a server whose replay went wrong).
    bool CorruptNextHash = false;
};

/// A report of a chat message.
struct StandInReport {
    std::string ReportId;
    std::string ReporterId;
    std::string MessageId;
    std::string Reason;
    std::string Note;
};

/// What the online routes hold: rooms, matches, chat, mutes, reports, socket tickets and the automated opponent's
/// settings. Routes, sockets and the bots' ticker run on the server's thread under TestServer::StateMutex.
struct OnlineServerState {
    /// Accounts and maps.
    std::shared_ptr<GameServerState> Game;
    std::map<std::string, StandInRoom> Rooms;
    std::map<std::string, StandInMatch> Matches;
    /// By "room/ID" or "match/ID".
    std::map<std::string, StandInChat> Chats;
    /// Muted user ids by user id.
    std::map<std::string, std::vector<std::string>> Mutes;
    std::vector<StandInReport> Reports;
    /// Unused socket tickets: user id and match id.
    std::map<std::string, std::pair<std::string, std::string>> Tickets;
    /// Live realtime sockets that authorised, by match id.
    std::multimap<std::string, std::shared_ptr<WebSocketPeer>> Sockets;
    /// Sockets connected, authorised ("Subscribed" sent), and frames received on them.
    int32_t SocketsOpened = 0;
    int32_t SocketsSubscribed = 0;
    std::vector<std::string> SocketFrames;

    // The automated opponent.
    /// Bots join rooms whose invite code appears in this file (one code, the file's whole content).
    std::string InviteFile;
    /// Bots also join every room that a player opens, a moment after it opens (for a person playing by hand).
    bool BotsJoinEveryRoom = false;
    /// Bots fill every free seat of a room they join.
    bool BotsFillRoom = true;
    /// Pause before a bot acts on its turn or in the shop, in seconds.
    double BotThinkSeconds = 1.0;
    /// Bots reply in chat (the nonce reply, quick chat, the team note).
    bool BotsChat = true;
    /// Bots do nothing on their turns (a test plays against the turn clock).
    bool BotsIdle = false;

    // Rules of the stand-in.
    /// Time the clients get to show an action before the next turn's clock runs, in seconds: this much more than the
    /// action takes to play back while PaceReplays is on, this much in all when it is off.
    double PresentSeconds = 1.5;
    /// The next turn's clock waits for the clients to play the action back, segment by segment as the game paces it
    /// (ReplaySeconds): nobody's turn time runs while another's shot is still on screen.
    bool PaceReplays = true;
    /// Time from the end of a round's last playback to the opening of the shop, in seconds: the clients show the
    /// round's award cards (up to four, 2.5 s each) and then its result for a few seconds.
    double ResultsSeconds = 15.0;
    /// Time in the shop before unfinished seats are finished for them, in seconds.
    double ShopSeconds = 60.0;
    /// Turns run out in a row before a seat forfeits.
    int32_t TimeoutsToForfeit = 3;
    /// Messages per sender and scope in ChatWindowSeconds; more answer 429 "CHAT_RATE_LIMITED".
    int32_t ChatBurst = 6;
    double ChatWindowSeconds = 10.0;
    /// Words replaced by asterisks in chat texts (the receipt says "masked").
    std::vector<std::string> MaskedWords;
    /// Banned users and the end of each ban (ISO-8601 UTC); "" bans without an end.
    std::map<std::string, std::string> ChatBans;
    bool ChatDisabled = false;
    /// Seed of the matches' battles; each match adds its number.
    uint64_t Seed = 20261229;
    /// Where the server's time comes from; the game state's clock by default.
    std::function<std::chrono::system_clock::time_point()> Clock;
    /// For ids.
    int64_t Counter = 0;
    /// Every match started, in order.
    std::vector<std::string> MatchOrder;
    /// The user of each authorised socket.
    std::map<const WebSocketPeer*, std::string> SocketUsers;
    /// Bearer tokens of the bots' accounts, in the order they were added.
    std::vector<std::string> BotTokens;
    /// The last invite code the bots took from the invite file.
    std::string InviteSeen;
    /// Rooms the bots were sent to under BotsJoinEveryRoom.
    std::set<std::string> RoomsJoined;
    /// Recent send times by sender and scope, for the chat's rate limit.
    std::map<std::string, std::vector<std::chrono::system_clock::time_point>> ChatSends;
    /// Work put off by the bots and the shop, with the time it is due.
    std::vector<std::pair<std::chrono::system_clock::time_point, std::function<void(OnlineServerState&)>>> Deferred;

    [[nodiscard]] std::chrono::system_clock::time_point Now() const;
    /// The match a room started, or none.
    [[nodiscard]] StandInMatch* MatchOf(std::string_view roomId);
    /// The room the user sits in (waiting or playing), or none.
    [[nodiscard]] StandInRoom* RoomOfUser(std::string_view userId);
};

/// The online routes under /api/v1: rooms (list, create with Idempotency-Key, join by code or id, read, ready,
/// team, leave, start; a full room that starts by itself starts its match), the account's match history and
/// active room or match (through GET /me), matches (sync, commands, claim-control, ws-ticket), chat of rooms and
/// matches, mutes, the chat mode (PATCH /me) and reports; the realtime socket at /rt/v1; and the automated
/// opponent, which joins through the invite file or SeatBots and plays its seats from a ticker. Commands are
/// resolved with the core's resolver and economy, and written with its codecs.
/// `state.Game` must be set.
void AddOnlineRoutes(TestServer& server, const std::shared_ptr<OnlineServerState>& state);

/// A handle on the online stand-in for tests: it adds the game and online routes to the server and plays the
/// faults that online play must survive. Every operation takes StateMutex itself: never call one while holding it.
class OnlineStandIn {
public:
    /// Adds AddGameRoutes (when `addGameRoutes`) and AddOnlineRoutes over these states.
    OnlineStandIn(TestServer& server, std::shared_ptr<GameServerState> game, bool addGameRoutes = true);

    [[nodiscard]] TestServer& Server() const { return _server; }
    [[nodiscard]] const std::shared_ptr<GameServerState>& Game() const { return _game; }
    [[nodiscard]] const std::shared_ptr<OnlineServerState>& State() const { return _state; }

    /// Runs `look` under StateMutex with the state.
    void With(const std::function<void(OnlineServerState&)>& look) const;

    /// Publishes the game's own map of that slug (compiled, as canonical bytes) under the version id, so that
    /// rooms on it can play; false when the game has no such map. The map list names it `title` (the slug when empty).
    bool PublishCatalogMap(std::string_view slug, std::string versionId, std::string title = {});
    /// Adds an account of the automated opponent ("bot-N", nicknamed "Bot N") and returns its bearer token.
    std::string AddBot();
    /// Bots join the waiting room with this invite code (filling it unless BotsFillRoom is off); the number of
    /// seats they took (0 when there is no such room or it is full).
    int SeatBots(std::string_view inviteCode);
    /// Bots join rooms whose invite code the client writes into this file.
    void WatchInviteFile(std::string path);
    /// Bots join every room that a player opens, two seconds after it opens.
    void JoinEveryRoom();

    /// The match's current state hash; "" when there is no such match.
    [[nodiscard]] std::string StateHash(std::string_view matchId) const;
    [[nodiscard]] int64_t HeadVersion(std::string_view matchId) const;
    /// The id of the match the room started; "" before.
    [[nodiscard]] std::string MatchOfRoom(std::string_view roomId) const;
    /// The id of the last match started; "" before.
    [[nodiscard]] std::string LastMatchId() const;

    /// Commits the next `times` commands of the match (the last one started when empty) but loses their receipts:
    /// the connection drops before the answer.
    void LoseNextReceipt(int times = 1, std::string_view matchId = {});
    /// Holds the next `times` commands of the match (the last one started when empty) without an answer until the
    /// client gives up or the server stops (a client killed with its command in flight); with `commit` the command
    /// is committed first.
    void HoldNextCommands(int times = 1, bool commit = false, std::string_view matchId = {});
    /// Answers the next `times` requests under the match's path (every match when empty) with 500.
    void FailMatchRequests(int times, std::string_view matchId = {});
    /// Drops every realtime socket (of the match, or all): with this close code, or broken without one (0).
    void DropSockets(int closeCode = 0, std::string_view matchId = {});
    /// A second device claims the user's seat: its control epoch goes up by one. Returns the new epoch (-1 when
    /// the user has no seat in the match).
    int32_t ClaimFromOtherDevice(std::string_view matchId, std::string_view userId);
    /// The next batch of the match carries a wrong state hash.
    void CorruptNextStateHash(std::string_view matchId);
    /// The current turn's (or the shop's) deadline lies in the past; the next tick acts on it.
    void ExpireDeadline(std::string_view matchId);

private:
    TestServer& _server;
    std::shared_ptr<GameServerState> _game;
    std::shared_ptr<OnlineServerState> _state;
};

/// The development password sign-in of the test build: POST /dev/token with a form (grant_type "password",
/// client_id "game-e2e", username, password) answers {"access_token", "token_type", "expires_in"} with the
/// bearer token of the account `passwords` names for that user, else 400 {"error":"invalid_grant"}.
void AddDevLoginRoute(TestServer& server, const std::shared_ptr<GameServerState>& game,
                      std::map<std::string, std::pair<std::string, std::string>> passwords);

}  // namespace tarvik::test

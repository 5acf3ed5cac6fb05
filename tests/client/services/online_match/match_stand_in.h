#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server_battle.h"

namespace tarvik::test {

class TestServer;

/// One seat of the stand-in match, reached by the bearer token of its player.
struct StandInMatchPlayer {
    std::string Token;
    std::string UserId;
    std::string Nickname;
    /// Raised by each claim of control; a command must carry the current one.
    int32_t ControlEpoch = 0;
};

/// A match as a game server keeps it: the battle resolved with the core's rules, every version's batch as sent,
/// and the receipt of every committed command by id, so that a resend is answered and never applied twice.
/// Routes read and change it under TestServer::StateMutex.
struct MatchStandIn {
    std::string MatchId = "match-1";
    /// A GUID the game routes serve the map's bytes under.
    std::string MapVersionId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    std::string Status = "active";
    ServerBattle Server;
    std::vector<StandInMatchPlayer> Players;
    /// Batch JSON of versions 2 to the head (the battle starts at version 1).
    std::vector<std::string> Batches;
    /// Accepted version by command id in lower case.
    std::map<std::string, int64_t> Receipts;
    /// Every command body posted, in order.
    std::vector<std::string> Bodies;
    /// The "after" of every sync asked for, in order.
    std::vector<int64_t> SyncAfters;
    int32_t Committed = 0;
    int32_t Repeated = 0;

    // Faults.
    /// The next batch written carries a wrong state hash.
    bool CorruptNextHash = false;
    /// The next opponent's batch also tells of a time-out of seat 0.
    bool TimeOutNext = false;
    /// The next commands are committed, but their answer is a 502 from the gateway: the receipt is lost.
    int32_t LoseReceipts = 0;
    /// The next receipts say "pending" instead of "committed".
    int32_t BadReceipts = 0;
    /// Socket tickets are handed out; otherwise they are refused with 404 and the client only polls.
    bool ServeTickets = false;

    /// The seat whose turn it is passes, as another player's command would.
    void OpponentPasses();
    /// The head version of the match.
    [[nodiscard]] int64_t Head() const { return Server.Head(); }
    /// The sync answer for `after` (a snapshot when it cannot be answered with batches).
    [[nodiscard]] std::string SyncJson(int64_t after) const;
    /// The seat of the player with this token, or -1.
    [[nodiscard]] int32_t SeatOfToken(const std::string& token) const;
};

/// GET sync, POST commands, claim-control and ws-ticket of the stand-in match.
void AddMatchRoutes(TestServer& server, const std::shared_ptr<MatchStandIn>& match);

}  // namespace tarvik::test

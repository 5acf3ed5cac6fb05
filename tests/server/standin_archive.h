#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {
struct SeatSummary;
}

namespace tarvik::test {

struct ServerResponse;
struct StandInAccount;

/// What one finished match of the stand-in did for one player's seat.
struct StandInMatchDeeds {
    /// The seat's statistics over the whole match.
    const SeatSummary* Seat = nullptr;
    /// Played to the end of the set, not given up.
    bool Finished = false;
    bool Won = false;
    /// The user ids of the seats it played against.
    std::vector<std::string> Opponents;
};

/// The account's archive as the stand-in serves it, by the game's own rules: the level from the level curve, the
/// codex stamps from the catalogue's stamp rules, medals with their tiers, the week's challenges from the challenge
/// pool with the progress that the account's matches made this week. Every total of the snapshot is counted from
/// the lists that the other routes serve. The game leaves what makes a postcard set to the server: here it is one
/// postcard of each of the four rarities.
namespace StandInArchive {

using Instant = std::chrono::system_clock::time_point;

/// Adds a finished match to the account: statistics, stamps on the shells it fired and the disasters it saw, and
/// the week's progress of matches, knock-outs and stamps.
void RecordMatch(StandInAccount& account, const StandInMatchDeeds& deeds, Instant now);

/// GET /api/v1/me/archive.
[[nodiscard]] std::string SnapshotBody(const StandInAccount& account, Instant now);
/// GET /api/v1/me/archive/entries?kind=: the account's entries of that kind, each with its page and role from the
/// catalogue (a disaster's and a persona's role is its kind), and a next page that the client does not read.
[[nodiscard]] std::string EntriesBody(const StandInAccount& account, std::string_view kind);
/// GET /api/v1/me/archive/postcards: the whole album on one page.
[[nodiscard]] std::string PostcardsBody(const StandInAccount& account);
/// GET /api/v1/me/archive/challenges: the three challenges of the week.
[[nodiscard]] std::string ChallengesBody(const StandInAccount& account, Instant now);
/// POST /api/v1/me/archive/challenge/claim: pays a finished challenge of the week once. Refuses a code that is not
/// this week's (404 "CHALLENGE_NOT_FOUND"), one not yet finished (409 "CHALLENGE_NOT_DONE") and one already claimed
/// (409 "CHALLENGE_ALREADY_CLAIMED").
[[nodiscard]] ServerResponse Claim(StandInAccount& account, std::string_view code, Instant now);

}  // namespace StandInArchive
}  // namespace tarvik::test

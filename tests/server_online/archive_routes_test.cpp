// The stand-in's archive serves what a real server would: the game's weekly challenges with the progress that the
// stand-in's own matches made, claims only of finished challenges, and a snapshot whose totals are counted from the
// lists it serves.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>

#include "client/match/client_rules.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_challenges.h"
#include "client/services/archive/archive_levels.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/stats/archive_accumulator.h"
#include "core/rules/ruleset.h"
#include "server_online/online_fixture.h"

namespace tarvik::test {
namespace {

using namespace std::chrono;

class StandInArchiveRoutes : public OnlineServerTest {
protected:
    /// The server's clock runs on from the start of that day (UTC).
    void StartClockAt(sys_days day) {
        // Taken once, before the clock is installed, so the server's time is the chosen midnight
        // plus the time since this call: 2.5 seconds later it reads 00:00:02.5 of that day. The
        // real date plays no part.
        const auto started = steady_clock::now();
        Online->With([&](OnlineServerState&) {
            // Captured by value because the server keeps calling this function after StartClockAt
            // has returned.
            Game->Clock = [day, started] {
                // The two clocks may tick in different units, and a finer duration does not
                // convert implicitly to a coarser one, hence the cast.
                return system_clock::time_point(day) +
                       duration_cast<system_clock::duration>(steady_clock::now() - started);
            };
        });
    }

    /// Alice plays her seat with the computer's plan against a bot until the one-round match ends.
    void PlayToTheEnd() {
        const std::string matchId = MatchWithBots(RoomBody());
        ASSERT_FALSE(matchId.empty());
        Replica replica{Map};
        const std::shared_ptr<Ruleset> rules = ClientRules::For(Map.get(), true);
        // Rises by one with each plan, so turns do not share a seed while the sequence of seeds
        // stays the same from run to run.
        uint64_t seed = 11;
        int commands = 0;
        // The loop stops when the match ends, after 60 seconds or after 200 commands; the check of
        // "ended" below turns the last two into a failure.
        const auto deadline = steady_clock::now() + seconds(60);
        // The loop's condition and the first plan read the replica, so it has to be filled once
        // before the loop and again after each step.
        Sync(replica, matchId);
        while (replica.Status == "active" && steady_clock::now() < deadline && commands < 200) {
            if (replica.Phase == "aim" && replica.Battle->CurrentSeat == 0) {
                // The plan is worked out on the replica's copy of the battle and then sent as a
                // normal command, so the server still resolves it itself.
                std::unique_ptr<GameCommand> command =
                    LocalBattle(replica.Battle, rules).PlanAi(AiProfile::Hard(), seed++, -1);
                command->Seat = 0;
                // The id is counted up first, giving "cmd-1", "cmd-2" and so on, so no command
                // repeats an earlier id. Version and turn number come from the last Sync. The
                // answer is not looked at: the next Sync shows where the match stands, and the
                // loop plans again from there.
                Call("POST", "/api/v1/matches/" + matchId + "/commands", Alice,
                     Envelope("cmd-" + std::to_string(++commands), replica.Version, replica.Battle->TurnNo, 0,
                              std::move(command)));
            } else {
                Settle(0.05);
            }
            Sync(replica, matchId);
        }
        ASSERT_EQ(replica.Status, "ended");
        Online->With([&](OnlineServerState& s) {
            const SeatSummary* alice = s.Matches.at(matchId).Deeds->Summary.FindSeat(0);
            ASSERT_NE(alice, nullptr);
            AliceKills = alice->Kills;
        });
    }

    /// The challenge of that code in Alice's list; a failure when it is not there.
    JsonView Challenge(const Answer& list, std::string_view code) {
        for (const JsonView c : list.Json["challenges"].Items()) {
            if (c["code"].Str("") == code) {
                return c;
            }
        }
        // ADD_FAILURE records the failure without leaving the function, so an empty view still has
        // to be returned.
        ADD_FAILURE() << "no challenge " << code << " in " << list.Text;
        return {};
    }

    // The code goes into the JSON unescaped, so pass plain codes without quotes or backslashes.
    // The whole answer is returned because callers check refusals as well as payments.
    Answer Claim(std::string_view code) {
        return Call("POST", "/api/v1/me/archive/challenge/claim", Alice, "{\"code\":\"" + std::string(code) + "\"}");
    }

    /// Alice's stamps on shells and disasters.
    int32_t AliceStamps() {
        // Adds up stamps, not entries: a mask of 7 counts as three and a mask of 1 as one. Bits
        // outside AllStamps are dropped first, and the cast is there because std::popcount takes
        // unsigned types only.
        int32_t stamps = 0;
        Online->With([&](OnlineServerState&) {
            for (const char* kind : {"shell", "disaster"}) {
                for (const auto& [code, mask] : Game->Accounts.at(Alice).Entries[kind]) {
                    stamps += std::popcount(static_cast<uint32_t>(mask & ArchiveCatalog::AllStamps));
                }
            }
        });
        return stamps;
    }

    // Alice's knock-outs in the match that PlayToTheEnd played; 0 until it has run.
    int32_t AliceKills = 0;
};

// Week 1 (from Monday 2024-01-08 on the game's calendar) holds the matches, stamps and knock-outs challenges.
constexpr sys_days WeekOneWednesday{year{2024} / 1 / 10};
// Exactly seven days after the first date, so it falls in the next week. A midweek start also
// keeps a running clock far from the Monday where the challenges change.
constexpr sys_days WeekTwoWednesday{year{2024} / 1 / 17};

// The steps build on each other: refusals need a week without progress, the payment needs the
// match that was played, and the last part needs week 1 to hold progress and a claim that week 2
// must not show.
TEST_F(StandInArchiveRoutes, TheWeeksChallengesRiseWithTheMatchesPlayedAndPayOnceWhenDone) {
    StartClockAt(WeekOneWednesday);
    const Answer fresh = Call("GET", "/api/v1/me/archive/challenges", Alice);
    ASSERT_EQ(fresh.Status, 200) << fresh.Text;
    const std::vector<const ArchiveChallenge*> week = ArchiveChallenges::ForWeek(1);
    ASSERT_EQ(fresh.Json["challenges"].Count(), static_cast<int>(week.size())) << fresh.Text;
    for (int i = 0; i < static_cast<int>(week.size()); ++i) {
        const JsonView c = fresh.Json["challenges"][i];
        EXPECT_EQ(c["code"].Str(""), week[static_cast<size_t>(i)]->Code);
        EXPECT_EQ(c["metric"].Str(""), week[static_cast<size_t>(i)]->Metric);
        EXPECT_EQ(c["target"].Long(0), week[static_cast<size_t>(i)]->Target);
        EXPECT_EQ(c["reward"].Long(0), week[static_cast<size_t>(i)]->RewardShards);
        // The fallback differs from the expected value, here -1 against 0 and below true against
        // false, so a missing field fails instead of passing as "nothing yet".
        EXPECT_EQ(c["progress"].Long(-1), 0) << "nothing played yet";
        EXPECT_FALSE(c["done"].Bool(true));
        EXPECT_FALSE(c["claimed"].Bool(true));
    }

    // Unfinished, or not this week's: refused, and no shard changes hands.
    struct Refusal {
        const char* Code;
        int64_t Status;
        const char* Error;
    };
    // "week_matches" belongs to this week but has no progress, hence 409; the other two codes are
    // not on this week's list, hence 404.
    for (const Refusal& r :
         {Refusal{"week_matches", 409, "CHALLENGE_NOT_DONE"}, Refusal{"week_postcards", 404, "CHALLENGE_NOT_FOUND"},
          Refusal{"win_three", 404, "CHALLENGE_NOT_FOUND"}}) {
        const Answer refused = Claim(r.Code);
        EXPECT_EQ(refused.Status, r.Status) << r.Code;
        EXPECT_EQ(refused.Json["code"].Str(""), r.Error) << r.Code;
    }
    EXPECT_EQ(Call("POST", "/api/v1/me/archive/challenge/claim", Alice, "{}").Status, 400);
    // The balance before any payment, and the base for the 130 expected later.
    Online->With([&](OnlineServerState&) { EXPECT_EQ(Game->Accounts.at(Alice).Shards, 100); });

    PlayToTheEnd();
    const Answer played = Call("GET", "/api/v1/me/archive/challenges", Alice);
    EXPECT_EQ(Challenge(played, "week_matches")["progress"].Long(-1), 1) << played.Text;
    EXPECT_EQ(Challenge(played, "week_kills")["progress"].Long(-1), AliceKills);
    // The account had no progress before this match, so all its stamps count for this week and the
    // total must equal the challenge's progress.
    const int32_t stamps = AliceStamps();
    EXPECT_GT(stamps, 0) << "the shells Alice fired are stamped";
    EXPECT_EQ(Challenge(played, "week_stamps")["progress"].Long(-1), stamps);
    // How many stamps one match brings depends on the shells fired, so the expectation follows the
    // count: 2 stamps mean not done, 3 mean done.
    EXPECT_EQ(Challenge(played, "week_stamps")["done"].Bool(false), stamps >= 3);

    // Four more matches finish the week's five: paid once.
    Online->With([&](OnlineServerState&) { Game->Accounts.at(Alice).WeekProgress[1]["matches"] += 4; });
    // Progress now stands at 1 played + 4 added = 5, written straight into the account under week
    // number 1.
    const Answer paid = Claim("week_matches");
    ASSERT_EQ(paid.Status, 200) << paid.Text;
    EXPECT_EQ(paid.Json["shards"].Long(0), 130);
    EXPECT_TRUE(Challenge(Call("GET", "/api/v1/me/archive/challenges", Alice), "week_matches")["claimed"].Bool(false));
    // An unfinished challenge also answers 409, so the error code is what tells the two refusals
    // apart.
    const Answer again = Claim("week_matches");
    EXPECT_EQ(again.Status, 409);
    EXPECT_EQ(again.Json["code"].Str(""), "CHALLENGE_ALREADY_CLAIMED");
    Online->With([&](OnlineServerState&) { EXPECT_EQ(Game->Accounts.at(Alice).Shards, 130); });

    // The next week starts from nothing.
    StartClockAt(WeekTwoWednesday);
    const Answer next = Call("GET", "/api/v1/me/archive/challenges", Alice);
    // Nothing of week 1 was cleared; moving the clock alone has to bring up the new list with
    // empty progress.
    EXPECT_EQ(next.Json["challenges"][0]["code"].Str(""), ArchiveChallenges::ForWeek(2).front()->Code);
    for (const JsonView c : next.Json["challenges"].Items()) {
        EXPECT_EQ(c["progress"].Long(-1), 0) << next.Text;
        EXPECT_FALSE(c["claimed"].Bool(true)) << next.Text;
    }
    // GoogleTest evaluates the streamed part only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(Game->Complaints.empty()) << Game->Complaints.front();
}

// Plants known entries, experience and postcards in the account, then checks the snapshot's totals
// against those values, the catalogue and the lists served beside it.
TEST_F(StandInArchiveRoutes, TheSnapshotsTotalsAreCountedFromTheListsItServes) {
    StartClockAt(WeekOneWednesday);
    Online->With([&](OnlineServerState&) {
        StandInAccount& alice = Game->Accounts.at(Alice);
        // Masks chosen to differ: 7 is all three stamps, 1 is a single one and 0 is none. Two
        // shells therefore count as done and one as complete.
        alice.Entries["shell"] = {{"standard", 7}, {"drill", 1}, {"lance", 0}};
        alice.Entries["persona"] = {{"granny", 3}};
        alice.CareerXp = 7830;
    });
    // Both lambdas ask the server anew on each call; an answer already held does not follow later
    // changes to the account.
    const auto snapshot = [&] { return Call("GET", "/api/v1/me/archive", Alice); };
    const auto postcards = [&] { return Call("GET", "/api/v1/me/archive/postcards?cursor=0", Alice); };
    Answer snap = snapshot();
    ASSERT_EQ(snap.Status, 200) << snap.Text;

    // The codex: entries with a stamp of each kind's list, out of the catalogue.
    struct Codex {
        const char* Kind;
        int64_t Done;
        size_t Total;
    };
    // An entry is done from its first stamp on: "standard" and "drill" make 2, "lance" with mask 0
    // adds nothing, and "granny" makes 1 whatever its number of stamps.
    for (const Codex& c :
         {Codex{"shell", 2, ArchiveCatalog::Shells().size()}, Codex{"disaster", 0, ArchiveCatalog::Disasters().size()},
          Codex{"persona", 1, ArchiveCatalog::Personas().size()}}) {
        EXPECT_EQ(snap.Json["codex"][c.Kind]["done"].Long(-1), c.Done) << c.Kind;
        EXPECT_EQ(snap.Json["codex"][c.Kind]["total"].Long(-1), static_cast<int64_t>(c.Total)) << c.Kind;
    }
    // Each entry stands on its catalogue page with its role, where the codex tab looks for it.
    struct Place {
        const char* Kind;
        const char* Code;
        const char* Page;
        const char* Role;
    };
    for (const Place& p :
         {Place{"shell", "standard", "basic", "attack"}, Place{"shell", "lance", "tactical", "penetration"},
          Place{"persona", "granny", "set_a", "persona"}}) {
        const Answer list = Call("GET", std::string("/api/v1/me/archive/entries?kind=") + p.Kind + "&cursor=0", Alice);
        // Without this flag an entry missing from the list would pass unnoticed, since the checks
        // in the loop would not run. "lance" has no stamp, so unstamped entries must be listed
        // too.
        bool listed = false;
        for (const JsonView e : list.Json["entries"].Items()) {
            if (e["code"].Str("") == p.Code) {
                listed = true;
                EXPECT_EQ(e["kind"].Str(""), p.Kind) << list.Text;
                EXPECT_EQ(e["page"].Str(""), p.Page) << list.Text;
                EXPECT_EQ(e["role"].Str(""), p.Role) << list.Text;
            }
        }
        EXPECT_TRUE(listed) << p.Code << " in " << list.Text;
    }
    // The level on the game's curve.
    const ArchiveLevels::Progress level = ArchiveLevels::FromXp(7830);
    EXPECT_EQ(snap.Json["career"]["level"].Long(0), level.Level);
    EXPECT_EQ(snap.Json["career"]["levelXp"].Long(-1), level.IntoLevelXp);
    EXPECT_EQ(snap.Json["career"]["nextXp"].Long(-1), level.NextLevelXp);
    EXPECT_EQ(snap.Json["season"]["id"].Str(""), "2024Q1");

    // Postcards: the album's count; a set is one of each rarity.
    const Answer album = postcards();
    EXPECT_EQ(snap.Json["postcards"]["total"].Long(-1), album.Json["postcards"].Count()) << album.Text;
    EXPECT_GT(album.Json["postcards"].Count(), 0);
    EXPECT_EQ(snap.Json["postcards"]["sets"].Long(-1), 0);
    Online->With([&](OnlineServerState&) {
        // One card of each of the four rarities completes exactly one set, taking "sets" from 0 to
        // 1.
        for (const char* rarity : {"common", "notable", "rare", "epic"}) {
            StandInPostcard card;
            card.Id = std::string("pc-") + rarity;
            card.Rarity = rarity;
            Game->Accounts.at(Alice).Postcards.push_back(card);
        }
    });
    // Fetched again after the cards were added; the medal checks below read this newer answer.
    snap = snapshot();
    EXPECT_EQ(snap.Json["postcards"]["total"].Long(-1), postcards().Json["postcards"].Count());
    EXPECT_EQ(snap.Json["postcards"]["sets"].Long(-1), 1);

    // Every medal of the catalogue, in its order, with the tier its progress reaches; the ones that count lists
    // count the lists above.
    const std::vector<ArchiveMedal>& medals = ArchiveCatalog::Medals();
    ASSERT_EQ(snap.Json["medals"].Count(), static_cast<int>(medals.size())) << snap.Text;
    for (int i = 0; i < static_cast<int>(medals.size()); ++i) {
        const JsonView m = snap.Json["medals"][i];
        const ArchiveMedal& medal = medals[static_cast<size_t>(i)];
        EXPECT_EQ(m["code"].Str(""), medal.Code);
        // The expected tier is worked out from the progress in the answer, so this checks that the
        // two agree. The progress itself is checked for some medals further down.
        EXPECT_EQ(m["tier"].Long(-1), medal.TierFor(m["progress"].Long(0))) << medal.Code;
        EXPECT_EQ(m["next"].Long(-1), medal.NextFor(medal.TierFor(m["progress"].Long(0)))) << medal.Code;
    }
    // Reads `snap` by reference, so it sees the latest snapshot. Both returns have to be int64_t
    // for the lambda's return type to be deduced.
    const auto progressOf = [&](std::string_view code) {
        for (const JsonView m : snap.Json["medals"].Items()) {
            if (m["code"].Str("") == code) {
                return m["progress"].Long(-1);
            }
        }
        return int64_t{-1};
    };
    // The fallbacks differ, -1 for a missing medal and -2 for a missing total, so two absent
    // values cannot compare equal.
    EXPECT_EQ(progressOf("postcard"), snap.Json["postcards"]["total"].Long(-2));
    EXPECT_EQ(progressOf("archivist"), 1) << "only the standard shell has all three stamps";
    EXPECT_EQ(progressOf("persona"), 1);
    EXPECT_EQ(progressOf("veteran"), 0);
}

}  // namespace
}  // namespace tarvik::test

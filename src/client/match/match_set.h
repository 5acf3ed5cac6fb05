#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/economy/shop_result.h"
#include "core/battle/setup/mutator.h"
#include "core/battle/stats/bounty_tracker.h"
#include "core/contracts/match_result.h"

namespace tarvik {

class BattleSetup;
class BattleState;
class SetEconomy;
struct LedgerLine;
struct MatchConfig;
struct Ruleset;

/// One match from launch to the end: a single round, or a set of rounds with credits and a shop between them.
/// Owns the launch configuration (shared with whoever launched it), the match's rulesets, the economy, the
/// rounds' results and points, the bounty hand-offs and the seed of the set.
class MatchSet {
public:
    /// `freshSeed` is the set's seed when the configuration has no fixed one (a new seed per launch).
    /// ArgumentError naming "config" for none.
    MatchSet(std::shared_ptr<MatchConfig> config, std::uint64_t freshSeed);
    ~MatchSet();
    MatchSet(const MatchSet&) = delete;
    MatchSet& operator=(const MatchSet&) = delete;

    /// The launch configuration; the set writes the first seat of round 1 into it.
    [[nodiscard]] MatchConfig& Config() const { return *_config; }
    [[nodiscard]] const std::shared_ptr<MatchConfig>& SharedConfig() const { return _config; }
    /// Base ruleset of every round.
    [[nodiscard]] const std::shared_ptr<Ruleset>& Rules() const { return _rules; }
    /// Present only for a set of two or more rounds.
    [[nodiscard]] SetEconomy* Economy() const { return _economy.get(); }

    /// A copy of each recorded round's result, in round order.
    std::vector<MatchResult> RoundResults;
    /// Points per seat over the recorded rounds.
    std::vector<double> SeatPoints;
    /// The payroll ledger that paid the last recorded round.
    std::optional<std::vector<LedgerLine>> LastPayouts;
    /// A payroll ledger handed in by the match chronicle for the round being recorded.
    std::optional<std::vector<LedgerLine>> PendingPayroll;
    /// Seat carrying a bounty, -1 for none.
    int BountySeat = -1;
    int BountyAmount = 0;
    /// Item grants waiting for the end of the round.
    std::vector<BountyGrant> PendingBountyItems;
    /// Current round, from 1.
    int RoundNo = 1;
    /// The current round's end was recorded.
    bool RoundRecorded = false;
    /// This run became the stored best of the daily challenge.
    bool DailyBest = false;
    /// Seed of the set's mutators.
    std::uint64_t SetSeed = 0;

    [[nodiscard]] int Rounds() const;
    [[nodiscard]] bool IsSet() const { return _economy != nullptr; }
    /// A number no other set of this process has: tells a new set from a freed one at the same address.
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }
    [[nodiscard]] bool ShopOpen() const;
    /// The economy's verdict; a single round is over once recorded.
    [[nodiscard]] bool SetOver() const;
    [[nodiscard]] Mutator NextMutator() const { return MutatorForRound(RoundNo + 1); }

    /// The battle set-up of the current round: first seat, environment, inventories.
    [[nodiscard]] BattleSetup CreateRoundSetup(std::uint64_t seed);
    /// The ruleset of a round.
    [[nodiscard]] std::shared_ptr<const Ruleset> RulesForRound(int roundNo);
    /// The rule twist of a round.
    [[nodiscard]] Mutator MutatorForRound(int roundNo) const;

    /// Records the end of the current round once: result, points, pay and bounty items. Nothing for none, an
    /// unfinished battle or a second call.
    void RecordRound(const BattleState* finalState);
    /// Closes the shop and moves to the next round; only while the shop is open.
    void BeginNextRound();

    // Shop commands of local seats, each with a fresh command id; InvalidOperationError without an economy.
    ShopResult Buy(int seat, std::string_view id, int packs);
    ShopResult Transfer(int seat, int toSeat, int amount);
    ShopResult Finish(int seat);
    /// "local-1", "local-2", ...
    [[nodiscard]] std::string NextCommandId();

    /// Adds bounty credits to the seat's wallet at once (nothing without one).
    void GrantBountyCredits(int seat, int amount);
    /// Queues one item for the seat at the end of the round (nothing for an empty id).
    void QueueBountyItem(int seat, std::string_view item);

    /// 0 for a seat outside the set.
    [[nodiscard]] double Points(int seat) const;
    /// Fills the first entries of `order` with seats by points, highest first; ties keep the lower seat first.
    void Standings(std::span<int> order) const;

private:
    SetEconomy& RequireEconomy() const;

    std::uint64_t _serial = 0;
    std::shared_ptr<MatchConfig> _config;
    std::shared_ptr<Ruleset> _rules;
    std::unique_ptr<SetEconomy> _economy;
    int _shopCommandNo = 0;
    bool _pickedAiFirstSeat = false;
    int _mutatorRulesRound = -1;
    std::shared_ptr<const Ruleset> _mutatorRules;
};

/// The AI seats' shopping between rounds.
namespace AiShopper {

/// What the core shopper bought for the seat from the set's economy, one id per pack.
std::vector<std::string> Shop(MatchSet& set, int seat);

}  // namespace AiShopper
}  // namespace tarvik

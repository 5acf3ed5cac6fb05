#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

class BattleState;
struct ActionResolved;

/// What happened to the bounty in one action.
struct BountyEvent {
    /// "placed", "increased", "claimed" or "cleared".
    std::string Type;
    /// The new target ("placed"), the target ("increased"), the claimer ("claimed") or the former target ("cleared").
    int32_t Seat = -1;
    /// The target, or the former target for "claimed" and "cleared".
    int32_t TargetSeat = -1;
    /// Credits: the amount now; before the claim for "claimed"; 0 for "cleared".
    int32_t Amount = 0;
    /// The item granted by a claim; none otherwise.
    std::optional<std::string> Item;
};

/// An item owed to the seat that claimed a bounty.
struct BountyGrant {
    int32_t Seat = 0;
    /// "fuelcell" or "hexshield".
    std::string Item;
};

/// The bounty of one offline free-for-all round: placed on the seat that leads the damage against enemies by a
/// clear margin, grown every lap it survives, moved to a leader who pulls far enough ahead, claimed by the seat that
/// eliminates it. Changes no battle state; its own state is no part of the battle's.
class BountyTracker {
public:
    /// Credits of a newly placed bounty.
    static constexpr int32_t StartAmount = 150;
    /// Growth per lap while the target lives.
    static constexpr int32_t LapBonus = 50;
    static constexpr int32_t MaxAmount = 400;
    /// The damage lead needed to place a bounty or to move it.
    static constexpr int32_t MoveMargin = 30;
    /// The fewest seats for which a caller runs a tracker.
    static constexpr int32_t MinPlayers = 4;

    bool Enabled = false;
    /// The seat with the bounty; -1 for none.
    int32_t TargetSeat = -1;
    /// Credits; 0 without a bounty.
    int32_t Amount = 0;
    /// Per seat, the damage dealt to enemies this round.
    std::vector<int32_t> RoundDamage;
    /// Items owed to claimers, in the order of the claims; only ResetForRound empties it.
    std::vector<BountyGrant> PendingItems;

    BountyTracker() = default;

    /// A round without bounty: max(playerCount, 0) zero damages, no items owed.
    void ResetForRound(int32_t playerCount, bool enabled);
    /// An independent copy, for restarting a round.
    [[nodiscard]] BountyTracker Clone() const { return *this; }
    /// The bounty events of one accepted action, given the states before and after it; empty when disabled or for a
    /// null argument.
    [[nodiscard]] std::vector<BountyEvent> Feed(const BattleState* before, const ActionResolved* ev,
                                                const BattleState* after);

private:
    void EnsureSize(int32_t size);
    void Evaluate(const BattleState& after, std::vector<BountyEvent>& events);
    void Place(int32_t seat, int32_t amount, std::vector<BountyEvent>& events);
};

}  // namespace tarvik

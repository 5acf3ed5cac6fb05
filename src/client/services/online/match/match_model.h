#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/match/match_step.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/wire/utc_time.h"
#include "core/battle/setup/battle_setup.h"

namespace tarvik {

class BattleState;
struct CompiledMap;
struct MatchSync;

/// The client's replica of one online match: the battle state at a version, the phase, round, wallets, payouts,
/// bounty, series points, forfeits and results. It changes only by what the server sent in a sync: a full
/// snapshot, or a run of events each advancing the version by one. Nothing is resolved here: a snapshot's state
/// is decoded and an event's after-state is rebuilt by replaying the server's resolved action; both are compared
/// with the server's state hash. Every application yields the match steps the battle driver presents.
class MatchModel {
public:
    /// Seats a battle can have; the server's seat numbers at or above it are ignored.
    static constexpr int32_t MaxSeats = BattleSetup::MaxPlayers;

    explicit MatchModel(std::shared_ptr<const CompiledMap> map);
    ~MatchModel();
    MatchModel(const MatchModel&) = delete;
    MatchModel& operator=(const MatchModel&) = delete;

    /// The match's map, which states are decoded on.
    std::shared_ptr<const CompiledMap> Map;
    /// Version of the applied state.
    int64_t Version = 0;
    /// "aim", "shop", "end" and the server's other phases.
    std::string Phase = "aim";
    int32_t RoundNo = 1;
    int32_t RoundLimit = 1;
    /// The battle at Version; none until the first state.
    std::shared_ptr<BattleState> Battle;
    std::vector<WalletView> Wallets;
    /// The last round's payouts.
    std::vector<PayoutView> Payouts;
    /// The seat with a bounty on it, -1 for none.
    int32_t BountySeat = -1;
    int32_t BountyAmount = 0;
    /// Series points by seat.
    std::vector<double> SetPoints;
    /// Forfeited flag by seat.
    std::vector<bool> Forfeited;
    /// Results of the finished rounds, in order.
    std::vector<std::shared_ptr<const RoundView>> Rounds;
    /// The final result once known.
    std::shared_ptr<const FinalView> Final;
    /// Server time from which the current seat may act.
    std::optional<UtcTime> InputOpenAt;
    /// Server time at which the current turn or shop times out.
    std::optional<UtcTime> DeadlineAt;
    /// The last application disagreed with the server's state hash.
    bool HashMismatch = false;

    /// Replaces the replica by the sync's snapshot; one Reset step. Throws FormatError for a battle that cannot
    /// be decoded.
    MatchStep ApplySnapshot(const MatchSync& s);
    /// Applies the events that continue the current version (older ones are skipped); none when a version is
    /// missing, in which case the events before the gap stay applied. Throws FormatError like ApplySnapshot.
    [[nodiscard]] std::optional<std::vector<MatchStep>> ApplyEvents(const std::vector<MatchBatch>& events);
    /// Applies one event whose version is Version + 1.
    MatchStep Apply(const MatchBatch& b);

    /// True when the server gave no hash or there is no state; otherwise whether the state's hash equals the
    /// server's, ignoring letter case.
    [[nodiscard]] static bool Matches(const BattleState* s, const std::optional<std::string>& serverHash);

    /// Phase "end" or a final result.
    [[nodiscard]] bool IsEnded() const;
    /// Phase "shop".
    [[nodiscard]] bool IsShop() const;
    /// False for a seat outside Forfeited.
    [[nodiscard]] bool IsForfeited(int32_t seat) const;
    /// The seat's series points; 0 outside SetPoints.
    [[nodiscard]] double SetPointsOf(int32_t seat) const;
    /// The first wallet of that seat, or none.
    [[nodiscard]] const WalletView* WalletOf(int32_t seat) const;
    /// Marks the notice's seat forfeited, growing Forfeited to cover it; nothing for no notice or a seat that no
    /// battle can have.
    void MarkForfeit(const SeatNotice* n);

private:
    [[nodiscard]] std::shared_ptr<BattleState> DecodeAt(const std::optional<std::string>& json, int64_t version) const;
};

}  // namespace tarvik

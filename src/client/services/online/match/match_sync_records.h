#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/wire/utc_time.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {

class JsonView;
struct ActionResolved;

// The plain records of a match sync, read leniently: every missing or mistyped member takes the default written
// beside its field. A record that may be absent is held through a shared pointer, so match steps can refer to it.

/// One seat of the match, from "seats" of a sync or of a batch.
struct SeatInfo {
    std::int32_t Seat = 0;
    std::optional<std::string> UserId;
    std::optional<std::string> Nickname;
    /// -1 for none.
    std::int32_t Team = -1;
    /// The seat's control epoch: raised each time a device claims the seat.
    std::int32_t ControlEpoch = 0;
    bool Forfeited = false;
    std::optional<std::int32_t> Placement;
    /// None when the member is missing or null; 0 for a value that is no number.
    std::optional<double> Points;
    /// "win", "draw" or "loss" once the match has ended.
    std::optional<std::string> Outcome;

    [[nodiscard]] static SeatInfo From(const JsonView& v);
};

/// A finished round: placements and points per seat.
struct RoundView {
    /// 0 by default (unlike a batch's round number).
    std::int32_t RoundNo = 0;
    std::optional<std::string> Reason;
    std::optional<std::vector<std::int32_t>> Placements;
    std::optional<std::vector<double>> Points;
    /// The series points after the round, per seat.
    std::optional<std::vector<double>> SetPoints;

    /// Null unless v is an object.
    [[nodiscard]] static std::shared_ptr<const RoundView> From(const JsonView& v);
};

/// The final result of the match.
struct FinalView {
    std::optional<std::string> Reason;
    /// -1 for none.
    std::int32_t WinnerSeat = -1;
    /// -1 for none.
    std::int32_t WinnerTeam = -1;
    std::optional<std::vector<std::int32_t>> Placements;
    std::optional<std::vector<double>> Points;
    /// "win", "draw" or "loss" per seat: the elements that read as text, others left out; empty when absent.
    std::vector<std::string> Outcomes;

    /// The seat's placement; 0 for a negative seat or a missing or short array.
    [[nodiscard]] std::int32_t PlacementOf(int seat) const;
    /// The seat's points; 0 on the same conditions.
    [[nodiscard]] double PointsOf(int seat) const;
    /// The seat's outcome; none on the same conditions.
    [[nodiscard]] std::optional<std::string> OutcomeOf(int seat) const;

    /// Null unless v is an object.
    [[nodiscard]] static std::shared_ptr<const FinalView> From(const JsonView& v);
};

/// One seat's shop wallet.
struct WalletView {
    std::int32_t Seat = 0;
    std::int32_t Credits = 0;
    /// The seat is done shopping for this round.
    bool Finished = false;
    /// Weapon id to owned count.
    WireJson::CountMap Ammo;
    /// Item id to owned count.
    WireJson::CountMap Items;
    /// Id to count bought in this shop visit.
    WireJson::CountMap Purchased;

    [[nodiscard]] static WalletView From(const JsonView& v);
    /// One wallet per element; empty for anything that is not an array.
    [[nodiscard]] static std::vector<WalletView> List(const JsonView& v);
};

/// One seat's credits earned in the last round, by source.
struct PayoutView {
    std::int32_t Seat = 0;
    std::int32_t Base = 0;
    std::int32_t Damage = 0;
    std::int32_t Kills = 0;
    std::int32_t Cells = 0;
    std::int32_t EnvKills = 0;
    std::int32_t Repair = 0;
    std::int32_t Interest = 0;
    std::int32_t CatchUp = 0;
    std::int32_t Trick = 0;
    std::int32_t Total = 0;

    [[nodiscard]] static PayoutView From(const JsonView& v);
    /// One payout per element; empty for anything that is not an array.
    [[nodiscard]] static std::vector<PayoutView> List(const JsonView& v);
};

/// A bounty placed, raised or claimed.
struct BountyEventView {
    std::optional<std::string> Type;
    /// -1 for none.
    std::int32_t Seat = -1;
    /// -1 for none.
    std::int32_t Target = -1;
    std::int32_t Amount = 0;
    std::optional<std::string> Item;

    [[nodiscard]] static BountyEventView From(const JsonView& v);
    /// One event per element; empty for anything that is not an array.
    [[nodiscard]] static std::vector<BountyEventView> List(const JsonView& v);
};

/// One purchase or sale in the set shop.
struct ShopActionView {
    std::int32_t Seat = 0;
    std::optional<std::string> Type;
    std::optional<std::string> Id;
    std::int32_t UnitsAdded = 0;
    std::int32_t Charged = 0;
    std::int32_t CreditsAfter = 0;

    [[nodiscard]] static std::shared_ptr<const ShopActionView> From(const JsonView& v);
};

/// A seat's turn timed out, or the seat forfeited.
struct SeatNotice {
    std::int32_t Seat = 0;
    /// Time-outs in a row (0 for a forfeit).
    std::int32_t Consecutive = 0;
    bool Forfeited = false;
    /// "timeout" for a time-out; the server's reason for a forfeit.
    std::optional<std::string> Reason;

    /// From a "timeout" object; null unless v is an object.
    [[nodiscard]] static std::shared_ptr<const SeatNotice> FromTimeout(const JsonView& v);
    /// From a "forfeit" object (always forfeited); null unless v is an object.
    [[nodiscard]] static std::shared_ptr<const SeatNotice> FromForfeit(const JsonView& v);
};

/// The full match state of a snapshot sync.
struct SnapshotView {
    std::int64_t Version = 0;
    std::optional<std::string> Phase;
    std::int32_t RoundNo = 1;
    std::int32_t RoundLimit = 1;
    std::optional<std::string> Mode;
    std::optional<std::vector<double>> SetPoints;
    std::optional<std::vector<std::int32_t>> Timeouts;
    std::optional<std::vector<bool>> Forfeited;
    /// One entry per element; null for an element that is not an object.
    std::vector<std::shared_ptr<const RoundView>> Rounds;
    bool ShopOpen = false;
    bool SetOver = false;
    /// None when "economy" is not an object.
    std::optional<std::vector<WalletView>> Wallets;
    /// -1 for none.
    std::int32_t BountySeat = -1;
    std::int32_t BountyAmount = 0;
    std::shared_ptr<const FinalView> Result;
    /// The battle state as JSON text, for the battle state decoder.
    std::optional<std::string> BattleJson;

    /// Null unless v is an object.
    [[nodiscard]] static std::shared_ptr<const SnapshotView> From(const JsonView& v);
};

/// One version step of the match: what happened and the match header after it.
struct MatchBatch {
    static constexpr std::string_view MatchStarted = "MatchStarted";
    static constexpr std::string_view ActionResolved = "ActionResolved";
    static constexpr std::string_view TurnTimedOut = "TurnTimedOut";
    static constexpr std::string_view RoundEnded = "RoundEnded";
    static constexpr std::string_view ShopAction = "ShopAction";
    static constexpr std::string_view RoundStarted = "RoundStarted";
    static constexpr std::string_view MatchEnded = "MatchEnded";

    std::int64_t Version = 0;
    /// One of the kinds above (others may come).
    std::optional<std::string> Kind;
    std::int32_t RoundNo = 1;
    std::int32_t TurnNo = 1;
    std::optional<std::string> Phase;
    std::int32_t CurrentSeat = 0;
    std::optional<std::string> StateHash;
    std::optional<UtcTime> InputOpenAt;
    std::optional<UtcTime> DeadlineAt;
    /// The server's resolved action ("ActionResolved" batches).
    std::shared_ptr<const tarvik::ActionResolved> Action;
    std::shared_ptr<const RoundView> Round;
    std::shared_ptr<const FinalView> Result;
    /// The new round's number; 0 without "roundStart".
    std::int32_t RoundStartNo = 0;
    /// The new round's battle state as JSON text.
    std::optional<std::string> RoundStartBattle;
    bool ShopOpened = false;
    std::optional<std::vector<WalletView>> Wallets;
    std::optional<std::vector<PayoutView>> Payouts;
    std::shared_ptr<const ShopActionView> Shop;
    std::optional<std::vector<BountyEventView>> BountyEvents;
    std::shared_ptr<const SeatNotice> Timeout;
    std::shared_ptr<const SeatNotice> Forfeit;
    /// Seats whose shopping the server finished when the shop closed; none without "shopClosed".
    std::optional<std::vector<std::int32_t>> AutoFinished;
    std::optional<std::vector<SeatInfo>> Seats;

    /// Phase "end" or kind "MatchEnded".
    [[nodiscard]] bool Ended() const;

    [[nodiscard]] static MatchBatch From(const JsonView& v);
};

}  // namespace tarvik

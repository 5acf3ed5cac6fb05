/*
 * Converts the JSON parts of a match sync into plain records. The From functions read member by
 * member with fallbacks, and lists are built by running From on each element. Records that can be
 * absent come back as a shared pointer that is null when the JSON is not an object, and optional
 * lists keep "absent" apart from "empty". MatchBatch::From and SnapshotView::From sit on top and
 * assemble their results from the smaller records.
 */
#include "client/services/online/match/match_sync_records.h"

#include "client/net/json_view.h"
#include "client/services/online/match/action_event_reader.h"
#include "core/contracts/action_resolved.h"

namespace tarvik {

namespace {

std::optional<std::string> TextOf(const JsonView& v, const char* key) {
    return v[key].Str(std::nullopt);
}

template <class T>
std::vector<T> ListOf(const JsonView& v) {
    // Each element yields one record, even if it is malformed and ends up holding only defaults,
    // so the list is as long as the array. Anything but an array gives an empty list.
    std::vector<T> list;
    if (!v.IsArray()) {
        return list;
    }
    list.reserve(static_cast<size_t>(v.Count()));
    for (JsonView item : v.Items()) {
        list.push_back(T::From(item));
    }
    return list;
}

template <class T>
std::optional<std::vector<T>> ListWhenArray(const JsonView& v) {
    // Keeps two cases apart that ListOf merges: an empty array gives an empty list, while a
    // missing member gives none.
    if (!v.IsArray()) {
        return std::nullopt;
    }
    return ListOf<T>(v);
}

// The element of a per-seat array, or the fallback for a negative seat, no array or a short one.
template <class T>
T AtSeat(const std::optional<std::vector<T>>& values, int seat, T fallback) {
    // With values 2 and 1, seat 1 yields 1 and seat 2 yields the fallback.
    if (seat < 0 || !values.has_value() || static_cast<size_t>(seat) >= values->size()) {
        return fallback;
    }
    return (*values)[static_cast<size_t>(seat)];
}

}  // namespace

SeatInfo SeatInfo::From(const JsonView& v) {
    SeatInfo seat;
    seat.Seat = WireJson::Int(v["seat"], 0);
    seat.UserId = TextOf(v, "userId");
    seat.Nickname = TextOf(v, "nickname");
    seat.Team = WireJson::Int(v["team"], -1);
    seat.ControlEpoch = WireJson::Int(v["controlEpoch"], 0);
    seat.Forfeited = v["forfeited"].Bool(false);
    seat.Placement = WireJson::IntOrNull(v["placement"]);
    JsonView points = v["points"];
    // Num alone would turn a missing member into 0.0, so the null test comes first to keep "no
    // points yet" distinct from zero points.
    if (!points.IsNull()) {
        seat.Points = WireJson::Num(points, 0.0);
    }
    seat.Outcome = TextOf(v, "outcome");
    return seat;
}

std::shared_ptr<const RoundView> RoundView::From(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    // Filled while still mutable, then returned as pointer to const, so holders that share the
    // record cannot change it through that pointer.
    auto round = std::make_shared<RoundView>();
    round->RoundNo = WireJson::Int(v["roundNo"], 0);
    round->Reason = TextOf(v, "reason");
    round->Placements = WireJson::Ints(v["placements"]);
    round->Points = WireJson::Nums(v["points"]);
    round->SetPoints = WireJson::Nums(v["setPoints"]);
    return round;
}

std::int32_t FinalView::PlacementOf(int seat) const {
    return AtSeat<std::int32_t>(Placements, seat, 0);
}

double FinalView::PointsOf(int seat) const {
    return AtSeat<double>(Points, seat, 0.0);
}

std::optional<std::string> FinalView::OutcomeOf(int seat) const {
    // The bounds are checked here because Outcomes is a plain vector, while AtSeat takes an
    // optional one.
    if (seat < 0 || static_cast<size_t>(seat) >= Outcomes.size()) {
        return std::nullopt;
    }
    return Outcomes[static_cast<size_t>(seat)];
}

std::shared_ptr<const FinalView> FinalView::From(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    auto result = std::make_shared<FinalView>();
    result->Reason = TextOf(v, "reason");
    // The fallback is -1 because 0 is a usable seat index and would name a winner.
    result->WinnerSeat = WireJson::Int(v["winnerSeat"], -1);
    result->WinnerTeam = WireJson::Int(v["winnerTeam"], -1);
    result->Placements = WireJson::Ints(v["placements"]);
    result->Points = WireJson::Nums(v["points"]);
    result->Outcomes = v["outcomes"].StrList();
    return result;
}

WalletView WalletView::From(const JsonView& v) {
    WalletView wallet;
    wallet.Seat = WireJson::Int(v["seat"], 0);
    wallet.Credits = WireJson::Int(v["credits"], 0);
    wallet.Finished = v["finished"].Bool(false);
    wallet.Ammo = WireJson::Counts(v["ammo"]);
    wallet.Items = WireJson::Counts(v["items"]);
    wallet.Purchased = WireJson::Counts(v["purchased"]);
    return wallet;
}

std::vector<WalletView> WalletView::List(const JsonView& v) {
    return ListOf<WalletView>(v);
}

PayoutView PayoutView::From(const JsonView& v) {
    PayoutView payout;
    payout.Seat = WireJson::Int(v["seat"], 0);
    payout.Base = WireJson::Int(v["base"], 0);
    payout.Damage = WireJson::Int(v["damage"], 0);
    payout.Kills = WireJson::Int(v["kills"], 0);
    payout.Cells = WireJson::Int(v["cells"], 0);
    payout.EnvKills = WireJson::Int(v["envKills"], 0);
    payout.Repair = WireJson::Int(v["repair"], 0);
    payout.Interest = WireJson::Int(v["interest"], 0);
    payout.CatchUp = WireJson::Int(v["catchUp"], 0);
    payout.Trick = WireJson::Int(v["trick"], 0);
    // Total is taken as sent and not summed from the parts above, so the two are not guaranteed to
    // agree.
    payout.Total = WireJson::Int(v["total"], 0);
    return payout;
}

std::vector<PayoutView> PayoutView::List(const JsonView& v) {
    return ListOf<PayoutView>(v);
}

BountyEventView BountyEventView::From(const JsonView& v) {
    BountyEventView bounty;
    bounty.Type = TextOf(v, "type");
    // Seat and target fall back to -1 here, unlike the wallet and payout seats, which fall back to
    // 0.
    bounty.Seat = WireJson::Int(v["seat"], -1);
    bounty.Target = WireJson::Int(v["target"], -1);
    bounty.Amount = WireJson::Int(v["amount"], 0);
    bounty.Item = TextOf(v, "item");
    return bounty;
}

std::vector<BountyEventView> BountyEventView::List(const JsonView& v) {
    return ListOf<BountyEventView>(v);
}

std::shared_ptr<const ShopActionView> ShopActionView::From(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    auto shop = std::make_shared<ShopActionView>();
    shop->Seat = WireJson::Int(v["seat"], 0);
    shop->Type = TextOf(v, "type");
    shop->Id = TextOf(v, "id");
    shop->UnitsAdded = WireJson::Int(v["unitsAdded"], 0);
    shop->Charged = WireJson::Int(v["charged"], 0);
    shop->CreditsAfter = WireJson::Int(v["creditsAfter"], 0);
    return shop;
}

std::shared_ptr<const SeatNotice> SeatNotice::FromTimeout(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    auto notice = std::make_shared<SeatNotice>();
    notice->Seat = WireJson::Int(v["seat"], 0);
    notice->Consecutive = WireJson::Int(v["consecutive"], 0);
    // A time-out can also report that the seat is now forfeited, so the flag is read from the
    // message, while the reason is fixed.
    notice->Forfeited = v["forfeited"].Bool(false);
    notice->Reason = "timeout";
    return notice;
}

std::shared_ptr<const SeatNotice> SeatNotice::FromForfeit(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    auto notice = std::make_shared<SeatNotice>();
    notice->Seat = WireJson::Int(v["seat"], 0);
    notice->Consecutive = 0;
    // The message's presence is itself the forfeit, so the flag is set without reading a member.
    notice->Forfeited = true;
    notice->Reason = TextOf(v, "reason");
    return notice;
}

std::shared_ptr<const SnapshotView> SnapshotView::From(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    auto snapshot = std::make_shared<SnapshotView>();
    snapshot->Version = v["version"].Long(0);
    snapshot->Phase = TextOf(v, "phase");
    snapshot->RoundNo = WireJson::Int(v["roundNo"], 1);
    snapshot->RoundLimit = WireJson::Int(v["roundLimit"], 1);
    snapshot->Mode = TextOf(v, "mode");
    snapshot->SetPoints = WireJson::Nums(v["setPoints"]);
    snapshot->Timeouts = WireJson::Ints(v["timeouts"]);
    snapshot->Forfeited = WireJson::Bools(v["forfeited"]);
    JsonView rounds = v["rounds"];
    for (JsonView round : rounds.Items()) {
        // Null entries are kept, so positions match the server's array; whoever walks Rounds must
        // test each pointer.
        snapshot->Rounds.push_back(RoundView::From(round));
    }
    JsonView economy = v["economy"];
    // Both flags are read before the object test because their fallback already covers a missing
    // economy.
    snapshot->ShopOpen = economy["shopOpen"].Bool(false);
    snapshot->SetOver = economy["setOver"].Bool(false);
    // Without this test a missing economy would give an empty wallet list instead of none. An
    // economy object that lacks "wallets" does give an empty list.
    if (economy.IsObject()) {
        snapshot->Wallets = WalletView::List(economy["wallets"]);
    }
    JsonView bounty = v["bounty"];
    // When there is no bounty object, the seat keeps its default of -1 and the amount its default
    // of 0.
    if (bounty.IsObject()) {
        snapshot->BountySeat = WireJson::Int(bounty["seat"], -1);
        snapshot->BountyAmount = WireJson::Int(bounty["amount"], 0);
    }
    snapshot->Result = FinalView::From(v["result"]);
    // The battle stays as text, so this record needs no knowledge of its layout.
    snapshot->BattleJson = WireJson::Text(v["battle"]);
    return snapshot;
}

bool MatchBatch::Ended() const {
    // Either sign is enough, so a batch of another kind still ends the match when its phase says
    // so. Absent values match neither.
    return Phase == "end" || Kind == MatchEnded;
}

// Reads the header first, then the optional parts. Which parts are filled depends on the members
// present and not on Kind, so an unknown kind still delivers its contents.
MatchBatch MatchBatch::From(const JsonView& v) {
    MatchBatch batch;
    batch.Version = v["version"].Long(0);
    batch.Kind = TextOf(v, "kind");
    batch.RoundNo = WireJson::Int(v["roundNo"], 1);
    batch.TurnNo = WireJson::Int(v["turnNo"], 1);
    batch.Phase = TextOf(v, "phase");
    batch.CurrentSeat = WireJson::Int(v["currentSeat"], 0);
    batch.StateHash = TextOf(v, "stateHash");
    batch.InputOpenAt = WireJson::Time(v["inputOpenAt"]);
    batch.DeadlineAt = WireJson::Time(v["deadlineAt"]);
    batch.Action = ActionResolvedReader::Read(v["action"]);
    batch.Round = RoundView::From(v["round"]);
    batch.Result = FinalView::From(v["result"]);
    JsonView roundStart = v["roundStart"];
    if (roundStart.IsObject()) {
        // Falls back to the batch's own round number, which must therefore be read earlier. A
        // batch in round 3 whose roundStart lacks a number gives 3, while a batch without
        // roundStart leaves RoundStartNo at 0.
        batch.RoundStartNo = WireJson::Int(roundStart["roundNo"], batch.RoundNo);
        batch.RoundStartBattle = WireJson::Text(roundStart["battle"]);
    }
    JsonView shop = v["shop"];
    if (shop.IsObject()) {
        batch.ShopOpened = shop["open"].Bool(false);
        // None here means the batch said nothing about wallets; an empty list means it sent an
        // empty array.
        batch.Wallets = ListWhenArray<WalletView>(shop["wallets"]);
        batch.Payouts = ListWhenArray<PayoutView>(shop["payouts"]);
        // The same "shop" object describes either an opening or one seat's action. With "open"
        // true no action is read, even if a seat is present; with "open" false or missing, the
        // "seat" member marks an action.
        if (!batch.ShopOpened && shop.Has("seat")) {
            batch.Shop = ShopActionView::From(shop);
        }
    }
    batch.BountyEvents = ListWhenArray<BountyEventView>(v["bounty"]);
    batch.Timeout = SeatNotice::FromTimeout(v["timeout"]);
    batch.Forfeit = SeatNotice::FromForfeit(v["forfeit"]);
    JsonView shopClosed = v["shopClosed"];
    if (shopClosed.IsObject()) {
        std::vector<std::int32_t> seats;
        for (JsonView seat : shopClosed["autoFinished"].Items()) {
            seats.push_back(WireJson::Int(seat, 0));
        }
        // Assigned even when the list is empty, so a shop that closed with nobody finished
        // automatically differs from a batch in which it did not close.
        batch.AutoFinished = std::move(seats);
    }
    batch.Seats = ListWhenArray<SeatInfo>(v["seats"]);
    return batch;
}

}  // namespace tarvik

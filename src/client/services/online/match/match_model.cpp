/*
 * Applies server syncs to the replica and reports each change as a MatchStep. ApplySnapshot
 * rebuilds the replica from a decoded battle, while ApplyEvents feeds consecutive events to Apply,
 * which derives the next state from the current one. So a snapshot or a round start must supply a
 * battle before actions can be replayed. Both paths compare the result with the server's hash, but
 * a difference only sets HashMismatch and logs a warning: the state is applied anyway, and
 * reacting is up to the caller.
 */
#include "client/services/online/match/match_model.h"

#include <algorithm>

#include "client/services/online/match/match_sync.h"
#include "client/services/online/wire/ordinal_text.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/snapshot_replay.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/errors.h"
#include "host/app/log.h"

namespace tarvik {

namespace {

int32_t TankCount(const BattleState* battle) {
    return battle != nullptr ? battle->PlayerCount() : 0;
}

}  // namespace

MatchModel::MatchModel(std::shared_ptr<const CompiledMap> map) : Map(std::move(map)) {}

MatchModel::~MatchModel() = default;

std::shared_ptr<BattleState> MatchModel::DecodeAt(const std::optional<std::string>& json, int64_t version) const {
    std::shared_ptr<BattleState> state = BattleStateCodec::Decode(json.value_or(std::string()), Map);
    // The version is stamped from the sync or event, whatever the JSON holds.
    state->Version = version;
    return state;
}

MatchStep MatchModel::ApplySnapshot(const MatchSync& s) {
    const SnapshotView* snap = s.Snapshot.get();
    if (snap == nullptr) {
        throw FormatError("Incomplete match sync");
    }
    // Decoding comes before any field is changed, so a battle that cannot be decoded throws and
    // leaves the replica as it was.
    std::shared_ptr<BattleState> state = DecodeAt(snap->BattleJson, s.HeadVersion);
    HashMismatch = !Matches(state.get(), s.StateHash);
    if (HashMismatch) {
        Log::Warning("[Online] snapshot hash differs from the server's stateHash at v" + std::to_string(s.HeadVersion));
    }

    Battle = state;
    Version = s.HeadVersion;
    // The sync's own phase wins over the snapshot's; with neither, the current phase stays.
    if (s.Phase) {
        Phase = *s.Phase;
    } else if (snap->Phase) {
        Phase = *snap->Phase;
    }
    RoundNo = snap->RoundNo;
    RoundLimit = snap->RoundLimit;

    // The player count sizes the defaults: with four tanks and no points sent, SetPoints becomes
    // four zeros.
    std::size_t tanks = static_cast<std::size_t>(TankCount(state.get()));
    SetPoints = snap->SetPoints ? *snap->SetPoints : std::vector<double>(tanks, 0.0);
    Forfeited = snap->Forfeited ? *snap->Forfeited : std::vector<bool>(tanks, false);
    Wallets = snap->Wallets ? *snap->Wallets : std::vector<WalletView>();
    BountySeat = snap->BountySeat;
    BountyAmount = snap->BountyAmount;

    Rounds.clear();
    for (const std::shared_ptr<const RoundView>& round : snap->Rounds) {
        if (round != nullptr) {
            Rounds.push_back(round);
        }
    }
    Final = snap->Result;
    InputOpenAt = s.InputOpenAt;
    DeadlineAt = s.DeadlineAt;

    MatchStep step;
    step.Type = StepType::Reset;
    step.Version = Version;
    step.Kind = std::string("Snapshot");
    step.Phase = Phase;
    step.After = state;
    step.Result = Final;
    step.Snapshot = true;
    return step;
}

std::optional<std::vector<MatchStep>> MatchModel::ApplyEvents(const std::vector<MatchBatch>& events) {
    // Cleared once per run, while Apply only ever sets it, so a mismatch in any event of the run
    // is still visible at the end.
    HashMismatch = false;
    std::vector<MatchStep> steps;
    for (const MatchBatch& event : events) {
        // Version moves on inside Apply, so each event is compared with the one before it. At
        // version 10, events 9 to 12 skip two and apply 11 and 12; events 11 and 13 apply 11 and
        // then return none, without the step for 11.
        if (event.Version <= Version) {
            continue;
        }
        if (event.Version != Version + 1) {
            return std::nullopt;
        }
        steps.push_back(Apply(event));
    }
    return steps;
}

MatchStep MatchModel::Apply(const MatchBatch& b) {
    MatchStep step;
    step.Type = StepType::Info;
    step.Version = b.Version;
    step.Kind = b.Kind;
    step.Phase = b.Phase;
    step.Before = Battle;
    step.After = Battle;
    step.Action = b.Action;
    step.Timeout = b.Timeout;
    step.Forfeit = b.Forfeit;
    step.Round = b.Round;
    step.Result = b.Result;
    step.ShopOpened = b.ShopOpened;

    bool roundStart = b.RoundStartBattle.has_value();
    // A round start carries a whole battle and takes precedence over an action in the same event;
    // nothing is replayed onto the finished round.
    if (roundStart) {
        step.After = DecodeAt(b.RoundStartBattle, b.Version);
        step.Type = StepType::Reset;
        RoundNo = b.RoundStartNo;
    } else if (b.Action != nullptr && Battle != nullptr) {
        step.After = SnapshotReplay::Apply(*Battle, *b.Action);
        step.Type = StepType::Action;
    } else if (Battle != nullptr) {
        // A copy, so that the step's before and after states are distinct objects for the driver.
        step.After = Battle->Clone();
    }

    // There is no state when no battle has arrived yet and this event brings none. The version and
    // the other fields still advance.
    if (step.After != nullptr) {
        step.After->Version = b.Version;
        if (!Matches(step.After.get(), b.StateHash)) {
            HashMismatch = true;
            Log::Warning("[Online] event hash differs from the server's stateHash at v" + std::to_string(b.Version));
        }
    }

    Battle = step.After;
    Version = b.Version;
    if (b.Phase) {
        Phase = *b.Phase;
    }
    // A round start has already set the number from RoundStartNo, which must not be overwritten.
    if (!roundStart) {
        RoundNo = b.RoundNo;
    }
    // Copied even when absent, so an old deadline does not outlive the event that ended it.
    InputOpenAt = b.InputOpenAt;
    DeadlineAt = b.DeadlineAt;

    if (b.Wallets) {
        Wallets = *b.Wallets;
    }
    if (b.Payouts) {
        Payouts = *b.Payouts;
    }
    if (b.BountyEvents) {
        // Notices apply in order and the last one stands: a bounty placed on seat 2 for 50,
        // followed by any type other than "placed" or "increased", ends as seat -1 and amount 0.
        for (const BountyEventView& bounty : *b.BountyEvents) {
            if (bounty.Type == "placed" || bounty.Type == "increased") {
                BountySeat = bounty.Target;
                BountyAmount = bounty.Amount;
            } else {
                BountySeat = -1;
                BountyAmount = 0;
            }
        }
    }
    if (b.Round != nullptr) {
        Rounds.push_back(b.Round);
        if (b.Round->SetPoints) {
            // The round brings the series totals, which replace the old ones rather than being
            // added.
            SetPoints = *b.Round->SetPoints;
        }
    }
    if (b.Result != nullptr) {
        Final = b.Result;
    }
    MarkForfeit(b.Forfeit.get());
    // A timeout alone does not forfeit a seat; its notice counts only with the flag set, unlike
    // the forfeit notice above.
    if (b.Timeout != nullptr && b.Timeout->Forfeited) {
        MarkForfeit(b.Timeout.get());
    }
    return step;
}

bool MatchModel::Matches(const BattleState* s, const std::optional<std::string>& serverHash) {
    // With nothing to compare, the answer is a match, so a missing hash never raises HashMismatch.
    if (!serverHash || serverHash->empty() || s == nullptr) {
        return true;
    }
    return OrdinalText::EqualsIgnoreCase(StateHasher::Compute(*s), *serverHash);
}

bool MatchModel::IsEnded() const {
    return Phase == "end" || Final != nullptr;
}

bool MatchModel::IsShop() const {
    return Phase == "shop";
}

bool MatchModel::IsForfeited(int32_t seat) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return seat >= 0 && static_cast<std::size_t>(seat) < Forfeited.size() && Forfeited[static_cast<std::size_t>(seat)];
}

double MatchModel::SetPointsOf(int32_t seat) const {
    if (seat < 0 || static_cast<std::size_t>(seat) >= SetPoints.size()) {
        return 0.0;
    }
    return SetPoints[static_cast<std::size_t>(seat)];
}

const WalletView* MatchModel::WalletOf(int32_t seat) const {
    auto wallet = std::find_if(Wallets.begin(), Wallets.end(), [seat](const WalletView& w) { return w.Seat == seat; });
    // Points into Wallets, so it is valid only until a snapshot or event replaces the list.
    return wallet != Wallets.end() ? &*wallet : nullptr;
}

void MatchModel::MarkForfeit(const SeatNotice* n) {
    // The seat number comes from the server and sizes the array: one that no battle can have is ignored.
    if (n == nullptr || n->Seat < 0 || n->Seat >= MaxSeats) {
        return;
    }
    auto seat = static_cast<std::size_t>(n->Seat);
    if (seat >= Forfeited.size()) {
        // Grows to the whole battle at once when it can: seat 1 with four tanks gives four flags,
        // but two when there is no battle yet. Existing flags are kept.
        std::size_t size = std::max(seat + 1, static_cast<std::size_t>(TankCount(Battle.get())));
        Forfeited.resize(size, false);
    }
    Forfeited[seat] = true;
}

}  // namespace tarvik

/*
 * Gives the HUD one state to read and holds its numbers back until the matching event is on
 * screen. Begin clones the old state into _shown and keeps the new one in _final; Present then
 * moves _shown forward event by event, and Finish compares the two before State() falls through to
 * the live source again. Some events serve only as a signal, and Present takes their figures from
 * _final. The two pointers are therefore set and cleared together, and Present checks only _shown.
 */
#include "client/app/battle/hud_model.h"

#include <algorithm>
#include <string_view>

#include "client/match/session/battle_session.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/rules/ruleset.h"

namespace tarvik {

namespace {

// An event without a kind yields an empty view, which matches none of the names compared here. The
// view borrows the event's text, so it must not be kept beyond the event.
std::string_view KindOf(const EffectEvent& e) {
    return e.Kind.has_value() ? std::string_view(*e.Kind) : "";
}

// Changes of cell that cost no fuel: Present updates only Support for these, while "Moved" also
// runs StepFuel.
bool IsRelocation(std::string_view kind) {
    return kind == "TankPushed" || kind == "Glided" || kind == "TankSlid" || kind == "TankBlown" ||
           kind == "TankTeleported" || kind == "TankFell";
}

const char* Bool(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// The lambda holds the session by reference, so the session must outlive this model. It asks for
// the state anew on each call rather than keeping the one from construction.
HudModel::HudModel(const BattleSession& session) : HudModel([&session] { return session.State(); }, session.Rules) {}

HudModel::HudModel(StateSource authoritative, std::shared_ptr<const Ruleset> rules)
    : _authoritative(std::move(authoritative)), _rules(std::move(rules)) {}

std::shared_ptr<const BattleState> HudModel::State() const {
    if (_shown != nullptr) {
        return _shown;
    }
    return _authoritative ? _authoritative() : nullptr;
}

void HudModel::Begin(const std::shared_ptr<const BattleState>& before, std::shared_ptr<const BattleState> after) {
    Begin(before, std::move(after), nullptr);
}

void HudModel::Begin(const std::shared_ptr<const BattleState>& before, std::shared_ptr<const BattleState> after,
                     const std::deque<EffectEvent>* effects) {
    Revision += 1;
    _worldPhase = false;
    if (before == nullptr || after == nullptr) {
        Revision += 1;
        _shown = nullptr;
        _final = nullptr;
        return;
    }
    // Present writes into this copy, so the tanks of `before` stay untouched for its other
    // holders; `after` is only read and can be shared.
    _shown = HudCopy(*before);
    _final = std::move(after);
    // Counts left over from a playback that End cut short would spread the fuel over the wrong
    // number of steps.
    _movesLeft.fill(0);
    if (effects == nullptr) {
        return;
    }
    for (const EffectEvent& e : *effects) {
        // The range check guards the array index. Moves of seats outside it go uncounted, and
        // StepFuel charges them the ruleset's price per cell.
        if (KindOf(e) == "Moved" && e.Seat >= 0 && e.Seat < MaxSeats) {
            _movesLeft[static_cast<size_t>(e.Seat)] += 1;
        }
    }
}

void HudModel::Present(const EffectEvent& e) {
    if (_shown == nullptr) {
        return;
    }
    Revision += 1;
    const std::string_view kind = KindOf(e);
    if (kind == "WorldPhaseStarted") {
        _worldPhase = true;
        _shown->LapNo = _final->LapNo;
        _shown->LapActedSeats = _final->LapActedSeats;
        return;
    }
    if (kind == "WeatherChanged" || kind == "ForecastUpdated") {
        // The environment is replaced as a whole by the result's, so everything it holds changes
        // at this event, not just the part the event is named for.
        _shown->Env = _final->Env;
        return;
    }
    TankState* t = _shown->Tank(e.Seat);
    if (t == nullptr) {
        return;
    }
    const TankState* f = _final->Tank(e.Seat);
    if (IsRelocation(kind)) {
        if (e.ToCell.has_value()) {
            t->Support = *e.ToCell;
        }
    } else if (kind == "Moved") {
        if (e.ToCell.has_value()) {
            t->Support = *e.ToCell;
        }
        // StepFuel uses up one counted move per call, so it must run exactly once for each "Moved"
        // event, even one without a cell.
        t->Fuel = StepFuel(e.Seat, t->Fuel, f);
    } else if (kind == "TankEliminated") {
        t->Alive = false;
    } else if (kind == "TankDamaged") {
        // Life is a separate event: Hp can stand at 0 with Alive still true until "TankEliminated"
        // is presented. Hp 30 with Amount 45 gives 0, not -15.
        t->Hp = std::max(0, t->Hp - e.Amount);
    } else if (kind == "Healed") {
        t->Hp = std::min(_rules->MaxHp, t->Hp + e.Amount);
    } else if (kind == "ShieldRaised") {
        // Amount is the new shield value here, not an addition, whereas "ShieldAbsorbed" subtracts
        // it: a shield raised to 40 that absorbs 15 is left with 25.
        t->ShieldHp = e.Amount;
    } else if (kind == "ShieldAbsorbed") {
        t->ShieldHp = std::max(0, t->ShieldHp - e.Amount);
    } else if (kind == "ShieldExpired") {
        t->ShieldHp = 0;
    } else if (kind == "Surrendered") {
        t->Surrendered = true;
    } else if (kind == "ItemConsumed") {
        if (e.Detail.has_value()) {
            // Amount is stored as the count that remains, not taken off the old one.
            t->Items.insert_or_assign(*e.Detail, std::max(0, e.Amount));
        }
    } else if (kind == "Fired") {
        if (f != nullptr) {
            // Copies the result's count for each weapon listed there, not only for the one fired;
            // a weapon missing from the result keeps its shown count.
            for (const auto& [weapon, count] : f->Ammo) {
                t->Ammo.insert_or_assign(weapon, count);
            }
        }
    }
}

void HudModel::End() {
    Revision += 1;
    _shown = nullptr;
    _final = nullptr;
}

void HudModel::Finish() {
    if (_shown != nullptr && _final != nullptr) {
        // Must come before the pointers are dropped, since Compare reads both states without
        // checking them.
        Compare();
    }
    _shown = nullptr;
    _final = nullptr;
    Revision += 1;
}

// Needs a playback in progress. Cell, fuel, items and ammo are not compared, so a difference in
// those leaves no line in Mismatches.
void HudModel::Compare() {
    Compared += 1;
    const size_t count = std::min(_shown->Tanks.size(), _final->Tanks.size());
    for (size_t i = 0; i < count; ++i) {
        const TankState& hud = _shown->Tanks[i];
        const TankState& core = _final->Tanks[i];
        if (hud.Hp == core.Hp && hud.Alive == core.Alive && hud.ShieldHp == core.ShieldHp) {
            continue;
        }
        // The limit spans all playbacks of this model, as nothing in the class empties the list;
        // later comparisons still raise Compared.
        if (static_cast<int>(Mismatches.size()) >= MaxMismatches) {
            return;
        }
        Mismatches.push_back("turn " + std::to_string(_final->TurnNo) + " seat " + std::to_string(i) + ": hud hp " +
                             std::to_string(hud.Hp) + "/alive " + Bool(hud.Alive) + "/shield " +
                             std::to_string(hud.ShieldHp) + " core " + std::to_string(core.Hp) + "/" +
                             Bool(core.Alive) + "/" + std::to_string(core.ShieldHp));
    }
}

std::shared_ptr<BattleState> HudModel::HudCopy(const BattleState& source) {
    auto copy = std::make_shared<BattleState>();
    copy->Map = source.Map;
    // The HUD never reads a changed terrain from its copy; the grid is copied only because states own theirs.
    copy->Terrain = source.Terrain.Clone();
    copy->Tanks.reserve(source.Tanks.size());
    for (const TankState& tank : source.Tanks) {
        copy->Tanks.push_back(tank.Clone());
    }
    copy->RulesetId = source.RulesetId;
    copy->Version = source.Version;
    copy->RoundNo = source.RoundNo;
    copy->TurnNo = source.TurnNo;
    copy->CurrentSeat = source.CurrentSeat;
    copy->Phase = source.Phase;
    copy->MovedThisTurn = source.MovedThisTurn;
    copy->Seed = source.Seed;
    copy->RngCounter = source.RngCounter;
    copy->WindX = source.WindX;
    copy->WindZ = source.WindZ;
    copy->Result = source.Result;
    copy->Mode = source.Mode;
    copy->TeamOf = source.TeamOf;
    copy->TeamCursor = source.TeamCursor;
    copy->Hazards = source.Hazards;
    copy->Charges = source.Charges;
    copy->NextHazardId = source.NextHazardId;
    copy->NextChargeId = source.NextChargeId;
    copy->LapNo = source.LapNo;
    copy->LapActedSeats = source.LapActedSeats;
    copy->Env = source.Env;
    return copy;
}

// Spreads the remaining drop over the moves still to be shown and lands exactly on the result.
// From 10 to 3 in three moves: 10 - 7/3 = 8, then 8 - 5/2 = 6, then the last move returns 3, which
// takes up what integer division left over.
int HudModel::StepFuel(int seat, int fuel, const TankState* end) {
    const int endFuel = end != nullptr ? end->Fuel : 0;
    if (seat >= 0 && seat < MaxSeats) {
        int& left = _movesLeft[static_cast<size_t>(seat)];
        const int n = left;
        if (n > 1) {
            left = n - 1;
            return std::max(endFuel, fuel - (fuel - endFuel) / n);
        }
        if (n == 1) {
            left = 0;
            return endFuel;
        }
    }
    // Reached when no moves were counted, as with Begin without effects, when more moves arrive
    // than were counted, or for a seat outside the table. The gauge still never drops below the
    // result's fuel.
    return std::max(endFuel, fuel - _rules->FuelPerCell);
}

}  // namespace tarvik

/*
 * Answers questions about a battle's tanks, teams and hazards, and copies the whole state. Team
 * queries go through TeamOfSeat, which makes each seat its own team outside team play. Clone is
 * CopyInto on a fresh state, so both follow one list of fields; CopyInto reuses objects the target
 * alone holds and replaces those held elsewhere.
 */
#include "core/battle/state/battle_state.h"

#include <algorithm>

#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/action_resolved.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"

namespace tarvik {
namespace {

/// Deep copies of the items, each into an item of the target's that nothing else holds where there is one.
template <typename Item>
void CopyItems(const std::vector<std::shared_ptr<Item>>& from, std::vector<std::shared_ptr<Item>>& to) {
    // Surplus items are released and new slots start as null, which the loop below fills.
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        // A count of 1 means only the target's list holds the item. Overwriting one that is also
        // held elsewhere would change it under that holder.
        if (to[i] != nullptr && to[i].use_count() == 1) {
            *to[i] = from[i]->Clone();
        } else {
            to[i] = std::make_shared<Item>(from[i]->Clone());
        }
    }
}

}  // namespace

const MapBounds& BattleState::Bounds() const {
    return Map->Bounds;
}

int32_t BattleState::TankHeight() const {
    return Map->TankHeight();
}

bool BattleState::IsEnded() const {
    return Phase == PhaseNames::Ended;
}

const HexLayout& BattleState::Layout() const {
    // A const call may fill this cache. CopyInto passes the pointer on, so copies made after the
    // first call need not build the layout again.
    if (_layout == nullptr) {
        _layout = std::make_shared<const HexLayout>(Map->CreateLayout());
    }
    return *_layout;
}

TankState* BattleState::Tank(int32_t seat) {
    if (seat < 0 || static_cast<size_t>(seat) >= Tanks.size()) {
        return nullptr;
    }
    return &Tanks[static_cast<size_t>(seat)];
}

const TankState* BattleState::Tank(int32_t seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= Tanks.size()) {
        return nullptr;
    }
    return &Tanks[static_cast<size_t>(seat)];
}

int32_t BattleState::TeamCount() const {
    if (Mode == MatchMode::Teams) {
        // The cursor has one entry per team and takes precedence over TeamOf.
        if (TeamCursor.has_value()) {
            return static_cast<int32_t>(TeamCursor->size());
        }
        if (TeamOf != nullptr) {
            // An empty list counts no team. The + 1 wraps in 32 bits as a peer's does, so that a decoded entry of
            // 2147483647 gives a count no team reaches instead of an overflow.
            int32_t largest = -1;
            // Gaps count as teams: entries 0, 2, 0 give 3, although nobody is in team 1.
            for (const int32_t team : *TeamOf) {
                largest = std::max(largest, team);
            }
            return static_cast<int32_t>(static_cast<uint32_t>(largest) + 1u);
        }
    }
    return PlayerCount();
}

int32_t BattleState::TeamOfSeat(int32_t seat) const {
    if (Mode == MatchMode::Teams && TeamOf != nullptr && seat >= 0 && static_cast<size_t>(seat) < TeamOf->size()) {
        return (*TeamOf)[static_cast<size_t>(seat)];
    }
    return seat;
}

bool BattleState::AreAllies(int32_t seatA, int32_t seatB) const {
    // Tested before the mode, so a seat is its own ally in every mode.
    if (seatA == seatB) {
        return true;
    }
    if (Mode != MatchMode::Teams) {
        return false;
    }
    return TeamOfSeat(seatA) == TeamOfSeat(seatB);
}

int32_t BattleState::AliveCount() const {
    int32_t alive = 0;
    for (const TankState& tank : Tanks) {
        if (tank.Alive) {
            ++alive;
        }
    }
    return alive;
}

bool BattleState::IsTeamAlive(int32_t team) const {
    for (const TankState& tank : Tanks) {
        if (tank.Alive && TeamOfSeat(tank.Seat) == team) {
            return true;
        }
    }
    return false;
}

int32_t BattleState::AliveTeamCount() const {
    if (Mode != MatchMode::Teams) {
        // Outside team play each tank stands for itself, so no grouping is needed.
        return AliveCount();
    }
    // Each alive tank whose team lies in 0 to TeamCount - 1 counts when no earlier alive tank has its team: the
    // same count as asking every team in turn, without a walk over a team count that a decoded state may make huge.
    const int32_t teams = TeamCount();
    int32_t alive = 0;
    for (size_t i = 0; i < Tanks.size(); ++i) {
        const int32_t team = TeamOfSeat(Tanks[i].Seat);
        if (!Tanks[i].Alive || team < 0 || team >= teams) {
            continue;
        }
        // Only earlier tanks are searched, so a team counts at its first alive tank: alive tanks
        // of teams 1, 0, 1 give 2.
        const bool counted =
            std::any_of(Tanks.begin(), Tanks.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const TankState& other) { return other.Alive && TeamOfSeat(other.Seat) == team; });
        if (!counted) {
            ++alive;
        }
    }
    return alive;
}

int32_t BattleState::TankOccupying(const CellKey& cell, int32_t excludeSeat) const {
    const int32_t height = TankHeight();
    for (const TankState& tank : Tanks) {
        // Dead tanks do not block a cell. An excludeSeat of -1 excludes nobody, as seats start at
        // 0.
        if (tank.Alive && tank.Seat != excludeSeat && tank.VolumeContains(cell, height)) {
            return tank.Seat;
        }
    }
    return -1;
}

// Returns the state's own item and not a copy, so changes through it change the state. While the
// caller holds it, CopyItems will not overwrite it in place.
std::shared_ptr<HazardState> BattleState::HazardAt(const CellKey& cell) const {
    for (const std::shared_ptr<HazardState>& hazard : Hazards) {
        if (hazard->Cell == cell) {
            return hazard;
        }
    }
    return nullptr;
}

std::shared_ptr<BattleState> BattleState::Clone() const {
    auto copy = std::make_shared<BattleState>();
    CopyInto(*copy);
    return copy;
}

// Copying is deleted for this class, so this list is the one place where fields are carried over:
// a new field must be added here, or clones keep its default and reused targets keep a stale
// value.
void BattleState::CopyInto(BattleState& target) const {
    target.Map = Map;
    Terrain.CloneInto(target.Terrain);
    target.Tanks.resize(Tanks.size());
    // Resizing instead of clearing keeps the existing tanks, so each can be overwritten in place.
    for (size_t i = 0; i < Tanks.size(); ++i) {
        Tanks[i].CopyInto(target.Tanks[i]);
    }
    target.RulesetId = RulesetId;
    target.Version = Version;
    target.RoundNo = RoundNo;
    target.TurnNo = TurnNo;
    target.CurrentSeat = CurrentSeat;
    target.Phase = Phase;
    target.MovedThisTurn = MovedThisTurn;
    target.Seed = Seed;
    target.RngCounter = RngCounter;
    target.WindX = WindX;
    target.WindZ = WindZ;
    target.Result = Result;
    target.Mode = Mode;
    target.TeamOf = TeamOf;
    target.TeamCursor = TeamCursor;
    CopyItems(Hazards, target.Hazards);
    CopyItems(Charges, target.Charges);
    target.NextHazardId = NextHazardId;
    target.NextChargeId = NextChargeId;
    target.LapNo = LapNo;
    target.LapActedSeats = LapActedSeats;
    // The same rule as in CopyItems, plus the case of no environment, where the target must lose
    // the one it had.
    if (Env == nullptr) {
        target.Env = nullptr;
    } else if (target.Env != nullptr && target.Env.use_count() == 1) {
        *target.Env = Env->Clone();
    } else {
        target.Env = std::make_shared<EnvState>(Env->Clone());
    }
    // Replaced together with Map, so a reused target cannot keep a layout of its former map. If it
    // is still null, each state makes its own on first use.
    target._layout = _layout;
}

// Draws from the returned generator leave this state's RngCounter as it is; advancing the
// persistent stream takes a separate write to that field.
DeterministicRng BattleState::CreateRng() const {
    return DeterministicRng(Seed, RngCounter);
}

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/hazard_state.h"
#include "core/battle/state/match_mode.h"
#include "core/battle/state/pending_charge.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/match_result.h"
#include "core/env/state/env_state.h"
#include "core/hex/cell_key.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {

class DeterministicRng;
class HexLayout;
struct CompiledMap;
struct MapBounds;

/// The complete state of one battle: map, terrain, tanks, turn and lap bookkeeping, wind, the persistent random
/// stream, hazards, charges, the result and the environment.
///
/// States are handed out as snapshots through shared_ptr and never changed afterwards: a resolution works on a
/// Clone. The map, TeamOf and the cached layout are shared by a state and its copies and never changed.
class BattleState {
public:
    /// The map of the battle; shared between copies.
    std::shared_ptr<const CompiledMap> Map;
    /// The current solid cells; starts as a copy of the map's terrain.
    TerrainGrid Terrain;
    /// One tank per seat: Tanks[i].Seat == i.
    std::vector<TankState> Tanks;
    /// The ruleset in force, with a mutator suffix when one applies.
    std::optional<std::string> RulesetId;
    /// Every accepted command adds 1.
    int64_t Version = 1;
    /// Round of the set; no rule of the engine changes it.
    int32_t RoundNo = 1;
    int32_t TurnNo = 1;
    int32_t CurrentSeat = 0;
    /// PhaseNames::Aim while the match runs, PhaseNames::Ended after.
    std::string Phase = "Aim";
    bool MovedThisTurn = false;
    /// Root of every random stream.
    uint64_t Seed = 0;
    /// Counter of the persistent stream, advanced only by the wind roll.
    uint64_t RngCounter = 0;
    /// In units of the ruleset's WindMax.
    int32_t WindX = 0;
    int32_t WindZ = 0;
    /// None while the match runs; never changed once set, so copies share it.
    std::shared_ptr<const MatchResult> Result;
    MatchMode Mode = MatchMode::FreeForAll;
    /// Team of each seat (teams only); shared between copies.
    std::shared_ptr<const std::vector<int32_t>> TeamOf;
    /// Per team, the seat of that team that played last (-1 for none yet); teams only.
    std::optional<std::vector<int32_t>> TeamCursor;
    /// Placed hazards in creation order. Shared pointers: an item taken from the list stays valid after removal.
    std::vector<std::shared_ptr<HazardState>> Hazards;
    /// Planted charges in planting order; same sharing as Hazards.
    std::vector<std::shared_ptr<PendingCharge>> Charges;
    int32_t NextHazardId = 1;
    int32_t NextChargeId = 1;
    /// A lap ends when every alive seat has acted.
    int32_t LapNo = 1;
    /// Bit s: seat s has acted in the current lap (seats 0 to 63).
    uint64_t LapActedSeats = 0;
    /// None for rulesets without an environment.
    std::shared_ptr<EnvState> Env;

    BattleState() = default;
    BattleState(BattleState&&) noexcept = default;
    BattleState& operator=(BattleState&&) noexcept = default;
    BattleState(const BattleState&) = delete;
    BattleState& operator=(const BattleState&) = delete;
    ~BattleState() = default;

    /// The map's bounds. Requires a map.
    [[nodiscard]] const MapBounds& Bounds() const;
    /// The map's tank height in layers. Requires a map.
    [[nodiscard]] int32_t TankHeight() const;
    [[nodiscard]] bool IsEnded() const;
    /// The map's layout, made on first use and then shared by every copy. Requires a map.
    [[nodiscard]] const HexLayout& Layout() const;

    /// The seat's tank; null for a seat outside 0 to PlayerCount - 1.
    [[nodiscard]] TankState* Tank(int32_t seat);
    [[nodiscard]] const TankState* Tank(int32_t seat) const;
    [[nodiscard]] int32_t PlayerCount() const { return static_cast<int32_t>(Tanks.size()); }
    /// Teams: the cursor's length when set, else the largest TeamOf entry + 1 when set; otherwise the tank count.
    [[nodiscard]] int32_t TeamCount() const;
    /// Teams: TeamOf[seat] for a seat it lists; otherwise the seat itself.
    [[nodiscard]] int32_t TeamOfSeat(int32_t seat) const;
    /// The same seat, or (teams only) seats of one team.
    [[nodiscard]] bool AreAllies(int32_t seatA, int32_t seatB) const;
    [[nodiscard]] int32_t AliveCount() const;
    [[nodiscard]] bool IsTeamAlive(int32_t team) const;
    /// Teams: alive teams among 0 to TeamCount - 1; otherwise AliveCount.
    [[nodiscard]] int32_t AliveTeamCount() const;
    /// The first alive tank in seat order, other than excludeSeat, whose body holds the cell; -1 for none.
    [[nodiscard]] int32_t TankOccupying(const CellKey& cell, int32_t excludeSeat) const;
    /// The first hazard on the cell, or null.
    [[nodiscard]] std::shared_ptr<HazardState> HazardAt(const CellKey& cell) const;

    /// The deep copy every resolution works on: own terrain, tanks, hazards, charges, team cursor and environment;
    /// the map, TeamOf, the result and the layout are shared.
    [[nodiscard]] std::shared_ptr<BattleState> Clone() const;
    /// Makes target what Clone would give, reusing the memory target's tanks, hazards and charges already hold.
    /// target must not be this state.
    void CopyInto(BattleState& target) const;
    /// A generator on Seed and RngCounter.
    [[nodiscard]] DeterministicRng CreateRng() const;

private:
    mutable std::shared_ptr<const HexLayout> _layout;
};

}  // namespace tarvik

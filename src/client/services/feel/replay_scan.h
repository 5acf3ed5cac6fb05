#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "client/services/feel/near_miss_rule.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class GameCommand;
class ResolveResult;
struct EffectEvent;

/// What an action holds in store, read once before its playback: how long it lasts, where its shells land, who
/// is damaged or dies, which shot kills last and whether that ends the battle, which falls an air brake catches,
/// and which tanks are narrowly missed. The action part is the ordered effects before the first world-phase event;
/// the rest is the world part. Holds no reference into the scene. Main thread.
class ReplayScan {
public:
    /// Most explosions kept per action.
    static constexpr int MaxImpacts = 24;
    /// How far back from an air brake a fall of its seat is looked for.
    static constexpr int ChuteLookBack = 4;

    /// One explosion of the action part.
    struct Impact {
        /// Where the shell exploded.
        CellKey Cell;
        int Tick = 0;
        /// The explosion's radius in hexes.
        int Radius = 0;
        /// Announced by the feel director's warning rings.
        bool Telegraphed = false;
    };

    /// The action part's explosions with a cell, in event order.
    std::vector<Impact> Impacts;
    std::vector<NearMissRule::Hit> NearMisses;
    /// The acting seat; -1 when cleared.
    int Actor = -1;
    /// The command was a shot.
    bool IsFlight = false;
    /// Last tick of the action part: the traces' end ticks and the events' ticks.
    int LastTick = 0;
    int FirstLethalTick = -1;
    int FirstLethalProjectileId = -1;
    int LastLethalTick = -1;
    /// The last lethal shot's projectile; when its event names none, the trace that ended last before it.
    int LastLethalProjectileId = -1;
    /// The seat a shot eliminated last.
    int LastLethalSeat = -1;
    /// The tick the finale kill cam centres on; -1 when none.
    int FinaleFocusTick = -1;
    /// Every elimination of the action, world phase included.
    int Kills = 0;
    /// The action eliminates someone and ends the battle.
    bool Finale = false;
    /// Bit s for seat s (0..63) taking damage.
    uint64_t DamagedSeats = 0;
    /// Bit s for seat s (0..63) being eliminated.
    uint64_t DyingSeats = 0;
    /// Sum of every damage amount.
    int TotalDamage = 0;

    ReplayScan();

    void Clear();
    /// Reads the action; before is the state it started from (may be null: no near misses then). The result must
    /// outlive the scan's use of IsChuteFall, which compares the very event objects.
    void Scan(const ResolveResult* r, const GameCommand* command, const BattleState* before);

    /// False outside seats 0..63.
    [[nodiscard]] bool Dies(int seat) const;
    [[nodiscard]] bool Damaged(int seat) const;
    /// This very event is a fall that an air brake caught.
    [[nodiscard]] bool IsChuteFall(const EffectEvent& fell) const;
    /// Marks the nearest fall of the seat among the four events before index as caught.
    void MarkChute(const std::deque<EffectEvent>& list, int index, int seat);

private:
    void FindFinale(const ResolveResult& r);

    std::vector<const EffectEvent*> _chuteFalls;
};

}  // namespace tarvik

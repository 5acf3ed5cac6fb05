/*
 * Finds the living tanks that an action's explosions came close to without touching. Find first
 * masks out the seats the action hurt, shielded or eliminated, then tests each remaining tank
 * against each explosion outside the world stage with IsClose. Seats outside 0 to 63 do not fit
 * the masks and are never reported.
 */
#include "core/battle/stats/near_miss_finder.h"

#include <cstdlib>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

namespace {

/// Seats tracked in 64-bit masks.
constexpr int32_t MaskSeats = 64;

bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

bool InMask(int32_t seat) {
    return seat >= 0 && seat < MaskSeats;
}

// The seat must have passed InMask: shifting by a negative count or by 64 and more is undefined.
uint64_t Bit(int32_t seat) {
    return uint64_t{1} << static_cast<uint32_t>(seat);
}

/// The seats the action touched itself: a tank it hurt, shielded or eliminated was no near miss.
uint64_t TouchedSeats(const ActionResolved& ev) {
    uint64_t touched = 0;
    for (const EffectEvent& e : ev.OrderedEffects) {
        const bool touches = IsKind(e, EffectKinds::TankDamaged) || IsKind(e, EffectKinds::ShieldAbsorbed) ||
                             IsKind(e, EffectKinds::TankEliminated);
        if (touches && InMask(e.Seat)) {
            touched |= Bit(e.Seat);
        }
    }
    return touched;
}

}  // namespace

int32_t NearMissFinder::Find(const ActionResolved* ev, const BattleState* before, std::vector<Hit>& output) {
    output.clear();
    if (ev == nullptr || before == nullptr) {
        return 0;
    }
    // The whole action is scanned first, because the damage that rules a tank out may come after
    // the explosion in the list.
    const uint64_t excluded = TouchedSeats(*ev);
    uint64_t reported = 0;
    for (const EffectEvent& e : ev->OrderedEffects) {
        const bool worldStage = e.Stage.has_value() && *e.Stage == EffectStages::World;
        if (!IsKind(e, EffectKinds::Exploded) || worldStage || !e.Cell.has_value()) {
            continue;
        }
        for (const TankState& tank : before->Tanks) {
            if (!tank.Alive || !InMask(tank.Seat) || (excluded & Bit(tank.Seat)) != 0 ||
                (reported & Bit(tank.Seat)) != 0) {
                continue;
            }
            if (IsClose(tank.Support, *e.Cell, e.Amount)) {
                output.push_back(Hit{.Seat = tank.Seat, .Impact = *e.Cell, .Tick = e.Tick});
                // One hit per seat: the first close explosion in event order gives the impact and
                // tick, and later ones are skipped.
                reported |= Bit(tank.Seat);
            }
        }
    }
    return static_cast<int32_t>(output.size());
}

bool NearMissFinder::IsClose(const CellKey& support, const CellKey& impact, int32_t radius) {
    // 64 bits: layers and radii of a resolved action from a peer may lie anywhere in 32 bits.
    const int64_t layerGap = std::llabs(int64_t{support.Layer} - int64_t{impact.Layer});
    const int64_t columns = HexCoord::Distance64(support.Q, support.R, impact.Q, impact.R);
    // Height and ground distance are judged apart: radius 2 allows a gap of 4 layers and 3
    // columns. The radius is widened before the addition so that a huge one cannot overflow.
    return layerGap <= int64_t{radius} + 2 && columns <= int64_t{radius} + 1;
}

}  // namespace tarvik

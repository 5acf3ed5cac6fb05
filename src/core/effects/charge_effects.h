#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct PendingCharge;
struct TriggerSite;

/// Bombs planted into a solid cell (the host). A charge goes off at the start of its owner's next turn, or, under
/// proximity rules, when a later impact lands near it and sets off a chain. A charge whose host is gone is a dud.
/// The pending charges live in the battle state.
namespace ChargeEffects {

/// The chain radius between proximity charges: hex distance of the columns plus the layer difference.
inline constexpr int32_t ProximityRadius = 2;

/// Plants a charge in the impact cell. When that is refused the effect's fallback (if any) explodes at the impact
/// instead, with no event naming the reason. True when a charge was planted.
bool Plant(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);
/// None when a charge may be planted, else the reason: "no payload", "direct hit", "no host", "metal host",
/// "host taken", "seat cap" or "total cap".
[[nodiscard]] std::optional<std::string> PlantProblem(const EffectContext& ctx, const TriggerSite& site,
                                                      const EffectDef& def, int32_t ownerSeat);
/// Turn start: every charge whose fuse turn has come goes off, by fuse turn, owner and id; one dudded by an
/// earlier blast of the same call is skipped.
void DetonateDue(EffectContext& ctx, int32_t tick);
/// Takes the charge out of the state's list, then blasts it when its host is still solid, else duds it.
void Detonate(EffectContext& ctx, const std::shared_ptr<PendingCharge>& charge, int32_t tick);
/// "ChargeDetonated" and the blast, credited to the charge's owner, who also counts as the attacker of
/// friendly-fire checks meanwhile. The caller has taken the charge out of the list.
void DetonateArmed(EffectContext& ctx, const PendingCharge& charge, int32_t tick);
/// "ChargeDudded"; the caller has taken the charge out of the list.
void Dud(EffectContext& ctx, const PendingCharge& charge, int32_t tick, int32_t projectileId);
/// Proximity rules: sets off the proximity charges within radius of the impact and, transitively, those within
/// ProximityRadius of a charge set off; all are taken out of the list before the first blast.
void TriggerNearby(EffectContext& ctx, const CellKey& impact, int32_t radius, int32_t tick);
/// Moves every charge of remaining, in order, whose host lies within radius of the centre to the end of chain.
void EnqueueNear(std::vector<std::shared_ptr<PendingCharge>>& remaining,
                 std::vector<std::shared_ptr<PendingCharge>>& chain, const CellKey& center, int32_t radius);
/// The host cell was removed: every charge in it is taken out and dudded with the removing shot's projectile.
void OnHostLost(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);

}  // namespace ChargeEffects
}  // namespace tarvik

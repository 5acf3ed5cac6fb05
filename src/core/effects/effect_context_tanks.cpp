/*
 * Applies damage, shields, healing and elimination to tanks, and lists the terrain, overlay and
 * fire cells that differ from the images kept in the context. Damage enters through DamageTank, or
 * through EnvHurt for harm from the environment. It passes the friendly-fire check, then the
 * shield, then the hit points, and ends in Eliminate when these reach zero. Events are emitted in
 * that same order, so they tell the course of a hit. The Build methods change nothing and list
 * cells in key order.
 */
#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/damage_kinds.h"
#include "core/effects/effect_context.h"

#include "core/env/world_phase/env_damage_ledger.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

std::optional<std::string> Text(std::optional<std::string_view> text) {
    return text.has_value() ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// An unordered_map has no fixed iteration order, so the keys are sorted to make equal sets of
// images give equally ordered result lists.
template <typename Value>
std::vector<CellKey> SortedKeys(const std::unordered_map<CellKey, std::optional<Value>>& images) {
    std::vector<CellKey> keys;
    keys.reserve(images.size());
    for (const auto& [key, image] : images) {
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

// --- tanks ---

void EffectContext::DamageTank(int32_t seat, int32_t damage, int32_t tick, int32_t projectileId,
                               std::optional<std::string_view> detail) {
    TankState* tank = State.Tank(seat);
    // The null test has to come first, as the later tests read the tank. A tank already eliminated
    // takes no more damage and emits nothing.
    if (tank == nullptr || damage <= 0 || !tank->Alive || IsFriendlyFireBlocked(seat, projectileId, detail)) {
        return;
    }
    const int32_t rest = AbsorbByShield(*tank, damage, tick, projectileId, detail);
    if (rest <= 0) {
        return;
    }
    // With 10 hit points and a rest of 25 the difference is -15, which the maximum turns into 0.
    tank->Hp = static_cast<int32_t>(std::max<int64_t>(0, int64_t{tank->Hp} - rest));
    // The amount is what the hit carried, not clipped to the hit points the tank had.
    EffectEvent& event = Emit(EffectKinds::TankDamaged, tick, projectileId, seat);
    event.Detail = Text(detail);
    event.Amount = rest;
    // Eliminating after the damage event puts TankDamaged before TankEliminated for a fatal hit.
    if (tank->Hp == 0) {
        Eliminate(seat, tick, projectileId, "hp");
    }
}

// Returns the damage left for the hit points. A shield of 30 against 50 damage absorbs 30, drops
// to 0 and returns 20. Against 20 damage it keeps 10 and returns 0, and DamageTank then emits no
// TankDamaged.
int32_t EffectContext::AbsorbByShield(TankState& tank, int32_t damage, int32_t tick, int32_t projectileId,
                                      std::optional<std::string_view> detail) {
    if (tank.ShieldHp <= 0 || !IsShieldable(detail)) {
        return damage;
    }
    const int32_t before = tank.ShieldHp;
    const int32_t absorbed = std::min(before, damage);
    tank.ShieldHp = before - absorbed;
    // The giver's seat is forgotten only when the shield is used up; a partly spent shield keeps
    // it.
    if (absorbed == before) {
        tank.ShieldSourceSeat = -1;
    }
    EffectEvent& event = Emit(EffectKinds::ShieldAbsorbed, tick, projectileId, tank.Seat);
    event.Detail = Text(detail);
    event.Amount = absorbed;
    return damage - absorbed;
}

// Damage without a detail, position damage and kinds outside the list go straight to the hit
// points, so a new damage kind has to be added here before shields can stop it.
bool EffectContext::IsShieldable(std::optional<std::string_view> detail) {
    if (!detail.has_value() || DamageKinds::IsPositionDamage(detail)) {
        return false;
    }
    for (const std::string_view kind : {"direct", "blast", "shockwave", "beam", "arc", "lightning"}) {
        if (*detail == kind) {
            return true;
        }
    }
    return false;
}

bool EffectContext::IsFriendlyFireBlocked(int32_t seat, int32_t projectileId,
                                          std::optional<std::string_view> detail) const {
    if (Rules.FriendlyFire || DamageKinds::IsPositionDamage(detail)) {
        return false;
    }
    const int32_t attacker = AttackerOverride >= 0 ? AttackerOverride : ActorSeat;
    // Damage with neither a projectile nor an override counts as having no attacker, and a tank
    // hurting itself is not friendly fire, so neither is blocked.
    if (attacker < 0 || (projectileId < 0 && AttackerOverride < 0) || seat == attacker) {
        return false;
    }
    return State.Mode == MatchMode::Teams && State.AreAllies(seat, attacker);
}

void EffectContext::Eliminate(int32_t seat, int32_t tick, int32_t projectileId,
                              std::optional<std::string_view> reason) {
    TankState* tank = State.Tank(seat);
    // A second call for the same tank does nothing, which preserves the version and the event of
    // the first. Hp is not touched, so a tank can be eliminated with hit points left.
    if (tank == nullptr || !tank->Alive) {
        return;
    }
    tank->Alive = false;
    tank->EliminatedAtVersion = State.Version;
    EffectEvent& event = Emit(EffectKinds::TankEliminated, tick, projectileId, seat);
    event.Cell = tank->Support;
    event.Detail = Text(reason);
}

int32_t EffectContext::HealTank(int32_t seat, int32_t amount, int32_t tick, std::optional<std::string_view> source) {
    TankState* tank = State.Tank(seat);
    if (tank == nullptr || amount <= 0 || !tank->Alive) {
        return 0;
    }
    // With a MaxHp of 100, a tank at 90 healed by 25 gains 10, and 10 is returned. A tank above
    // MaxHp has a room of 0 and is not pulled down to it.
    const int64_t room = std::max<int64_t>(0, int64_t{Rules.MaxHp} - tank->Hp);
    const auto healed = static_cast<int32_t>(std::min<int64_t>(amount, room));
    if (healed == 0) {
        return 0;
    }
    tank->Hp += healed;
    EffectEvent& event = Emit(EffectKinds::Healed, tick, -1, seat);
    event.Detail = Text(source);
    event.Amount = healed;
    return healed;
}

void EffectContext::EnvHurt(int32_t seat, int32_t damage, int32_t tick, std::optional<std::string_view> detail) {
    if (damage <= 0) {
        return;
    }
    if (Ledger != nullptr) {
        // During the world phase the damage is booked in its ledger and dealt when the phase settles it.
        Ledger->Add(seat, damage, detail);
        return;
    }
    const TankState* tank = State.Tank(seat);
    // Read before DamageTank can lower it, because the status step below is given the value from
    // before the hit.
    const int32_t previousHp = tank != nullptr ? tank->Hp : 0;
    DamageTank(seat, damage, tick, -1, detail);
    // This runs even when the shield or a guard in DamageTank left the hit points unchanged.
    StatusEffects::OnEnvironmentDamage(*this, seat, previousHp, detail, tick);
}

// --- results ---

std::vector<CellChange> EffectContext::BuildChangedCells() const {
    // Only net changes are listed: a cell that was altered and then got back its material,
    // durability and object is left out.
    std::vector<CellChange> changes;
    for (const CellKey& key : SortedKeys(_original)) {
        const std::optional<TerrainCell>& before = _original.at(key);
        const std::optional<TerrainCell> now = State.Terrain.TryGet(key);
        if (!now.has_value() && !before.has_value()) {
            continue;
        }
        if (now.has_value() && before.has_value() && now->MaterialId == before->MaterialId &&
            now->Durability == before->Durability && now->ObjectId == before->ObjectId) {
            continue;
        }
        // A cell that is gone is reported by its key alone, with the other fields at their
        // defaults.
        CellChange& change = changes.emplace_back();
        change.Cell = key;
        if (now.has_value()) {
            change.Material = now->MaterialId.Name();
            change.Durability = now->Durability;
            change.ObjectId = now->ObjectId;
        }
    }
    return changes;
}

std::vector<OverlayChange> EffectContext::BuildChangedOverlays() const {
    std::vector<OverlayChange> changes;
    // State.Env has to be set before this call, as it is dereferenced without a test.
    const OverlayGrid& grid = State.Env->Overlay;
    for (const CellKey& key : SortedKeys(_overlayOriginal)) {
        const std::optional<OverlayCell>& before = _overlayOriginal.at(key);
        const std::optional<OverlayCell> now = grid.TryGet(key);
        if (now == before) {
            continue;
        }
        OverlayChange& change = changes.emplace_back();
        change.Cell = key;
        if (now.has_value()) {
            // A kind without a name leaves Kind empty, while Hp and ObjectId are still filled.
            const std::optional<std::string_view> name = OverlayKinds::Name(now->Kind);
            change.Kind = name.has_value() ? std::optional<std::string>(std::string(*name)) : std::nullopt;
            change.Hp = now->Hp;
            change.ObjectId = now->ObjectId;
        }
    }
    return changes;
}

std::vector<FireChange> EffectContext::BuildChangedFire() const {
    std::vector<FireChange> changes;
    const FireGrid& grid = State.Env->Fire;
    for (const CellKey& key : SortedKeys(_fireOriginal)) {
        const std::optional<FireCell>& before = _fireOriginal.at(key);
        const std::optional<FireCell> now = grid.TryGet(key);
        // Comparing the optionals covers a fire newly lit, gone out or altered, and skips a cell
        // that had none both times.
        if (now == before) {
            continue;
        }
        FireChange& change = changes.emplace_back();
        change.Cell = key;
        if (now.has_value()) {
            change.BurnLeft = now->BurnLeft;
            change.Kind = std::string(FireCell::KindName(now->Kind));
            change.Owner = now->OwnerSeat;
        }
    }
    return changes;
}

}  // namespace tarvik

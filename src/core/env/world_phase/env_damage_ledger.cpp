/*
 * Keeps the entries per seat in a sorted map and deals them one by one, so what was booked first
 * is dealt first and the cap cuts off the tail. All bookings must come before Apply, which leaves
 * the entries in place; a second call would deal them again.
 */
#include "core/env/world_phase/env_damage_ledger.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/effect_context.h"

namespace tarvik {

void EnvDamageLedger::Add(int32_t seat, int32_t amount, std::optional<std::string_view> detail) {
    if (amount <= 0) {
        return;
    }
    // The text is copied, as the view need not outlive this call.
    std::optional<std::string> text;
    if (detail.has_value()) {
        text = std::string(*detail);
    }
    _entries[seat].emplace_back(std::move(text), amount);
}

int32_t EnvDamageLedger::Total(int32_t seat) const {
    const auto found = _entries.find(seat);
    if (found == _entries.end()) {
        return 0;
    }
    int64_t total = 0;
    for (const Entry& entry : found->second) {
        total += entry.second;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

void EnvDamageLedger::Apply(EffectContext& ctx, int32_t tick, int32_t cap) const {
    for (const auto& [seat, entries] : _entries) {
        const TankState* tank = ctx.State.Tank(seat);
        if (tank == nullptr || !tank->Alive) {
            continue;
        }
        // With a cap of 30, entries of 20, 15 and 5 deal 20, then 10, then nothing.
        int32_t remaining = cap;
        for (const Entry& entry : entries) {
            const int32_t damage = std::min(entry.second, remaining);
            if (damage <= 0) {
                break;
            }
            std::optional<std::string_view> detail;
            if (entry.first.has_value()) {
                detail = *entry.first;
            }
            // Read before DamageTank, so that the status rule gets the health from before this
            // entry.
            const int32_t previousHp = ctx.State.Tank(seat)->Hp;
            ctx.DamageTank(seat, damage, tick, -1, detail);
            StatusEffects::OnEnvironmentDamage(ctx, seat, previousHp, detail, tick);
            remaining -= damage;
        }
    }
}

}  // namespace tarvik

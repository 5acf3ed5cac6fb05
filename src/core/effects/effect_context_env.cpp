/*
 * Changes overlays and fire through the same context that edits terrain, with separate budgets for
 * each. A change passes through TouchOverlay or TouchFire, which admit the cell to a counting set
 * and save its before-image once, and then writes the environment. Forced variants skip the limit
 * but are still counted and recorded. Removing an overlay also tries to clear the fire on that
 * cell, and fires carry a timing entry that is created, moved and erased along with them.
 */
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// "FIRETURN" in ASCII, read as one big-endian 64-bit number.
constexpr uint64_t FireTurnSalt = 0x464952455455524eull;

std::optional<std::string> Text(std::optional<std::string_view> text) {
    return text.has_value() ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

/// Admits a cell into a budget set: a cell already counted always passes; a new one while the set is below its
/// limit, or always when forced.
bool Admit(std::unordered_set<CellKey>& counted, const CellKey& key, int32_t limit, bool force) {
    if (counted.contains(key)) {
        return true;
    }
    // The size is compared as a signed number, so a negative limit admits nothing instead of
    // turning into a huge unsigned one.
    if (!force && static_cast<int64_t>(counted.size()) >= limit) {
        return false;
    }
    // Forced cells count as well and can push the set past its limit. With limit 2 and two cells
    // counted, a forced third is taken; a new unforced fourth is refused, while the third passes
    // again.
    counted.insert(key);
    return true;
}

}  // namespace

// --- overlays ---

int32_t EffectContext::OverlayLimit(OverlayKind kind) const {
    // The rules are dereferenced unchecked, so callers must first make sure that they exist.
    const EnvironmentRules& rules = *Rules.Environment;
    if (!InWorldPhase()) {
        return rules.MaxOverlayChangesPerAction;
    }
    return kind == OverlayKind::Water ? rules.MaxWorldWaterChanges : rules.MaxWorldFoliageChanges;
}

bool EffectContext::TouchOverlay(const CellKey& key, OverlayKind kind, bool force) {
    if (!HasEnv()) {
        return false;
    }
    // Outside the world phase every kind shares the water set.
    std::unordered_set<CellKey>& counted = InWorldPhase() && kind != OverlayKind::Water ? _budgetLeaf : _budgetWater;
    if (!Admit(counted, key, OverlayLimit(kind), force)) {
        return false;
    }
    // Only the first image is kept, although the budget sets may be emptied and the cell admitted
    // again. In the world phase a cell can count once as water and once as another kind.
    _overlayOriginal.try_emplace(key, State.Env->Overlay.TryGet(key));
    return true;
}

bool EffectContext::CanTouchOverlay(const CellKey& key, OverlayKind kind) const {
    if (Rules.Environment == nullptr) {
        return false;
    }
    // The choice of set must match TouchOverlay, or the forecast given here would differ from what
    // a real touch does.
    const std::unordered_set<CellKey>& counted =
        InWorldPhase() && kind != OverlayKind::Water ? _budgetLeaf : _budgetWater;
    return counted.contains(key) || static_cast<int64_t>(counted.size()) < OverlayLimit(kind);
}

bool EffectContext::SetOverlay(const CellKey& key, const OverlayCell& cell) {
    // Solid cells are turned down before the touch and cost no budget. An existing overlay is
    // replaced, and the count goes by the new kind.
    if (!HasEnv() || State.Terrain.IsSolid(key) || !TouchOverlay(key, cell.Kind, false)) {
        return false;
    }
    State.Env->Overlay.Set(key, cell);
    return true;
}

bool EffectContext::RemoveOverlay(const CellKey& key, int32_t tick, int32_t projectileId,
                                  std::optional<std::string_view> detail) {
    return RemoveOverlay(key, tick, projectileId, detail, false);
}

bool EffectContext::RemoveOverlayForced(const CellKey& key, int32_t tick, int32_t projectileId,
                                        std::optional<std::string_view> detail) {
    return RemoveOverlay(key, tick, projectileId, detail, true);
}

bool EffectContext::RemoveOverlay(const CellKey& key, int32_t tick, int32_t projectileId,
                                  std::optional<std::string_view> detail, bool force) {
    if (!HasEnv()) {
        return false;
    }
    const std::optional<OverlayCell> overlay = State.Env->Overlay.TryGet(key);
    if (!overlay.has_value() || !TouchOverlay(key, overlay->Kind, force)) {
        return false;
    }
    State.Env->Overlay.Remove(key);
    // Only leafy overlays announce their removal; water disappears without an event.
    if (OverlayKinds::IsLeafy(overlay->Kind)) {
        EffectEvent& event = Emit(EffectKinds::FoliageDestroyed, tick, projectileId, -1);
        event.Cell = key;
        event.Detail = Text(detail);
    }
    if (State.Env->Fire.Contains(key)) {
        // Force is passed on, so a forced removal clears the fire beyond the fire budget too.
        ClearFire(key, tick, projectileId, "lost", force);
    }
    return true;
}

bool EffectContext::WaterIsNew(const CellKey& key) const {
    // A cell that had no overlay counts as new water, an untouched one does not. The answer
    // concerns the earlier state and does not check that water is there now.
    const auto found = _overlayOriginal.find(key);
    return found != _overlayOriginal.end() && (!found->second.has_value() || found->second->Kind != OverlayKind::Water);
}

// --- fire ---

int32_t EffectContext::FireLimit() const {
    const EnvironmentRules& rules = *Rules.Environment;
    return InWorldPhase() ? rules.MaxWorldFireChanges : rules.MaxFireChangesPerAction;
}

bool EffectContext::TouchFire(const CellKey& key, bool force) {
    // HasEnv has to be tested first, because FireLimit dereferences the environment rules.
    if (!HasEnv() || !Admit(_budgetFire, key, FireLimit(), force)) {
        return false;
    }
    _fireOriginal.try_emplace(key, State.Env->Fire.TryGet(key));
    return true;
}

bool EffectContext::CanTouchFire(const CellKey& key) const {
    if (!HasEnv()) {
        return false;
    }
    return _budgetFire.contains(key) || static_cast<int64_t>(_budgetFire.size()) < FireLimit();
}

bool EffectContext::SetFire(const CellKey& key, const FireCell& fire) {
    if (!HasEnv() || !TouchFire(key, false)) {
        return false;
    }
    EnvState& env = *State.Env;
    // The timing is settled before the fire is stored, since Contains would be true afterwards.
    // Replacing a burning fire keeps its existing timing.
    if (env.DisasterBalance.has_value() && !env.Fire.Contains(key)) {
        // The casts through 32 bits stop a negative R from spilling its sign into the half that
        // holds Q: Q 1 and R -1 give 0x00000001FFFFFFFF.
        const uint64_t column = (uint64_t{static_cast<uint32_t>(key.Q)} << 32) | uint64_t{static_cast<uint32_t>(key.R)};
        uint64_t seed = State.Seed;
        seed ^= DeterministicRng::Mix(column);
        seed ^= DeterministicRng::Mix(uint64_t{static_cast<uint32_t>(key.Layer)});
        seed ^= DeterministicRng::Mix(uint64_t{static_cast<uint32_t>(State.TurnNo)});
        seed ^= DeterministicRng::Mix(static_cast<uint64_t>(State.Version));
        seed ^= FireTurnSalt;
        // Each new fire gets its own generator, seeded from the state and the cell, so its
        // duration does not depend on how many other fires were rolled before it.
        DeterministicRng rng(seed, 0);
        const int32_t duration = env.DisasterBalance->RollDuration(&rng);
        // The sum is formed unsigned, so it wraps instead of overflowing. Turn 12 with duration 3
        // expires at 15.
        const auto expires =
            static_cast<int32_t>(static_cast<uint32_t>(State.TurnNo) + static_cast<uint32_t>(duration));
        env.FireTimes.insert_or_assign(key, FireTiming(State.TurnNo, expires));
    }
    env.Fire.Set(key, fire);
    return true;
}

void EffectContext::MoveFireForced(const CellKey& from, const CellKey& to, const FireCell& fire) {
    if (!HasEnv()) {
        return;
    }
    // Both images are saved before anything moves, and the forced touches cannot be refused by the
    // limit.
    TouchFire(from, true);
    TouchFire(to, true);
    EnvState& env = *State.Env;
    if (const auto timing = env.FireTimes.find(from); timing != env.FireTimes.end()) {
        // The timing is copied before the erase, which invalidates the iterator. The fire thus
        // keeps its original expiry at the new cell.
        const FireTiming moved = timing->second;
        env.FireTimes.erase(timing);
        env.FireTimes.insert_or_assign(to, moved);
    }
    env.Fire.Remove(from);
    env.Fire.Set(to, fire);
}

bool EffectContext::ClearFire(const CellKey& key, int32_t tick, int32_t projectileId,
                              std::optional<std::string_view> reason) {
    return ClearFire(key, tick, projectileId, reason, false);
}

bool EffectContext::ClearFireForced(const CellKey& key, int32_t tick, int32_t projectileId,
                                    std::optional<std::string_view> reason) {
    return ClearFire(key, tick, projectileId, reason, true);
}

bool EffectContext::ClearFire(const CellKey& key, int32_t tick, int32_t projectileId,
                              std::optional<std::string_view> reason, bool force) {
    if (!HasEnv()) {
        return false;
    }
    const std::optional<FireCell> fire = State.Env->Fire.TryGet(key);
    // A cell without fire is refused before the touch and costs no budget.
    if (!fire.has_value() || !TouchFire(key, force)) {
        return false;
    }
    State.Env->Fire.Remove(key);
    // The timing goes with the fire, so no expiry stays behind for a cell that no longer burns.
    State.Env->FireTimes.erase(key);
    EffectEvent& event = Emit(EffectKinds::FireExtinguished, tick, projectileId, fire->OwnerSeat);
    event.Cell = key;
    event.Detail = Text(reason);
    return true;
}

bool EffectContext::FireIsNew(const CellKey& key) const {
    // A fire that was put out and lit again is not new, because the first image already held one.
    const auto found = _fireOriginal.find(key);
    return found != _fireOriginal.end() && !found->second.has_value();
}

}  // namespace tarvik

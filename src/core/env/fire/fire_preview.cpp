/*
 * Predicts the next fire step by running the real FirePhase::Run on a clone, so the forecast
 * follows the same rules as the game; NewIgnitions then subtracts what already burns.
 */
#include "core/env/fire/fire_preview.h"

#include <algorithm>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/fire/fire_phase.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"

namespace tarvik::FirePreview {

std::vector<CellKey> NextPhase(const BattleState& s, const Ruleset& rules) {
    if (s.Env == nullptr || rules.Environment == nullptr) {
        return {};
    }
    const std::shared_ptr<BattleState> clone = s.Clone();
    EffectContext ctx(*clone, rules);
    ctx.BeginWorldBudget();
    // Tick 0 only labels events on the clone. The result is read after smothering, so fires lit
    // and put out within the step do not show.
    FirePhase::Run(ctx, clone->LapNo, 0);
    return clone->Env->Fire.SortedKeys();
}

std::vector<CellKey> NewIgnitions(const BattleState& s, const Ruleset& rules) {
    if (s.Env == nullptr) {
        return {};
    }
    std::vector<CellKey> fresh;
    for (const CellKey& cell : NextPhase(s, rules)) {
        if (!s.Env->Fire.Contains(cell)) {
            fresh.push_back(cell);
        }
    }
    return fresh;
}

}  // namespace tarvik::FirePreview

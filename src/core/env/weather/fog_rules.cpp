/*
 * Decides how fog alters aiming, the preview and the shown wind. Each function is gated by IsFoggy
 * and by the environment rules being present, and falls back to a neutral value when either is
 * lacking.
 */
#include "core/env/weather/fog_rules.h"

#include <cstdlib>
#include <limits>

#include "core/battle/state/battle_state.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik::FogRules {

bool IsFoggy(const BattleState* s) {
    // The sky alone is not enough: with the fog switch off, a fog sky has no effect here.
    return s != nullptr && s->Env != nullptr && s->Env->Sky == Sky::Fog && s->Env->On(EnvToggles::Fog);
}

double AimErrorScale(const BattleState* s, const Ruleset& rules) {
    return IsFoggy(s) && rules.Environment != nullptr ? rules.Environment->FogAimErrorScale : 1.0;
}

int32_t PreviewTicks(const BattleState* s, const Ruleset& rules) {
    return IsFoggy(s) && rules.Environment != nullptr ? rules.Environment->FogPreviewTicks
                                                      : std::numeric_limits<int32_t>::max();
}

int32_t ShownWind(const BattleState* s, const Ruleset& rules, int32_t wind) {
    if (!IsFoggy(s) || rules.Environment == nullptr) {
        return wind;
    }
    const int64_t step = 2 * int64_t{rules.Environment->FogWindShown} + 1;
    // The step is odd, so it is never 0; a negative FogWindShown makes it negative and leaves the
    // wind as it is.
    if (step <= 0) {
        return wind;
    }
    const int64_t magnitude = std::llabs(int64_t{wind});
    const int64_t sign = wind < 0 ? -1 : (wind > 0 ? 1 : 0);
    // With FogWindShown 2 the step is 5: wind -8 gives (8 + 2) / 5 = 2 and shows -10, while 7
    // shows 5.
    return static_cast<int32_t>(sign * step * ((magnitude + step / 2) / step));
}

}  // namespace tarvik::FogRules

/*
 * Grades rain from 0 to 3 by combining the global sky with local clouds. OfSky rates the sky,
 * Column merges that rating with the clouds over one column, and AtCell keeps the result only for
 * exposed cells. Nothing here changes state.
 */
#include "core/env/weather/rain_intensity.h"

#include <algorithm>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"

namespace tarvik::RainIntensity {
namespace {

bool IsHeavy(Sky sky) {
    return sky == Sky::Downpour || sky == Sky::Storm;
}

}  // namespace

int32_t OfSky(Sky sky) {
    switch (sky) {
        case Sky::Rain:
            return 1;
        case Sky::Downpour:
            return 2;
        case Sky::Storm:
            return 3;
        default:
            return 0;
    }
}

int32_t Global(const EnvState* e) {
    return e == nullptr ? 0 : OfSky(e->Sky);
}

int32_t Column(const BattleState& s, int32_t q, int32_t r) {
    const EnvState* env = s.Env.get();
    if (env == nullptr) {
        return 0;
    }
    const int32_t sky = OfSky(env->Sky);
    int32_t clouds = 0;
    for (const std::shared_ptr<LocalWeather>& item : env->Local) {
        if (item->Kind == LocalWeatherKinds::Cloud && item->Covers(q, r)) {
            ++clouds;
        }
    }
    if (EnvQuery::HasDisasterInteractions(s)) {
        if (clouds == 0) {
            return sky;
        }
        if (clouds >= 2) {
            return 3;
        }
        // One cloud over a Rain sky gives max(1, 2) = 2, and over Downpour 3.
        return IsHeavy(env->Sky) ? 3 : std::max(sky, CloudLevel);
    }
    // Without interactions a heavy sky ignores clouds, so Downpour stays 2 however many cover the
    // column.
    if (IsHeavy(env->Sky)) {
        return sky;
    }
    return clouds > 0 ? CloudLevel : sky;
}

int32_t AtCell(const BattleState& s, const CellKey& k) {
    const int32_t level = Column(s, k.Q, k.R);
    // Exposure is looked up only when the column has rain at all.
    return level > 0 && EnvQuery::IsExposed(s, k) ? level : 0;
}

bool AnyRain(const EnvState* e) {
    if (e == nullptr) {
        return false;
    }
    if (OfSky(e->Sky) > 0) {
        return true;
    }
    // A cloud counts wherever it is, so true does not mean that a given cell gets rain; AtCell
    // answers that.
    return std::any_of(e->Local.begin(), e->Local.end(), [](const std::shared_ptr<LocalWeather>& item) {
        return item->Kind == LocalWeatherKinds::Cloud;
    });
}

}  // namespace tarvik::RainIntensity

/*
 * Reads the local weather list without changing it: a cloud raises wetness, and a flood puts one
 * layer of water on the highest solid cell of each column it covers.
 */
#include "core/env/local_weather/local_weather_system.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/queries/env_query.h"

// The questions other rules ask of local weather; kept apart from the lifecycle, which reaches into the hazards.
namespace tarvik::LocalWeatherSystem {
namespace {

bool IsKind(const LocalWeather& w, std::string_view kind) {
    return w.Kind.has_value() && *w.Kind == kind;
}

}  // namespace

bool IsTimedDisaster(std::string_view kind) {
    // Of the known kinds, smoke and dirt clouds are left out.
    return kind == LocalWeatherKinds::Cloud || kind == LocalWeatherKinds::Flood || kind == LocalWeatherKinds::Tornado ||
           kind == LocalWeatherKinds::Fog || kind == LocalWeatherKinds::Quake || kind == LocalWeatherKinds::Lightning;
}

int32_t WetUnderCloud(const EnvState& e, const CellKey& k) {
    for (const std::shared_ptr<LocalWeather>& item : e.Local) {
        if (IsKind(*item, LocalWeatherKinds::Cloud) && item->Covers(k.Q, k.R)) {
            // One cloud is enough and a second adds nothing: level 0 becomes 2, while level 3
            // stays 3.
            return std::max(e.WetLevel, 2);
        }
    }
    return e.WetLevel;
}

bool IsFloodWater(const BattleState& s, const CellKey& k) {
    if (s.Env == nullptr || s.Env->Local.empty()) {
        return false;
    }
    const bool covered = std::any_of(s.Env->Local.begin(), s.Env->Local.end(), [&](const auto& item) {
        return IsKind(*item, LocalWeatherKinds::Flood) && item->Covers(k.Q, k.R);
    });
    if (!covered) {
        return false;
    }
    const std::optional<int32_t> top = EnvQuery::TopSolid(s, k.Q, k.R);
    // With the top at layer 4, only layer 5 is water; a column without solid ground holds none.
    return top.has_value() && int64_t{k.Layer} == int64_t{*top} + 1;
}

bool FloodedAt(const BattleState& s, const CellKey& k) {
    if (s.Env == nullptr || s.Env->Local.empty()) {
        return false;
    }
    const std::optional<int32_t> top = EnvQuery::TopSolid(s, k.Q, k.R);
    // With the top at layer 4 and a tank height of 2, layers 4 to 7 can count as flooded.
    if (!top.has_value() || k.Layer < *top || int64_t{k.Layer} > int64_t{*top} + s.TankHeight() + 1) {
        return false;
    }
    // The layer just above the top passes the height test by construction, so this asks only
    // whether a flood covers the column.
    return IsFloodWater(s, CellKey(k.Q, k.R, *top).Up(1));
}

}  // namespace tarvik::LocalWeatherSystem

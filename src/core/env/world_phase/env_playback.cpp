/*
 * Turns the world-stage events of an action into a playback time. One pass notes which groups of
 * kinds occur and counts the lightning strikes; fixed durations are then added up and capped.
 * Events of other stages are skipped, and kinds outside the tables add no time of their own.
 */
#include "core/env/world_phase/env_playback.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/rules/environment_rules.h"

namespace tarvik::EnvPlayback {
namespace {

constexpr std::array<std::string_view, 6> WaterKinds{"WaterPoured", "WaterSpilled",    "StreamFormed",
                                                     "StreamDried", "SeaLevelChanged", "CellEroded"};
constexpr std::array<std::string_view, 4> FireKinds{"FireIgnited", "FireSpread", "CellBurnedOut", "FireExtinguished"};
constexpr std::array<std::string_view, 6> FallKinds{"TankFell",   "TankSlid", "GranularMoved",
                                                    "TreeFelled", "Mudslide", "BoulderRolled"};
constexpr std::array<std::string_view, 3> WeatherKinds{"WeatherChanged", "LocalWeatherMoved", "LocalWeatherEnded"};
constexpr int32_t MsPerSecond = 1000;

template <size_t N>
bool IsOneOf(const std::array<std::string_view, N>& kinds, std::string_view kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

int32_t Milliseconds(const std::deque<EffectEvent>* events, const EnvironmentRules* er) {
    if (events == nullptr || er == nullptr) {
        return 0;
    }
    bool any = false;
    bool water = false;
    bool fire = false;
    bool falls = false;
    bool weather = false;
    int64_t strikes = 0;
    for (const EffectEvent& event : *events) {
        if (event.Stage != EffectStages::World) {
            continue;
        }
        any = true;
        const std::string_view kind = event.Kind.has_value() ? std::string_view(*event.Kind) : std::string_view();
        // A group counts once however many of its events there are; once it has been seen, the
        // table is no longer searched.
        water = water || IsOneOf(WaterKinds, kind);
        fire = fire || IsOneOf(FireKinds, kind);
        falls = falls || IsOneOf(FallKinds, kind);
        weather = weather || IsOneOf(WeatherKinds, kind);
        if (kind == EffectKinds::LightningStruck) {
            ++strikes;
        }
    }
    if (!any) {
        return 0;
    }
    // One fire event, two water events and four strikes give 800 + 800 + min(1500, 2000) = 3100
    // ms; with PlaybackSecondsMax at 3 the result is 3000.
    const int64_t total = (water ? WaterMs : 0) + (falls ? FallMs : 0) + (weather ? WeatherMs : 0) +
                          (fire ? FireMs : 0) + std::min<int64_t>(StrikeMaxMs, StrikeMs * strikes);
    // The limit is multiplied in 64 bits, so a large number of seconds cannot overflow.
    return static_cast<int32_t>(std::min<int64_t>(total, int64_t{er->PlaybackSecondsMax} * MsPerSecond));
}

}  // namespace tarvik::EnvPlayback

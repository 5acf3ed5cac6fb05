/*
 * Adds the share of quakes, forecasts, streams, statuses and tornadoes to cell dangers and shot
 * scores. The cell functions rate one support, while Score compares the states before and after a
 * shot: statuses gained, tanks moved to better or worse ground, and new tornadoes of the planning
 * seat. Score takes the ground's danger from AiHazards::Risk. Without the V3 rules, QuakeExtra,
 * StreamRisk and Score return zero.
 */
#include "core/ai/ai_v3.h"

#include <memory>

#include "core/ai/ai_hazards.h"
#include "core/ai/ai_relations.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/env/disasters/quake_v3.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/water/stream_system.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/surface_query.h"

namespace tarvik::AiV3 {

namespace {

constexpr int32_t LooseEdgeExtra = 9;
constexpr int32_t EdgeExtra = 6;
constexpr int32_t LooseExtra = 3;
constexpr int32_t MudslideOverGroundRisk = -12;
constexpr int32_t MudslideOverVoidRisk = -30;
constexpr int32_t GullyRisk = -4;
constexpr int32_t StrongCurrentRisk = -3;
constexpr double MyMoveWeight = 0.8;
constexpr double OtherMoveWeight = -0.5;
constexpr int32_t TornadoReachHexes = 2;
constexpr double TornadoValue = 4.0;

}  // namespace

int32_t QuakeExtra(const BattleState& s, const Ruleset& rules, const CellKey& support) {
    if (!rules.HasWeatherV3()) {
        return 0;
    }
    const bool loose = QuakeV3::IsLoose(s, rules, support);
    const bool edge = QuakeV3::IsEdge(s, *rules.Environment->V3, support);
    // The two dangers add up: 6 for the edge and 3 for loose ground make 9. The result is
    // positive, unlike the risks below.
    if (loose && edge) {
        return LooseEdgeExtra;
    }
    if (edge) {
        return EdgeExtra;
    }
    return loose ? LooseExtra : 0;
}

int32_t PendingRisk(const BattleState& s, const Ruleset& /*rules*/, const ForecastItem& item, const CellKey& support) {
    if (!item.Kind.has_value() || item.Center != support) {
        return 0;
    }
    if (*item.Kind == ForecastKinds::MudslideRisk) {
        const int32_t minLayer = s.Bounds().MinLayer;
        if (support.Layer <= minLayer) {
            return MudslideOverVoidRisk;
        }
        // The search starts one layer under the support, since a solid support would otherwise be
        // found at once and hide the void beneath it.
        const bool ground =
            SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, support.Q, support.R, support.Layer - 1, minLayer).has_value();
        return ground ? MudslideOverGroundRisk : MudslideOverVoidRisk;
    }
    if (*item.Kind == ForecastKinds::GullyRisk) {
        return GullyRisk;
    }
    return 0;
}

int32_t StreamRisk(const BattleState& s, const Ruleset& rules, const CellKey& support) {
    if (!rules.HasWeatherV3() || s.Env == nullptr || s.Env->Overlay.StreamCount() <= 0) {
        return 0;
    }
    // The stream lies in the cell above the support, and its flow is derived from that overlay's
    // Hp.
    const std::optional<OverlayCell> above = s.Env->Overlay.TryGet(support.Up(1));
    if (!above.has_value() || above->Kind != OverlayKind::Stream) {
        return 0;
    }
    return StreamSystem::Flow(above->Hp) >= rules.Environment->V3->StrongCurrentFlow ? StrongCurrentRisk : 0;
}

double Score(const BattleState& before, const BattleState& after, const Ruleset& rules, int32_t mySeat) {
    if (!rules.HasWeatherV3() || before.Env == nullptr || after.Env == nullptr) {
        return 0.0;
    }
    double sum = 0.0;
    for (const TankState& now : after.Tanks) {
        const TankState* was = before.Tank(now.Seat);
        if (!now.Alive || was == nullptr || !was->Alive) {
            continue;
        }
        double gain = StatusGain(before, after, now.Seat);
        if (now.Support != was->Support) {
            // Risks are 0 or negative, so a positive change means safer ground: from -10 to -2 is
            // 8, worth 0.8 * 8 = 6.4 for my seat. Each position is rated in its own state, because
            // the shot may have changed the ground.
            const int32_t riskChange = AiHazards::Risk(after, rules, now.Seat, now.Support) -
                                       AiHazards::Risk(before, rules, now.Seat, was->Support);
            if (now.Seat == mySeat) {
                sum += MyMoveWeight * static_cast<double>(riskChange);
            } else {
                // An enemy pushed from -2 to -10 gives -0.5 * -8 = 4, which Weigh leaves as it is;
                // for an ally the same push becomes -8.
                gain += OtherMoveWeight * static_cast<double>(riskChange);
            }
        }
        if (gain != 0.0) {
            sum += AiRelations::Weigh(after, now.Seat, mySeat, gain);
        }
    }
    for (const std::shared_ptr<LocalWeather>& weather : after.Env->Local) {
        // An id below the old NextLocalId belongs to weather that was there before the shot and
        // earns nothing.
        if (!weather->Kind.has_value() || *weather->Kind != LocalWeatherKinds::Tornado || weather->Owner != mySeat ||
            weather->Id < before.Env->NextLocalId) {
            continue;
        }
        for (const TankState& tank : after.Tanks) {
            const int32_t distance =
                HexCoord::Distance(tank.Support.Q, tank.Support.R, weather->Center.Q, weather->Center.R);
            // Widened to 64 bits so that a huge radius cannot overflow the sum. A radius of 1
            // reaches tanks up to 3 hexes away.
            if (!tank.Alive ||
                static_cast<int64_t>(distance) > static_cast<int64_t>(weather->Radius) + TornadoReachHexes) {
                continue;
            }
            sum += after.AreAllies(mySeat, tank.Seat) ? -TornadoValue : TornadoValue;
        }
    }
    return sum;
}

double StatusGain(const BattleState& before, const BattleState& after, int32_t seat) {
    return Weight(StatusKinds::Blind, 8.0, before, after, seat) + Weight(StatusKinds::Jam, 6.0, before, after, seat) +
           Weight(StatusKinds::Flash, 5.0, before, after, seat) + Weight(StatusKinds::Smoke, 3.0, before, after, seat) +
           Weight(StatusKinds::Shaken, 2.0, before, after, seat);
}

double Weight(std::string_view status, double value, const BattleState& before, const BattleState& after,
              int32_t seat) {
    const int32_t was = StatusEffects::Turns(before, seat, status);
    const int32_t now = StatusEffects::Turns(after, seat, status);
    // Only added turns count; a status that ran down gives zero. Blind going from 0 to 2 turns
    // gives 2 * 8 = 16, which Weigh turns into -24 on my own tank.
    return now > was ? static_cast<double>(now - was) * value : 0.0;
}

}  // namespace tarvik::AiV3

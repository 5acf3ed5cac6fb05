/*
 * Condenses a battle state into a plain record of the coming environment. From makes a new record
 * and runs Fill on it; Fill can also refresh an existing one, and NextSeaLevel searches the items
 * it copied. Fill only empties FireNext, so expected fires have to be added after it, and a refill
 * drops them.
 */
#include "client/world/overlays/env_forecast_view.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/fog_rules.h"

namespace tarvik {
namespace {

/// Seats from 64 on have no bit in the lap mask: they count as not yet acted.
constexpr int32_t LapMaskSeats = 64;

bool ActedThisLap(const BattleState& state, int32_t seat) {
    if (seat < 0 || seat >= LapMaskSeats) {
        return false;
    }
    // The shift is evaluated before the mask, so seat 3 reads bit 3. The range check above keeps
    // the shift count within 0..63.
    return (state.LapActedSeats >> static_cast<uint32_t>(seat) & 1u) != 0;
}

}  // namespace

std::optional<int32_t> EnvForecastView::NextSeaLevel() const {
    for (const std::shared_ptr<ForecastItem>& item : Items) {
        if (item != nullptr && item->Kind.has_value() &&
            (*item->Kind == ForecastKinds::SeaLevel || *item->Kind == ForecastKinds::FloodWarning)) {
            return item->Value;
        }
    }
    return std::nullopt;
}

EnvForecastView EnvForecastView::From(const BattleState& state) {
    EnvForecastView view;
    view.Fill(state);
    return view;
}

void EnvForecastView::Fill(const BattleState& state) {
    Items.clear();
    FireNext.clear();
    TurnsUntilPhase = 0;
    Fog = FogRules::IsFoggy(&state);
    if (state.Env == nullptr) {
        SeaLevel = UnknownSeaLevel;
        return;
    }
    const EnvState& env = *state.Env;
    Sky = env.Sky;
    // Copies only as many skies as both sides hold. With a forecast of two, the third slot keeps
    // its value from the previous fill.
    std::size_t skies = std::min(Next.size(), env.Forecast.size());
    std::copy_n(env.Forecast.begin(), skies, Next.begin());
    SeaLevel = env.SeaLevel;
    Items.insert(Items.end(), env.Pending.begin(), env.Pending.end());
    for (const TankState& tank : state.Tanks) {
        if (tank.Alive && !ActedThisLap(state, tank.Seat)) {
            ++TurnsUntilPhase;
        }
    }
}

}  // namespace tarvik

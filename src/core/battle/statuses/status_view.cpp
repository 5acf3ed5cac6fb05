/*
 * Answers what a seat may see by combining its statuses with fog, smoke and terrain, without
 * changing the battle. The limits taken from the rules go through StatusRules, so without
 * third-generation rules or an environment the preview falls back to the fog value and the view
 * radius to no limit. IsVisible builds on ViewRadius and then tests the local smoke.
 * StatusEffects::EndOfTurn uses IsBuried to decide when that status ends.
 */
#include "core/battle/statuses/status_view.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/weather/fog_rules.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik {
namespace {

/// The third-generation rules when the battle has an environment; statuses exist only then.
const WeatherV3Rules* StatusRules(const BattleState& s, const Ruleset& rules) {
    if (s.Env == nullptr || rules.Environment == nullptr) {
        return nullptr;
    }
    return rules.Environment->V3.get();
}

}  // namespace

int32_t StatusView::PreviewTicks(const BattleState& s, const Ruleset& rules, int32_t seat) {
    const int32_t base = FogRules::PreviewTicks(&s, rules);
    const WeatherV3Rules* v3 = StatusRules(s, rules);
    if (v3 == nullptr) {
        return base;
    }
    // Jamming is tested first because it overrides the milder limits below.
    if (StatusEffects::Has(s, seat, StatusKinds::Jam)) {
        return 0;
    }
    if (StatusEffects::Has(s, seat, StatusKinds::Shaken) || StatusEffects::Has(s, seat, StatusKinds::Smoke)) {
        // The minimum keeps the status from lengthening a preview that fog has already cut: base
        // 40 with a limit of 60 stays 40. Smoke shares the limit of being shaken.
        return std::min(base, v3->ShakenPreviewTicks);
    }
    return base;
}

bool StatusView::WindHidden(const BattleState& s, int32_t seat) {
    return StatusEffects::Has(s, seat, StatusKinds::Blind) || StatusEffects::Has(s, seat, StatusKinds::Jam);
}

bool StatusView::PowerHidden(const BattleState& s, int32_t seat) {
    return StatusEffects::Has(s, seat, StatusKinds::Flash);
}

bool StatusView::FlashObscures(const BattleState* s, int32_t viewerSeat) {
    if (s == nullptr || viewerSeat < 0) {
        return false;
    }
    return !s->IsEnded() && viewerSeat == s->CurrentSeat && StatusEffects::Has(*s, viewerSeat, StatusKinds::Flash);
}

int32_t StatusView::ViewRadius(const BattleState& s, const Ruleset& rules, int32_t seat) {
    const WeatherV3Rules* v3 = StatusRules(s, rules);
    if (v3 != nullptr && StatusEffects::Has(s, seat, StatusKinds::Blind)) {
        return v3->BlindViewRadius;
    }
    // Negative stands for no limit because 0 is a real radius, which leaves only tanks in the
    // viewer's own column.
    return -1;
}

bool StatusView::IsVisible(const BattleState& s, const Ruleset& rules, int32_t viewerSeat, int32_t targetSeat) {
    const TankState* viewer = s.Tank(viewerSeat);
    const TankState* target = s.Tank(targetSeat);
    if (viewer == nullptr || target == nullptr || s.AreAllies(viewerSeat, targetSeat)) {
        return true;
    }
    const int32_t radius = ViewRadius(s, rules, viewerSeat);
    // A tank exactly at the radius is still visible.
    if (radius >= 0 &&
        HexCoord::Distance64(viewer->Support.Q, viewer->Support.R, target->Support.Q, target->Support.R) > radius) {
        return false;
    }
    if (s.Env == nullptr) {
        return true;
    }
    for (const std::shared_ptr<LocalWeather>& weather : s.Env->Local) {
        // Each cloud is judged alone: one that covers both tanks hides nothing, but a second one
        // covering only the target still does.
        if (weather->Kind == LocalWeatherKinds::Smoke && weather->Covers(target->Support.Q, target->Support.R) &&
            !weather->Covers(viewer->Support.Q, viewer->Support.R)) {
            return false;
        }
    }
    return true;
}

bool StatusView::IsBuried(const BattleState& s, const TankState* t) {
    if (t == nullptr || !t->Alive) {
        return false;
    }
    // Counts up from the supporting cell: with a tank height of 2 the tank fills the two cells
    // above it, and the third is tested.
    return s.Terrain.IsSolid(t->Support.Up(s.TankHeight() + 1));
}

}  // namespace tarvik

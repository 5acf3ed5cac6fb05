/*
 * Builds the day's picture and opening weather once per day number, then answers later calls from
 * what it stored. A new day derives one seed, which drives the island, the painting and the
 * throw-away battle whose state supplies sky and wind. The wind value also works as the flag for
 * the labels: below zero means no battle could be read, and both labels stay empty.
 */
#include "client/app/screens/daily_preview.h"

#include <cmath>
#include <exception>

#include "client/app/screens/daily_map_art.h"
#include "client/app/screens/daily_run.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/services/texts/texts.h"
#include "client/ui/loc/loc.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "host/app/log.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

// Picks the first sky worth announcing: the current one unless clear, then the first forecast
// entry that is not clear, and last the tail sky, which may itself be clear.
tarvik::Sky OpeningSky(const BattleState& state) {
    if (state.Env == nullptr) {
        return tarvik::Sky::Clear;
    }
    const EnvState& env = *state.Env;
    if (env.Sky != tarvik::Sky::Clear) {
        return env.Sky;
    }
    for (const tarvik::Sky sky : env.Forecast) {
        if (sky != tarvik::Sky::Clear) {
            return sky;
        }
    }
    return env.TailSky;
}

}  // namespace

void DailyPreview::Ensure(int day, const ConfigFactory& factory) {
    if (day == _day) {
        if (_version != Loc::Version()) {
            Labels();
        }
        return;
    }
    // The day is recorded before the work starts, so a day that fails is not tried again on each
    // call.
    _day = day;
    _thumbnail.reset();
    _wind = -1;
    try {
        const std::uint64_t seed = DailyRun::Seed(day);
        const MapCompileResult island = RandomIslandMap::Generate(seed);
        if (!island.Report.IsValid() || island.Map == nullptr) {
            Labels();
            return;
        }
        const std::shared_ptr<const CompiledMap> map = island.Map;
        _thumbnail = DailyMapArt::Paint(*map, TexWidth, TexHeight, seed);
        auto cfg = std::make_shared<MatchConfig>(factory(day, map));
        MatchSet set(cfg, seed);
        BattleSetup setup = set.CreateRoundSetup(seed);
        const std::shared_ptr<BattleState> state = BattleFactory::Create(map, set.Rules().get(), &setup);
        // The products are taken in double, and components 3 and 4 give a wind of 5.
        const double wind = std::sqrt(static_cast<double>(state->WindX) * state->WindX +
                                      static_cast<double>(state->WindZ) * state->WindZ);
        _wind = static_cast<int>(std::nearbyint(wind));
        _sky = OpeningSky(*state);
        Labels();
    } catch (const std::exception& failure) {
        Log::Warning(std::string("[Daily] preview unavailable: ") + failure.what());
        // A thumbnail painted before the failure is kept; just the labels go.
        _wind = -1;
        Labels();
    }
}

void DailyPreview::Labels() {
    _version = Loc::Version();
    if (_wind < 0) {
        _skyLabel.reset();
        _windLabel.reset();
        return;
    }
    _skyLabel = Loc::F("ui.daily.sky", Texts::SkyName(_sky));
    _windLabel = _wind == 0 ? Loc::T("hud.wind_none") : Loc::F("ui.daily.wind", _wind);
}

}  // namespace tarvik

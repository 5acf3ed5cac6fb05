/*
 * Drives one match through wildfire, rain and a rain-dampened shell by overwriting the environment
 * just before a lap closes, then reads the resulting events to see what the weather did. Small
 * state scripts set the sky, and the same scripts serve simulated laps, which look for a suitable
 * place or measure an effect, and live laps. The phases build on each other: the dry phase leaves
 * a fire for the rain to put out, and the rain's held sky is still in force for the shell. They
 * share _wxHold, the sky script of the current phase, and _wxLast, the result the checks read.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/match_result.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/env/state/sky.h"
#include "core/hex/hex_layout.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"
#include "host/app/time.h"

namespace tarvik {

std::unique_ptr<MatchConfig> SmokeRunner::WxConfig() {
    // A null config is passed on, and WxBegin then starts no match.
    std::unique_ptr<MatchConfig> cfg = ConfigFor("sky-archipelago-wild-s");
    if (cfg == nullptr) {
        return nullptr;
    }
    cfg->PlayerCount = 4;
    for (int seat = 0; seat < 4; ++seat) {
        cfg->Seats[static_cast<size_t>(seat)] = SeatKind::Human;
    }
    cfg->Weather = WeatherMode::Random;
    cfg->TestArsenal = true;
    return cfg;
}

Routine SmokeRunner::WxBegin() {
    std::shared_ptr<MatchConfig> cfg = WxConfig();
    if (cfg == nullptr) {
        co_return;
    }
    co_await Begin(cfg);
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    // The steps force the weather themselves. A disaster balance would strike again at turn starts, time a
    // wildfire out before wind or rain could act on it, temper the quake that must fell a tree and hurt tanks that
    // later steps still need.
    if (c->State()->Env != nullptr) {
        c->State()->Env->DisasterBalance.reset();
    }
}

// Resets sky, wetness, dry streak and wind to one fixed dry state. It empties the pending list, so
// a script that adds its own event must call this first, and it needs a state that has an Env.
void SmokeRunner::WxDry(BattleState& s) {
    s.Env->Forecast = {Sky::DryStorm, Sky::HeatWave, Sky::HeatWave};
    s.Env->Pending.clear();
    s.Env->WetLevel = 0;
    s.Env->DryStreak = 3;
    s.WindX = WxWindX;
    s.WindZ = WxWindZ;
}

SmokeRunner::StateScript SmokeRunner::WxStrike(CellKey at) {
    return [at](BattleState& s) {
        // Has to run before the push: it clears Pending and would wipe out the strike.
        WxDry(s);
        auto strike = std::make_shared<ForecastItem>();
        strike->Kind = "strikeZone";
        strike->Center = at;
        strike->Radius = 1;
        strike->Value = 3;
        s.Env->Pending.push_back(std::move(strike));
    };
}

// Unlike WxDry this leaves wetness, dry streak and wind alone, so what earlier laps built up is
// carried into the next one.
SmokeRunner::StateScript SmokeRunner::WxRainSky(Sky first) {
    return [first](BattleState& s) {
        s.Env->Forecast = {first, Sky::Downpour, Sky::Downpour};
        s.Env->Pending.clear();
    };
}

// Simulates a dry lap with wind (x, z) and returns how far along the direction (px, pz) the new
// world fires lie on average. Positions are measured on the map and not from the fire, so one
// value means little alone; WxWindEffect compares two. The direction must not be zero, as its
// length is a divisor. The result is also 0.0 when nothing ignited.
double SmokeRunner::WxSpread(int x, int z, double px, double pz) {
    const std::shared_ptr<ResolveResult> r = WxSimulateLap([x, z](BattleState& s) {
        WxDry(s);
        // Set after WxDry, which puts in the default wind.
        s.WindX = x;
        s.WindZ = z;
    });
    BattleController* c = Controller();
    if (r == nullptr || r->Event == nullptr || c == nullptr) {
        return 0.0;
    }
    const HexLayout& layout = c->State()->Layout();
    const double length = std::sqrt(px * px + pz * pz);
    double sum = 0.0;
    int count = 0;
    for (const EffectEvent& e : r->Event->OrderedEffects) {
        if (e.Kind != "FireIgnited" || e.Stage != "world" || !e.Cell.has_value()) {
            continue;
        }
        const double cx = layout.CenterX(e.Cell->Q, e.Cell->R);
        const double cz = layout.CenterZ(e.Cell->R);
        // Projection of the cell centre on the direction. For direction (3, 4), length 5, a cell
        // at (2, 1) adds (6 + 4) / 5 = 2.
        sum += (cx * px + cz * pz) / length;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

double SmokeRunner::WxWindEffect(int wx, int wz) {
    // Both laps are measured along the same direction and only the wind is reversed, so the fire's
    // own position cancels out. Means of 6.0 and 4.5 give 1.5; a negative value means the fire
    // went further with the opposite wind.
    return WxSpread(wx, wz, wx, wz) - WxSpread(-wx, -wz, wx, wz);
}

// One four-seat match driven through the weather cases by editing the battle before the passes that close a lap,
// then a second match with the weather shells.
Routine SmokeRunner::WeatherScenario() {
    co_await WxBegin();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    const Ruleset& rules = c->Rules();
    Check(rules.HasWeatherV3() && rules.RulesetId == Ruleset::Newest(false).Id,
          "format 2 map plays " + rules.RulesetId);
    Time::SetScale(2.0f);
    // The order matters: the rain needs the fire from the step before, the shell needs the rain,
    // and WxDugOut records the fallen seat whose placement is checked after the surrender.
    co_await WxDryFire();
    co_await WxRain();
    co_await WxRainShell();
    co_await WxDugOut();
    co_await WxQuake();
    Time::SetScale(1.0f);
    WxHudCheck("weather round");
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    c = Controller();
    const BattleState* s = c != nullptr ? c->State().get() : nullptr;
    // A seat that dropped out early must still be placed in the final result. _wxFellSeat is set
    // by WxDugOut once the fall shows up in the events.
    Check(s != nullptr && s->Result != nullptr && _wxFellSeat >= 0 && s->Result->PlacementOf(_wxFellSeat) != nullptr,
          "fallen seat " + std::to_string(_wxFellSeat) + " has a result placement");
    co_await Shot("weather-result");
    co_await WxShells();
}

Routine SmokeRunner::WxDryFire() {
    _wxHold = [](BattleState& s) { WxDry(s); };
    std::optional<CellKey> strike;
    if (BattleController* c = Controller()) {
        std::vector<CellKey> trees;
        for (const MapObject* object : std::as_const(c->State()->Env->Objects).All()) {
            if (object->IsOk() && ObjectTypes::IsTree(object->Type)) {
                trees.push_back(object->Base);
            }
        }
        // Whether lightning starts a fire is a matter of seeded chance, so trees are tried in
        // simulated laps until one ignites. The live lap below then uses the same script on that
        // tree.
        for (const CellKey& tree : trees) {
            const std::shared_ptr<ResolveResult> r = WxSimulateLap(WxStrike(tree));
            if (r != nullptr && WxCount(r.get(), "FireIgnited", "world", std::nullopt, AnySeat) > 0) {
                strike = tree;
                break;
            }
        }
    }
    Check(strike.has_value(), "a dry-storm strike zone on a tree ignites (seeded lightning fire chance)");
    if (!strike.has_value()) {
        co_return;
    }
    WxFocus(*strike);
    co_await WxCloseLap(WxStrike(*strike), std::string("telegraph-strike"));
    const int n = WxCount(_wxLast.get(), "FireIgnited", "world", std::nullopt, AnySeat);
    Check(n > 0 && _wxLast != nullptr && WxHas(*_wxLast, "LightningStruck", AnySeat, std::nullopt),
          "lightning started a wildfire (" + std::to_string(n) + " cells)");

    double total = 0.0;
    bool against = false;
    for (int lap = 0; lap < 2 && !TimeUp(); ++lap) {
        // Measured before the lap is closed, so it describes the fire as it stands now. One lap
        // below -0.5 fails the check whatever the total: 1.2 and -0.3 pass, 2.0 and -0.6 do not.
        const double e = WxWindEffect(WxWindX, WxWindZ);
        total += e;
        against = against || e < -0.5;
        co_await WxCloseLap([](BattleState& s) { WxDry(s); }, std::nullopt);
        BattleController* c = Controller();
        // The count test also protects front(), which needs at least one burning cell.
        if (lap == 0 && c != nullptr && c->State()->Env->Fire.Count() > 0) {
            WxFocus(c->State()->Env->Fire.SortedKeys().front());
            co_await Wait(0.8f);
            co_await Shot("wildfire-downwind");
        }
    }
    Check(total > 0.0 && !against, "wildfire spreads downwind: ignitions " + std::to_string(std::lround(total)) +
                                       " units further along the wind than under the opposite wind");
    BattleController* c = Controller();
    const int burning = c != nullptr ? c->State()->Env->Fire.Count() : 0;
    Check(burning > 0, "fire still burning before the rain (" + std::to_string(burning) + ")");
}

Routine SmokeRunner::WxRain() {
    BattleController* c = Controller();
    // Counted before any rain falls, so the check can tell a fire that was put out from one that
    // never burned.
    const int fires = c != nullptr ? c->State()->Env->Fire.Count() : 0;
    int doused = 0;
    int streams = 0;
    int gullies = 0;
    _wxHold = WxRainSky(Sky::Downpour);
    for (int lap = 0; lap < 4 && !TimeUp(); ++lap) {
        co_await WxCloseLap(WxRainSky(lap == 0 ? Sky::Storm : Sky::Downpour), std::nullopt);
        // _wxLast holds a single lap's result, so the events are added up after each lap.
        doused += WxCount(_wxLast.get(), "FireExtinguished", "world", std::nullopt, AnySeat);
        streams += WxCount(_wxLast.get(), "StreamFormed", std::nullopt, std::nullopt, AnySeat);
        gullies += WxCount(_wxLast.get(), "CellRemoved", std::nullopt, "gully", AnySeat);
        if (lap == 0) {
            co_await Shot("rain-doused");
        }
    }
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    const BattleState& s = *c->State();
    int mud = 0;
    for (const auto& cell : s.Terrain.Cells()) {
        if (EnvQuery::IsMud(s, c->Rules(), cell.Key)) {
            ++mud;
        }
    }
    // Passes only if there was a fire, some of it was doused and no cell burns now. The two
    // numbers need not agree, and the check does not compare them.
    Check(fires > 0 && doused > 0 && s.Env->Fire.Count() == 0, "heavy rain put the wildfire out (" +
                                                                   std::to_string(fires) + " burning, " +
                                                                   std::to_string(doused) + " doused)");
    const int streamCells = s.Env->Overlay.StreamCount();
    Check(streams > 0 && streamCells > 0,
          "streams formed (" + std::to_string(streams) + " events, " + std::to_string(streamCells) + " cells)");
    Check(gullies > 0, "gullies cut soft ground (" + std::to_string(gullies) + " cells)");
    Check(mud > 0, "rain-soaked mud (" + std::to_string(mud) + " cells)");
    // The overview is a toggle, so calling it while already in overview would leave it. It is
    // switched back after the picture.
    if (!c->InOverview()) {
        c->ToggleOverview();
    }
    co_await Wait(0.8f);
    co_await Shot("stream-gully");
    if ((c = Controller()) != nullptr) {
        c->ToggleOverview();
    }
}

Routine SmokeRunner::WxRainShell() {
    const CellKey t = WxTank(1);
    // Rejects shots that the rain does not dampen and prefers, among the others, the one landing
    // nearest to seat 1. Lower scores are better.
    const auto dampened = [t](const ResolveResult& r) {
        return WxHas(r, "RainDampened", AnySeat, std::nullopt) ? WxNear(r, t) : NoScore;
    };
    co_await WxShoot(0, "firespill", t, dampened, false, std::string("rain-fire-halved"));
    Check(_wxLast != nullptr && WxHas(*_wxLast, "RainDampened", AnySeat, "firespill"),
          "firespill in the rain is dampened (RainDampened)");
    // Only the "action" stage counts, meaning fire laid by the shell itself; fires of the "world"
    // stage are left out.
    Check(WxCount(_wxLast.get(), "FireIgnited", "action", std::nullopt, AnySeat) == 0,
          "no fire placed on open ground in heavy rain");
}

}  // namespace tarvik

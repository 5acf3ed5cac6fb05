/*
 * Forms, refreshes and removes stream overlay cells according to runoff, and lets strong ones push
 * tanks. Run dries old streams first, then walks the flows: strong sinks receive water at once,
 * while other qualifying columns become candidates that are sorted and turned into streams in the
 * cell above their top. Flow and direction travel in the overlay's Hp, which Current unpacks to
 * decide which tanks slide. Without third-generation rules, each of the three steps returns early.
 */
#include "core/env/water/stream_system.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/tank_slide.h"
#include "core/env/queries/hazard_order.h"
#include "core/env/state/env_state.h"
#include "core/env/water/water_pour.h"
#include "core/env/weather/rain_intensity.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::StreamSystem {
namespace {

constexpr std::string_view DriedDetail = "dried";
constexpr std::string_view CurrentCause = "current";
/// The rain level from which rain counts as heavy.
constexpr int32_t HeavyRain = 2;

// A column that qualifies for a stream. Flow points into the caller's flow list, which must stay
// alive and unchanged while candidates are in use.
struct Candidate {
    const RunoffSystem::ColumnFlow* Flow;
    uint64_t Order = 0;
};

OverlayCell StreamCell(int32_t hp) {
    return {OverlayKind::Stream, hp, 0};
}

// Collects the stream candidates, strongest first, and on the way pours water into strong sinks.
// The pours are therefore done before Run places its first stream.
std::vector<Candidate> Candidates(EffectContext& ctx, const WeatherV3Rules& v3,
                                  const std::vector<RunoffSystem::ColumnFlow>& flows, int32_t tick) {
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    int32_t sinkPours = EnvironmentRules::ByRadius(v3.MaxSinkPoursPerPhase, s.Bounds().Radius);
    std::vector<Candidate> found;
    for (const RunoffSystem::ColumnFlow& flow : flows) {
        const int32_t rain = RainIntensity::Column(s, flow.Top.Q, flow.Top.R);
        const bool strong = rain >= HeavyRain && flow.Flow >= v3.StreamFlow;
        if (flow.Down != RunoffSystem::Sink) {
            // Over a channel eroded to StreamErosion, rain of level 1 is enough and the flow does
            // not matter; elsewhere both heavy rain and a flow of StreamFlow are needed.
            if (strong || (rain >= 1 && env.ErosionAt(flow.Top.Q, flow.Top.R) >= v3.StreamErosion)) {
                found.push_back({&flow, HazardOrder::Key(s.Seed, env.PhaseNo, flow.Top)});
            }
        } else if (strong) {
            // A sink fed by heavy runoff fills with water instead of forming a stream.
            const CellKey entry = flow.Top.Up(1);
            if (sinkPours > 0 && ctx.CanTouchOverlay(entry, OverlayKind::Water)) {
                WaterPour::Pour(ctx, entry, 1, tick, -1);
            }
            // Each strong sink uses up one pour, even if its entry cell cannot take water. With a
            // cap of 3, only the first three strong sinks in flow order are considered.
            sinkPours -= 1;
        }
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Flow->Flow != b.Flow->Flow) {
            return a.Flow->Flow > b.Flow->Flow;
        }
        if (a.Order != b.Order) {
            return a.Order < b.Order;
        }
        return a.Flow->Top.CompareTo(b.Flow->Top) < 0;
    });
    return found;
}

}  // namespace

void Run(EffectContext& ctx, const std::vector<RunoffSystem::ColumnFlow>& flows, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    // Drying comes first so that the cells it frees no longer count against the stream limit
    // below.
    Dry(ctx, tick);
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    const MapBounds& bounds = s.Bounds();
    int32_t newLeft = EnvironmentRules::ByRadius(v3->NewStreamsPerPhase, bounds.Radius);
    const int32_t maxCells = EnvironmentRules::ByRadius(v3->MaxStreamCells, bounds.Radius);
    for (const Candidate& candidate : Candidates(ctx, *v3, flows, tick)) {
        const RunoffSystem::ColumnFlow& flow = *candidate.Flow;
        const CellKey k = flow.Top.Up(1);
        // A flow of 20 in direction 3 becomes 3 + 20 * 8 = 163; 163 & 7 gives back 3 and 163 >> 3
        // gives 20.
        const int32_t hp = Encode(flow.Flow, flow.Down);
        if (const std::optional<OverlayCell> existing = env.Overlay.TryGet(k); existing.has_value()) {
            // Existing streams are refreshed even once no new one may form; water and leaves stay.
            if (existing->Kind == OverlayKind::Stream && existing->Hp != hp) {
                ctx.SetOverlay(k, StreamCell(hp));
            }
            continue;
        }
        // Goes on instead of stopping, because weaker candidates further down may still have a
        // stream to refresh.
        if (newLeft < 1) {
            continue;
        }
        // The count is read anew for each candidate, so streams formed earlier in this loop are
        // included.
        if (env.Overlay.StreamCount() >= maxCells || k.Layer > bounds.MaxLayer || s.Terrain.IsSolid(k)) {
            continue;
        }
        if (!ctx.SetOverlay(k, StreamCell(hp))) {
            continue;
        }
        EffectEvent& event = ctx.Emit(EffectKinds::StreamFormed, tick, -1, -1);
        event.Cell = k;
        event.Amount = flow.Flow;
        event.Detail = std::to_string(Dir(hp));
        // Only a stream that was really placed uses up the allowance.
        newLeft -= 1;
    }
}

void Dry(EffectContext& ctx, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr || ctx.Env()->Overlay.StreamCount() == 0) {
        return;
    }
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    std::vector<CellKey> unsupported;
    std::vector<CellKey> dryable;
    // Keys are gathered first and removed afterwards, so the grid does not change while it is
    // being walked.
    for (const OverlayGrid::Entry& entry : env.Overlay.Cells()) {
        if (entry.Cell.Kind != OverlayKind::Stream) {
            continue;
        }
        const CellKey& k = entry.Key;
        // Lost ground is tested before rain: such a stream goes even in the rain and is not held
        // back by the drying rate.
        if (!s.Terrain.IsSolid(k.Up(-1))) {
            unsupported.push_back(k);
        } else if (RainIntensity::Column(s, k.Q, k.R) == 0) {
            dryable.push_back(k);
        }
    }
    std::sort(unsupported.begin(), unsupported.end());
    // The highest streams come first, so the cut to the rate below leaves the lower ones for a
    // later call.
    std::sort(dryable.begin(), dryable.end(), [](const CellKey& a, const CellKey& b) {
        if (a.Layer != b.Layer) {
            return a.Layer > b.Layer;
        }
        return a.CompareTo(b) < 0;
    });
    // A negative rate would turn into a huge size_t and dry everything, so it is raised to 0
    // before the cast.
    const auto rate =
        static_cast<size_t>(std::max(0, EnvironmentRules::ByRadius(v3->StreamDryPerPhase, s.Bounds().Radius)));
    if (dryable.size() > rate) {
        dryable.resize(rate);
    }
    unsupported.insert(unsupported.end(), dryable.begin(), dryable.end());
    for (const CellKey& k : unsupported) {
        if (ctx.RemoveOverlay(k, tick, -1, DriedDetail)) {
            EffectEvent& event = ctx.Emit(EffectKinds::StreamDried, tick, -1, -1);
            event.Cell = k;
        }
    }
}

int32_t Current(EffectContext& ctx, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr || ctx.Env()->Overlay.StreamCount() == 0) {
        return 0;
    }
    BattleState& s = ctx.State;
    int32_t slid = 0;
    // Each tank gets one turn, judged by the support it has at that moment, so being carried onto
    // another stream does not earn it a second push here.
    for (size_t i = 0; i < s.Tanks.size(); ++i) {
        TankState& tank = s.Tanks[i];
        if (!tank.Alive) {
            continue;
        }
        const std::optional<OverlayCell> overlay = s.Env->Overlay.TryGet(tank.Support.Up(1));
        if (!overlay.has_value() || overlay->Kind != OverlayKind::Stream) {
            continue;
        }
        const int32_t dir = Dir(overlay->Hp);
        // Codes 6 and 7 name no neighbour to slide to. The rain test lets through level 2 and up,
        // the same level as HeavyRain.
        if (dir > 5 || Flow(overlay->Hp) < v3->StrongCurrentFlow ||
            RainIntensity::Column(s, tank.Support.Q, tank.Support.R) <= 1) {
            continue;
        }
        if (TankSlide::Try(ctx, tank, dir, 1, CurrentCause, tick)) {
            ++slid;
        }
    }
    return slid;
}

}  // namespace tarvik::StreamSystem

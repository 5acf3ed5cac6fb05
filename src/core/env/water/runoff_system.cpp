/*
 * Runs rain down the column tops and turns the flow into erosion and cuts. Compute passes each
 * column's water to its lowest neighbour, UpdateErosion adds such flows to the per-column erosion
 * held in EnvState or lets it fade when dry, and Gullies spends that erosion by removing top
 * cells. The erosion map is the only link between flows and cuts here, so wear can build up over
 * several calls before a cell goes.
 */
#include "core/env/water/runoff_system.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/hazard_order.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::RunoffSystem {
namespace {

constexpr std::string_view GullyDetail = "gully";

// A top that may be cut, with the values it qualified by; Order settles ties between equally
// eroded tops.
struct Candidate {
    CellKey Top;
    int32_t Erosion = 0;
    int32_t Threshold = 0;
    uint64_t Order = 0;
};

bool Contains(const std::vector<std::string>& ids, MaterialId id) {
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& name) { return id == name; });
}

std::vector<Candidate> Candidates(EffectContext& ctx, const WeatherV3Rules& v3) {
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    const ColumnTopMap& tops = ctx.ColumnTopsNow();
    std::vector<Candidate> found;
    for (const auto& [column, erosion] : env.Erosion) {
        const auto top = tops.find(column);
        if (top == tops.end()) {
            continue;
        }
        const CellKey cell(EnvState::ColumnQ(column), EnvState::ColumnR(column), top->second);
        const int32_t threshold = Threshold(s, v3, cell);
        // A threshold of 0 marks ground that cannot be cut and must not pass as already reached.
        // The solid cell below is required so that a cut leaves ground in the column.
        if (threshold >= 1 && erosion >= threshold && s.Terrain.IsSolid(cell.Up(-1))) {
            found.push_back({cell, erosion, threshold, HazardOrder::Key(s.Seed, env.PhaseNo, cell)});
        }
    }
    // Most eroded first, since the cap in Gullies may stop before the end. The final comparison by
    // cell makes the order total, independent of how the erosion map is walked.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Erosion != b.Erosion) {
            return a.Erosion > b.Erosion;
        }
        if (a.Order != b.Order) {
            return a.Order < b.Order;
        }
        return a.Top.CompareTo(b.Top) < 0;
    });
    return found;
}

}  // namespace

std::vector<ColumnFlow> Compute(const BattleState& s, const ColumnTopMap* tops) {
    std::optional<ColumnTopMap> built;
    if (tops == nullptr) {
        built = ColumnTops::Build(s);
        tops = &*built;
    }
    std::map<int64_t, int32_t> inflow;
    std::vector<ColumnFlow> flows;
    flows.reserve(tops->size());
    // Water only runs to a strictly lower layer, so going from the highest column down means all
    // inflow has been added before a column is read. In another order, flows would be too small.
    for (const CellKey& top : ColumnTops::Ordered(*tops)) {
        const auto in = inflow.find(EnvState::ColumnKey(top.Q, top.R));
        const int32_t flow = (in != inflow.end() ? in->second : 0) + RainIntensity::Column(s, top.Q, top.R);
        int64_t downKey = 0;
        const int32_t down = Downstream(*tops, top, downKey);
        // The key is only set when a direction was found. The whole flow goes to one neighbour:
        // inflow 3 plus rain 2 passes on 5.
        if (down >= 0 && flow > 0) {
            inflow[downKey] += flow;
        }
        flows.push_back({top, flow, down});
    }
    return flows;
}

int32_t Downstream(const ColumnTopMap& tops, const CellKey& top, int64_t& downKey) {
    int32_t lowest = top.Layer;
    int32_t result = Sink;
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const int64_t key = EnvState::ColumnKey(top.Q + HexCoord::DirQ[d], top.R + HexCoord::DirR[d]);
        const auto next = tops.find(key);
        // One missing neighbour decides the result even if a lower one was already found. In that
        // case downKey has been written, so callers must look at the returned direction first.
        if (next == tops.end()) {
            return OverEdge;
        }
        if (next->second < lowest) {
            lowest = next->second;
            downKey = key;
            result = d;
        }
    }
    return result;
}

void UpdateErosion(EnvState& e, const WeatherV3Rules& v3, const std::vector<ColumnFlow>& flows, bool raining) {
    if (raining) {
        for (const ColumnFlow& flow : flows) {
            if (flow.Flow < v3.ErosionMinFlow) {
                continue;
            }
            int32_t& erosion = e.Erosion[EnvState::ColumnKey(flow.Top.Q, flow.Top.R)];
            // The sum is taken in 64 bits so that a large flow cannot overflow before the cap
            // applies.
            erosion = static_cast<int32_t>(std::min<int64_t>(v3.MaxErosion, int64_t{erosion} + flow.Flow));
        }
        return;
    }
    for (auto it = e.Erosion.begin(); it != e.Erosion.end();) {
        // An entry of 5 goes to 2, then 1, and is erased on the third dry call, so no zero entries
        // are left behind by the halving.
        if (it->second < 2) {
            it = e.Erosion.erase(it);
        } else {
            it->second /= 2;
            ++it;
        }
    }
}

int32_t Gullies(EffectContext& ctx, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return 0;
    }
    EnvState& env = *ctx.Env();
    const int32_t cap = EnvironmentRules::ByRadius(v3->MaxGullyCellsPerPhase, ctx.State.Bounds().Radius);
    int32_t cut = 0;
    // The list is complete before the first cut and holds one entry per column, so a column loses
    // at most one cell per call, however much erosion it has.
    for (const Candidate& candidate : Candidates(ctx, *v3)) {
        if (cut >= cap) {
            break;
        }
        const CellKey above = candidate.Top.Up(1);
        // Copied before the cut, because the stream has to be set again one cell lower after it is
        // removed from here.
        const std::optional<OverlayCell> overlay = env.Overlay.TryGet(above);
        // A refused removal keeps its erosion and does not count towards the cap.
        if (!ctx.RemoveCell(candidate.Top, tick, -1, GullyDetail)) {
            continue;
        }
        ++cut;
        const int64_t column = EnvState::ColumnKey(candidate.Top.Q, candidate.Top.R);
        // Only the threshold is spent: erosion 7 against a threshold of 5 leaves 2 towards the
        // next cell down.
        const int32_t left = candidate.Erosion - candidate.Threshold;
        if (left < 1) {
            env.Erosion.erase(column);
        } else {
            env.Erosion.insert_or_assign(column, left);
        }
        // The stream sinks into the gully it cut.
        if (overlay.has_value() && overlay->Kind == OverlayKind::Stream &&
            ctx.RemoveOverlayForced(above, tick, -1, GullyDetail)) {
            ctx.SetOverlay(candidate.Top, *overlay);
        }
    }
    return cut;
}

int32_t Threshold(const BattleState& s, const WeatherV3Rules& v3, const CellKey& top) {
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(top);
    if (!cell.has_value() || cell->ObjectId != 0 || cell->Durability < 0) {
        return 0;
    }
    // Loose is tested first, so a material named in both lists takes the loose threshold.
    if (Contains(v3.ErodibleLoose, cell->MaterialId)) {
        return v3.GullyErosionLoose;
    }
    if (Contains(v3.ErodibleSoft, cell->MaterialId)) {
        return v3.GullyErosionSoft;
    }
    return 0;
}

}  // namespace tarvik::RunoffSystem

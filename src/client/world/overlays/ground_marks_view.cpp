/*
 * Builds two overlay meshes of ground information from a battle state: mud with puddles, and a
 * pulsing one that holds slide and gully risks together with fire spread arrows. Init has to run
 * first, as it stores the terrain view that supplies the layout and creates the meshes. SnapTo
 * then redraws both through one shared builder, and the counters are reset on the way, so they
 * describe the latest build.
 */
#include "client/world/overlays/ground_marks_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "client/world/env/env_v3_view.h"
#include "client/world/fx/hex_mark_builder.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/effects/hex_wind.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"

namespace tarvik {

namespace {

constexpr float RiskPulse = 4.0f;

}  // namespace

GroundMarksView::GroundMarksView() : _builder(std::make_unique<HexMarkBuilder>()) {}
GroundMarksView::~GroundMarksView() = default;

void GroundMarksView::Init(TerrainView* terrain) {
    _terrain = terrain;
    // Later calls just replace the terrain view; this test keeps them from adding a second pair of
    // renderers.
    if (_mud == nullptr) {
        HexMarkBuilder::CreateRenderer(Object(), "Mud", _mud);
        MeshRenderer& risks = HexMarkBuilder::CreateRenderer(Object(), "Risks", _risk);
        PropertyBlock pulse;
        pulse.SetFloat("_Pulse", RiskPulse);
        risks.SetPropertyBlock(pulse);
    }
}

void GroundMarksView::SnapTo(const BattleState& s, const Ruleset* rules) {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    // BuildMud and BuildRisks dereference the meshes, the terrain view and its layout without
    // checks of their own, so they rely on this guard.
    if (_mud == nullptr || terrain == nullptr || !terrain->Layout().has_value()) {
        return;
    }
    BuildMud(s, rules);
    BuildRisks(s);
}

void GroundMarksView::BuildMud(const BattleState& s, const Ruleset* rules) {
    _builder->Clear();
    _mudCells = 0;
    const HexLayout& layout = *static_cast<TerrainView*>(_terrain.Get())->Layout();
    // Without rules or environment the cleared builder is still baked below, which removes mud
    // left from an earlier state.
    if (rules != nullptr && rules->Environment != nullptr && s.Env != nullptr) {
        const MapBounds& b = s.Bounds();
        float r = WorldSpace::HexRadius(layout);
        for (int q = -b.Radius; q <= b.Radius; ++q) {
            for (int rr = -b.Radius; rr <= b.Radius; ++rr) {
                if (!BoundsMath::ContainsColumn(b, q, rr)) {
                    continue;
                }
                int top = ForecastView::TopSolid(s.Terrain, b, q, rr);
                // Just the highest solid cell of a column is tested, so mud buried under other
                // ground gets no mark.
                if (top < b.MinLayer || !EnvQuery::IsMud(s, *rules, {q, rr, top})) {
                    continue;
                }
                glm::vec3 c = WorldSpace::TopFace(layout, {q, rr, top}) + glm::vec3(0.0f, 0.02f, 0.0f);
                _builder->Fill(c, 0.86f * r, MudTint);
                // Derived from the coordinates alone, so a cell keeps its puddle, or its lack of
                // one, across rebuilds. The unsigned casts make negative coordinates and
                // overflowing products wrap in a defined way.
                std::uint32_t hash =
                    (static_cast<std::uint32_t>(q) * 73856093u) ^ (static_cast<std::uint32_t>(rr) * 19349663u);
                // Needs bits 5 and 6 both clear. Cell (0, 0) hashes to 0 and gets a puddle at
                // angle 0; cell (1, 0) has the low byte 0x5D, where bit 6 is set, and gets none.
                if ((hash & 0x60u) == 0u) {
                    // The angle is the masked hash itself, taken as radians.
                    auto theta = static_cast<float>(hash & 0x9Fu);
                    glm::vec3 at = c + glm::vec3(0.3f * r * std::cos(theta), 0.01f, 0.3f * r * std::sin(theta));
                    _builder->Fill(at, 0.22f * r, Puddle);
                }
                ++_mudCells;
            }
        }
    }
    _builder->BuildInto(*_mud);
}

void GroundMarksView::BuildRisks(const BattleState& s) {
    _builder->Clear();
    _riskMarks = 0;
    _spreadArrows = 0;
    const HexLayout& layout = *static_cast<TerrainView*>(_terrain.Get())->Layout();
    // Once the battle has ended the builder stays empty, so the bake below wipes old risks and
    // arrows.
    if (s.Env != nullptr && !s.IsEnded()) {
        float r = WorldSpace::HexRadius(layout);
        const MapBounds& b = s.Bounds();
        for (const std::shared_ptr<ForecastItem>& item : s.Env->Pending) {
            if (item == nullptr || !item->Kind.has_value()) {
                continue;
            }
            bool slide = *item->Kind == "mudslideRisk";
            bool gully = *item->Kind == "gullyRisk";
            if (!slide && !gully) {
                continue;
            }
            int top = ForecastView::TopSolid(s.Terrain, b, item->Center.Q, item->Center.R);
            if (top < b.MinLayer) {
                continue;
            }
            glm::vec3 p =
                WorldSpace::TopFace(layout, {item->Center.Q, item->Center.R, top}) + glm::vec3(0.0f, 0.07f, 0.0f);
            if (slide) {
                _builder->Outline(p, 0.9f * r, 0.12f * r, SlideColor);
                ++_riskMarks;
                // For a slide, Value serves as the direction, in the role the wind sector has in
                // BuildSpread. Starting a quarter of the offset behind the centre with 0.85 of its
                // length, the arrow reaches 0.6 of the offset ahead.
                glm::vec3 o = EnvV3View::DirOffset(layout, item->Center, item->Value);
                _builder->Arrow(p - 0.25f * o + glm::vec3(0.0f, 0.01f, 0.0f), o, 0.85f * glm::length(o), 0.22f * r,
                                SlideColor);
            } else {
                _builder->DashedOutline(p, 0.92f * r, 0.16f * r, GullyColor);
                ++_riskMarks;
            }
        }
        // Adds to the same builder without clearing it, so it has to run before the bake for its
        // arrows to join the risk mesh.
        BuildSpread(s, layout, r);
    }
    _builder->BuildInto(*_risk);
}

void GroundMarksView::BuildSpread(const BattleState& s, const HexLayout& layout, float r) {
    int d = HexWind::Sector(s.WindX, s.WindZ);
    int m = std::max(std::abs(s.WindX), std::abs(s.WindZ));
    // Without a wind sector, wind strength or fire there are no arrows, and the count stays at the
    // 0 set by BuildRisks.
    if (d < 0 || m < 1 || s.Env->Fire.Count() == 0) {
        return;
    }
    // Scales arrow length with the larger wind component: 6 gives 0.825 of the offset, 12 or more
    // gives the full 1.1.
    float f = 0.55f + 0.55f * std::clamp(static_cast<float>(m) / 12.0f, 0.0f, 1.0f);
    int count = 0;
    // Sorted order makes the cap choose the same cells each time for the same state. Sheltered or
    // rained-on fires are skipped before counting, so they use up none of the cap.
    for (const CellKey& cell : s.Env->Fire.SortedKeys()) {
        if (count >= MaxSpreadArrows) {
            break;
        }
        if (!EnvQuery::IsExposed(s, cell) || RainIntensity::AtCell(s, cell) > 0) {
            continue;
        }
        glm::vec3 o = EnvV3View::DirOffset(layout, cell, d);
        // A fire in a non-solid cell burns on the layer below it, so the arrow is placed on that
        // layer's top face.
        CellKey support = s.Terrain.IsSolid(cell) ? cell : CellKey{cell.Q, cell.R, cell.Layer - 1};
        float length = glm::length(o);
        // A zero offset would otherwise divide by zero and put NaN into the mesh.
        glm::vec3 dir = length > 0.00001f ? o / length : glm::vec3(0.0f);
        glm::vec3 from = WorldSpace::TopFace(layout, support) + glm::vec3(0.0f, 0.09f, 0.0f) + 0.35f * r * dir;
        _builder->Arrow(from, o, f * length, 0.18f * r, SpreadColor);
        ++count;
    }
    _spreadArrows = count;
}

void GroundMarksView::OnDestroy() {
    _mud.reset();
    _risk.reset();
}

}  // namespace tarvik

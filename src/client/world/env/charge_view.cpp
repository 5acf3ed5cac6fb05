/*
 * Keeps a list of planted charges and turns it into one overlay mesh of badges. Edits to the list
 * just raise a dirty flag, and LateUpdate then rebuilds the whole mesh once, however many edits
 * the frame brought. A build needs both the layout from Init and the mesh set up in Awake; until
 * both exist the flag stays up and the build waits.
 */
#include "client/world/env/charge_view.h"

#include <algorithm>
#include <cmath>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/team_palette.h"
#include "client/world/scene/world_space.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"

namespace tarvik {

namespace {

constexpr float MarkPulse = 7.0f;
constexpr int RingSegments = 20;
// Just above the top face, so the badge never fights the ground for depth.
constexpr float Lift = 0.06f;

}  // namespace

ChargeView::ChargeView() : _builder(std::make_unique<HexMarkBuilder>()) {}

// Defined here because the header merely forward-declares HexMarkBuilder, and unique_ptr needs the
// complete type to delete it.
ChargeView::~ChargeView() = default;

void ChargeView::Awake() {
    MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(Object(), "ChargeMarks", _mesh);
    PropertyBlock block;
    block.SetFloat("_Pulse", MarkPulse);
    renderer.SetPropertyBlock(block);
}

void ChargeView::Init(const HexLayout& layout) {
    _layout = layout;
    Clear();
}

void ChargeView::Set(int id, const CellKey& host, int fuseLeft, int owner) {
    std::erase_if(_charges, [id](const Charge& c) { return c.Id == id; });
    _charges.push_back({.Id = id, .Host = host, .FuseLeft = fuseLeft, .Owner = owner});
    _dirty = true;
}

void ChargeView::Remove(int id) {
    // Walking from the back means an erase shifts just the entries already visited.
    for (size_t i = _charges.size(); i-- > 0;) {
        if (_charges[i].Id == id) {
            _charges.erase(_charges.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    _dirty = true;
}

void ChargeView::RemoveAt(const CellKey& host) {
    for (size_t i = _charges.size(); i-- > 0;) {
        if (_charges[i].Host == host) {
            _charges.erase(_charges.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    _dirty = true;
}

void ChargeView::Clear() {
    _charges.clear();
    _dirty = true;
}

void ChargeView::LateUpdate() {
    if (_dirty && _layout.has_value() && _mesh) {
        Build();
    }
}

void ChargeView::Build() {
    _dirty = false;
    _builder->Clear();
    float r = WorldSpace::HexRadius(*_layout);
    for (const Charge& charge : _charges) {
        bool timed = charge.FuseLeft >= 0;
        glm::vec3 p = WorldSpace::TopFace(*_layout, charge.Host) + glm::vec3(0.0f, Lift, 0.0f);
        _builder->Ring(p, 0.45f * r, 0.1f * r, RingSegments, timed ? TimedRing : ProximityRing);
        _builder->Fill(p, 0.2f * r, timed ? TimedCore : ProximityCore);
        _builder->Ring(p, 0.58f * r, 0.05f * r, RingSegments, TeamPalette::Seat(charge.Owner).ToColor32());
        // Values 0 and -1 both draw no pips; the colours alone tell a due fuse from a proximity
        // charge.
        if (charge.FuseLeft > 0) {
            int pips = std::min(charge.FuseLeft, MaxPips);
            for (int i = 0; i < pips; ++i) {
                // Pip 0 sits at 90 degrees, on +z, and the next ones step 60 degrees towards +x:
                // 30, then -30. Six close the circle, so a seventh would land on the first.
                float a = (90.0f - 60.0f * static_cast<float>(i)) * Math::Deg2Rad;
                glm::vec3 at = p + glm::vec3(0.75f * r * std::cos(a), 0.0f, 0.75f * r * std::sin(a));
                _builder->Fill(at, 0.09f * r, PipColor);
            }
        }
    }
    _builder->BuildInto(*_mesh);
}

void ChargeView::OnDestroy() {
    // The mesh is shared, so it is emptied for other holders before this view drops its reference.
    if (_mesh) {
        _mesh->Clear();
        _mesh.reset();
    }
}

}  // namespace tarvik

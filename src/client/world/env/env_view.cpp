/*
 * Mirrors the battle's overlays, fires, objects and hazards so that playback can show changes one
 * at a time without touching the battle state. Init builds the child views and ends in SnapTo,
 * which replaces the whole mirror; the edit methods then change single cells. Each edit either
 * raises a revision number that polling views compare with the last one they saw, or calls the
 * water view directly, and overlay edits can do both.
 */
#include "client/world/env/env_view.h"

#include <algorithm>
#include <limits>

#include "client/world/env/charge_view.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/fire_view.h"
#include "client/world/env/prop_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/water_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/hazard_state.h"
#include "core/battle/state/pending_charge.h"
#include "core/contracts/action_resolved.h"
#include "core/env/state/env_state.h"

namespace tarvik {

EnvView::EnvView() = default;

EnvView::~EnvView() = default;

// The cast holds because Init stores nothing but a WaterView in this reference; the other
// accessors rest on the same pairing.
WaterView* EnvView::Water() const {
    return static_cast<WaterView*>(_water.Get());
}
SeaView* EnvView::Sea() const {
    return static_cast<SeaView*>(_sea.Get());
}
PropView* EnvView::Props() const {
    return static_cast<PropView*>(_props.Get());
}
FireView* EnvView::Fires() const {
    return static_cast<FireView*>(_fires.Get());
}
ChargeView* EnvView::ChargeMarks() const {
    return static_cast<ChargeView*>(_charges.Get());
}
EnvV3View* EnvView::V3() const {
    return static_cast<EnvV3View*>(_v3.Get());
}
TerrainView* EnvView::Terrain() const {
    return static_cast<TerrainView*>(_terrain.Get());
}

int EnvView::SeaLevelOf(const BattleState& s) {
    return s.Env ? s.Env->SeaLevel : EnvState::NoSea;
}

void EnvView::Init(const BattleState& s, TerrainView& terrain, ParticleFx* fx, CameraRig* rig) {
    _terrain = &terrain;
    // All six children are created together, so a missing water view stands for a missing set.
    if (Water() == nullptr) {
        _water = &Child<WaterView>("Water");
        _sea = &Child<SeaView>("Sea");
        _props = &Child<PropView>("Props");
        _fires = &Child<FireView>("Fires");
        _charges = &Child<ChargeView>("Charges");
        _v3 = &Child<EnvV3View>("WeatherV3");
    }
    if (EnvV3View* v3 = V3()) {
        v3->Init(this, &terrain, fx, rig);
    }
    // The terrain view's own layout wins, so that markers line up with the drawn ground; the
    // state's layout serves while the terrain has none.
    const HexLayout& layout = terrain.Layout().has_value() ? *terrain.Layout() : s.Layout();
    if (SeaView* sea = Sea()) {
        sea->Init(layout, s.Bounds(), SeaLevelOf(s));
    }
    if (PropView* props = Props()) {
        props->Init(*this, terrain);
    }
    if (FireView* fires = Fires()) {
        fires->Init(*this, terrain, fx, rig);
    }
    if (ChargeView* charges = ChargeMarks()) {
        charges->Init(layout);
    }
    // The snap comes last because ChargeView::Init clears its markers; the other way round, the
    // charges just set would be lost.
    SnapTo(s, false);
}

void EnvView::SnapTo(const BattleState& s, bool animate) {
    _lastTurn = s.TurnNo;
    // Clones keep later cell edits out of the battle state. A state without an environment empties
    // the mirror, so nothing from the previous one lingers.
    if (s.Env) {
        _overlay = s.Env->Overlay.Clone();
        _fire = s.Env->Fire.Clone();
        _objects = s.Env->Objects.Clone();
    } else {
        _overlay = OverlayGrid();
        _fire = FireGrid();
        _objects = ObjectTable();
    }
    // Both counters rise even if the new data equals the old, which makes each polling view
    // rebuild after a snap.
    ++_overlayRevision;
    ++_fireRevision;
    _hazards.clear();
    for (const auto& hazard : s.Hazards) {
        if (hazard) {
            _hazards.push_back(hazard->Cell);
        }
    }
    if (ChargeView* charges = ChargeMarks()) {
        charges->Clear();
        for (const auto& c : s.Charges) {
            if (c) {
                charges->Set(c->Id, c->HostCell, FuseLeft(&s, c->FuseTurn), c->OwnerSeat);
            }
        }
    }
    TerrainView* terrain = Terrain();
    WaterView* water = Water();
    if (terrain != nullptr && water != nullptr && terrain->Layout().has_value()) {
        water->Init(_overlay, terrain->Grid(), *terrain->Layout());
    }
    if (SeaView* sea = Sea()) {
        sea->SetLevel(SeaLevelOf(s), animate);
    }
    if (EnvV3View* v3 = V3()) {
        v3->SnapTo(s);
    }
}

namespace {

// Whole turns from turn to fuseTurn, never below 0. In 64 bits: turns from a peer can lie anywhere in the int
// range, and the difference must neither wrap nor overflow.
int TurnsLeft(int turn, int fuseTurn) {
    // The proximity marker must be caught before the subtraction, whose result is clamped to 0 or
    // more and so could never give the -1 that ChargeView tests for.
    if (fuseTurn == PendingCharge::ProximityFuseTurn) {
        return -1;
    }
    // On turn 5 a fuse for turn 8 gives 3; on turn 9 the difference of -1 becomes 0, which reads
    // as due.
    long long left = static_cast<long long>(fuseTurn) - static_cast<long long>(turn);
    return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

}  // namespace

int EnvView::FuseLeft(const BattleState* s, int fuseTurn) {
    return TurnsLeft(s != nullptr ? s->TurnNo : 0, fuseTurn);
}

int EnvView::FuseLeftNow(int fuseTurn) const {
    return TurnsLeft(_lastTurn.value_or(0), fuseTurn);
}

void EnvView::SetOverlay(const CellKey& k, const OverlayCell& cell) {
    // Read before the write, since Set replaces the old kind. Water turning into something else
    // must still reach the water view, or its surface would stay drawn.
    bool wasWater = _overlay.IsWater(k);
    _overlay.Set(k, cell);
    ++_overlayRevision;
    bool isWater = cell.Kind == OverlayKind::Water;
    if (isWater || wasWater) {
        if (WaterView* water = Water()) {
            water->Mark(k, isWater);
        }
    }
}

void EnvView::RemoveOverlay(const CellKey& k) {
    bool wasWater = _overlay.IsWater(k);
    // Leaving here keeps the revision unchanged and also leaves any fire on the cell burning; a
    // surface fire without an overlay ends through ClearFire.
    if (!_overlay.Remove(k)) {
        return;
    }
    ++_overlayRevision;
    if (wasWater) {
        if (WaterView* water = Water()) {
            water->Mark(k, false);
        }
    }
    // A leaf or bush that goes takes its flames with it.
    if (_fire.Remove(k)) {
        ++_fireRevision;
    }
}

void EnvView::ApplyOverlayChanges(const ActionResolved* a, OverlayKind kind) {
    if (a == nullptr) {
        return;
    }
    for (const OverlayChange& ch : a->ChangedOverlays) {
        std::optional<std::string_view> name;
        if (ch.Kind.has_value()) {
            name = *ch.Kind;
        }
        OverlayKind newKind = OverlayKinds::Parse(name);
        // The old kind comes from the mirror, not from the change, so earlier entries in the list
        // already count.
        OverlayKind current = _overlay.KindAt(ch.Cell);
        // With kind set to water, bush to water and water to nothing both pass, while bush to
        // foliage is left for a call with one of those kinds.
        if (newKind != kind && current != kind) {
            continue;
        }
        if (ch.Kind.has_value()) {
            SetOverlay(ch.Cell, OverlayCell(newKind, ch.Hp, ch.ObjectId));
        } else {
            RemoveOverlay(ch.Cell);
        }
    }
}

void EnvView::SetFire(const CellKey& k, int burnLeft, FireKind kind, int owner) {
    // A burnLeft of 0 is stored as 1, so a fire is put out by removing its cell and not by setting
    // a low value.
    _fire.Set(k, FireCell(std::max(1, burnLeft), kind, owner));
    ++_fireRevision;
}

void EnvView::ClearFire(const CellKey& k) {
    if (_fire.Remove(k)) {
        ++_fireRevision;
    }
}

void EnvView::AddHazard(const CellKey& support) {
    // A cell is listed once here, yet the revision rises even for a repeat, which costs the fire
    // view one extra rebuild.
    if (std::find(_hazards.begin(), _hazards.end(), support) == _hazards.end()) {
        _hazards.push_back(support);
    }
    ++_fireRevision;
}

void EnvView::RemoveHazard(const CellKey& support) {
    auto at = std::find(_hazards.begin(), _hazards.end(), support);
    if (at != _hazards.end()) {
        _hazards.erase(at);
        ++_fireRevision;
    }
}

void EnvView::MoveHazard(const CellKey& from, const CellKey& to) {
    auto at = std::find(_hazards.begin(), _hazards.end(), from);
    // Overwriting in place keeps the hazard's position in the list, which HazardCells exposes as
    // its order.
    if (at != _hazards.end()) {
        *at = to;
    } else {
        _hazards.push_back(to);
    }
    ++_fireRevision;
}

void EnvView::TerrainChanged(const CellKey& k) {
    WaterView* water = Water();
    // The cell's own water state is passed back unchanged; the mark just makes the water view look
    // at the cell again. With no water in the mirror there is nothing to redo.
    if (water != nullptr && _overlay.WaterCount() > 0) {
        water->Mark(k, _overlay.IsWater(k));
    }
}

}  // namespace tarvik

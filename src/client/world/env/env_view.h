#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/terrain/fire_cell.h"
#include "core/terrain/fire_grid.h"
#include "core/terrain/object_table.h"
#include "core/terrain/overlay_cell.h"
#include "core/terrain/overlay_grid.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleState;
struct ActionResolved;
class TerrainView;
class ParticleFx;
class CameraRig;
class WaterView;
class SeaView;
class PropView;
class FireView;
class ChargeView;
class EnvV3View;

/// The battle scene's copy of the environment, on the world's child "Environment": clones of the overlay grid, the
/// fire grid and the object table, and the hazard cells, as they stood before the action being played back. The
/// event applier changes it cell by cell as it shows each event; SnapTo puts it back in step with a state. It owns
/// the ground-level environment views as children. Polling views watch the two revisions; the water view, the sea
/// and the charge marks are pushed. Main thread only.
class EnvView final : public Behaviour {
public:
    EnvView();
    ~EnvView() override;
    EnvView(const EnvView&) = delete;
    EnvView& operator=(const EnvView&) = delete;

    /// Mirrored overlay cells (water, foliage, bush, stream); empty before the first snap.
    [[nodiscard]] const OverlayGrid& Overlay() const { return _overlay; }
    /// Mirrored burning cells.
    [[nodiscard]] const FireGrid& Fire() const { return _fire; }
    /// Mirrored map objects (trees, boulders, bushes, rods).
    [[nodiscard]] const ObjectTable& Objects() const { return _objects; }
    /// Raised by every overlay edit and every snap; only grows.
    [[nodiscard]] int OverlayRevision() const { return _overlayRevision; }
    /// Raised by every fire edit, every hazard edit and every snap; only grows.
    [[nodiscard]] int FireRevision() const { return _fireRevision; }
    /// Support cells of the hazards in play: the state's hazard order, then the order added.
    [[nodiscard]] std::span<const CellKey> HazardCells() const { return _hazards; }

    /// The children; none before the first Init or once destroyed.
    [[nodiscard]] WaterView* Water() const;
    [[nodiscard]] SeaView* Sea() const;
    [[nodiscard]] PropView* Props() const;
    [[nodiscard]] FireView* Fires() const;
    [[nodiscard]] ChargeView* ChargeMarks() const;
    [[nodiscard]] EnvV3View* V3() const;
    /// The bound terrain view; none before Init.
    [[nodiscard]] TerrainView* Terrain() const;

    /// Binds the terrain view, makes the children on the first call, initialises them and snaps without
    /// animation. fx and rig may be absent (the flames then stay idle).
    void Init(const BattleState& s, TerrainView& terrain, ParticleFx* fx, CameraRig* rig);

    /// A new scene object of that name under the mirror's object, at its local origin, with one behaviour of type T.
    template <class T>
    T& Child(const std::string& name) {
        return Scene::Create(name, &Object()).template Add<T>();
    }

    /// Replaces every clone with the state's own data and pushes the water, sea, charges and weather.
    void SnapTo(const BattleState& s, bool animate);

    /// -1 for a proximity fuse; else whole turns left against s (turn 0 without a state), never below 0.
    [[nodiscard]] static int FuseLeft(const BattleState* s, int fuseTurn);
    /// FuseLeft against the last snapped state.
    [[nodiscard]] int FuseLeftNow(int fuseTurn) const;

    void SetOverlay(const CellKey& k, const OverlayCell& cell);
    /// Also puts out any fire on the cell. Nothing at all when the cell has no overlay.
    void RemoveOverlay(const CellKey& k);
    /// The action's overlay changes that concern one kind (as the old or the new kind of the cell), in list order.
    void ApplyOverlayChanges(const ActionResolved* a, OverlayKind kind);
    /// Stores at least 1 burn left.
    void SetFire(const CellKey& k, int burnLeft, FireKind kind, int owner);
    void ClearFire(const CellKey& k);
    void AddHazard(const CellKey& support);
    void RemoveHazard(const CellKey& support);
    /// Replaces the first entry of from in place, or appends to when from holds no hazard.
    void MoveHazard(const CellKey& from, const CellKey& to);
    /// A terrain cell appeared or vanished: water walls and caps around it may change.
    void TerrainChanged(const CellKey& k);

private:
    [[nodiscard]] static int SeaLevelOf(const BattleState& s);

    std::vector<CellKey> _hazards;
    Ref<Behaviour> _terrain;
    /// Turn number of the last snapped state; none before the first snap.
    std::optional<int> _lastTurn;
    OverlayGrid _overlay;
    FireGrid _fire;
    ObjectTable _objects;
    int _overlayRevision = 0;
    int _fireRevision = 0;
    // Held as behaviours so that this header needs no view header; the accessors cast.
    Ref<Behaviour> _water;
    Ref<Behaviour> _sea;
    Ref<Behaviour> _props;
    Ref<Behaviour> _fires;
    Ref<Behaviour> _charges;
    Ref<Behaviour> _v3;
};

}  // namespace tarvik

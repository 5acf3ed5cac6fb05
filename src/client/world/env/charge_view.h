#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/hex_layout.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class HexMarkBuilder;
class Mesh;

/// A badge on the top face of every planted charge's host cell: red for a timed fuse, amber for a proximity charge,
/// ringed in the owner's seat colour, with a pip per remaining fuse turn (at most six). One pulsing overlay mesh for
/// all of them, rebuilt late in the frame after a change.
class ChargeView final : public Behaviour {
public:
    struct Charge {
        int Id = 0;
        CellKey Host;
        /// Whole turns until the fuse fires; 0 when due; -1 for a proximity charge.
        int FuseLeft = 0;
        int Owner = 0;
    };

    static constexpr Color32 TimedRing{255, 50, 40, 230};
    static constexpr Color32 ProximityRing{255, 180, 40, 230};
    static constexpr Color32 TimedCore{255, 80, 60, 240};
    static constexpr Color32 ProximityCore{255, 210, 80, 240};
    static constexpr Color32 PipColor{255, 230, 90, 255};
    static constexpr int MaxPips = 6;

    ChargeView();
    ~ChargeView() override;

    /// Binds the layout and removes every marker.
    void Init(const HexLayout& layout);
    /// Replaces any marker with that id by a new one at the end.
    void Set(int id, const CellKey& host, int fuseLeft, int owner);
    void Remove(int id);
    void RemoveAt(const CellKey& host);
    void Clear();
    [[nodiscard]] std::span<const Charge> Charges() const { return _charges; }
    /// The mesh "ChargeMarks"; none once destroyed.
    [[nodiscard]] const std::shared_ptr<Mesh>& MarksMesh() const { return _mesh; }
    [[nodiscard]] bool Dirty() const { return _dirty; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();

    std::vector<Charge> _charges;
    std::unique_ptr<HexMarkBuilder> _builder;
    std::shared_ptr<Mesh> _mesh;
    std::optional<HexLayout> _layout;
    bool _dirty = false;
};

}  // namespace tarvik

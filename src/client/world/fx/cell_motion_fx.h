#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/app/event.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleWorld;
class HexLayout;
class Mesh;

/// Shows a terrain cell in motion (sliding or falling sand and dirt, a rolling boulder, dirt raining down, a cell
/// rising out of the ground, a falling tree) with a pooled stand-in object, and writes the real cell into the terrain
/// view only when the motion ends, so the terrain changes exactly when the stand-in disappears. A pool of 32; when
/// it is exhausted a change is written at once without animation. Runs on game time. On the scene object
/// "CellMotion" under the battle world.
class CellMotionFx final : public Behaviour {
public:
    enum class Mode { Fall = 0, Roll = 1, Grow = 2, Topple = 3 };

    static constexpr int PoolSize = 32;

    /// One pooled stand-in; busy exactly while its object is active.
    struct Proxy {
        Ref<SceneObject> T;
        Ref<MeshRenderer> R;
        Ref<SceneObject> Canopy;
        CellMotionFx::Mode Mode = Mode::Fall;
        /// Bottom-face centres of cells; both the pivot for Grow and Topple.
        glm::vec3 From{0.0f};
        glm::vec3 To{0.0f};
        /// Rotation axis of Roll and Topple.
        glm::vec3 Axis{1.0f, 0.0f, 0.0f};
        /// Start in game time; may lie ahead (a delayed start).
        double T0 = 0.0;
        /// Seconds, at least 0.05.
        float Duration = 0.05f;
        /// The cell written at the end (the base cell for a topple).
        CellKey Cell;
        std::optional<std::string> Material;
        int Durability = 0;
        int ObjectId = 0;
        bool Write = false;
        bool DirtRain = false;
    };

    CellMotionFx() = default;

    /// True while any proxy runs.
    [[nodiscard]] bool AnyActive() const { return _active > 0; }
    [[nodiscard]] int ActiveCount() const { return _active; }
    /// True while an active dirt-rain proxy is bound for exactly that cell.
    [[nodiscard]] bool IsFallingDirt(const CellKey& cell) const;
    [[nodiscard]] const std::array<Proxy, PoolSize>& Proxies() const { return _pool; }

    /// Raised with the target cell when a dirt-rain proxy lands, after the cell was written.
    Event<CellKey> DirtLanded;

    /// Remembers the owner: the layout, the terrain view and the particles.
    void Init(BattleWorld& world);

    /// Moves a cell from `from` to `to`: sliding or falling as a prism, or rolling as a boulder. The cell `to` is
    /// written at the end when a material is given. Seconds.
    void Move(const CellKey& from, const CellKey& to, std::optional<std::string_view> material, int durability,
              int objectId, bool roll, float duration, bool dirtRain);
    /// A prism rises out of the ground at `at` after `delay` seconds; the cell (object id 0) is written at the end.
    void Grow(const CellKey& at, std::optional<std::string_view> material, int durability, float delay, float duration);
    /// A tree standing on baseCell falls over toward the neighbouring column in hex direction dir (wrapped into
    /// 0..5); trunkLayers is its trunk height in layers. Nothing is written.
    void Topple(const CellKey& baseCell, int dir, int trunkLayers, float duration);
    /// Stops every proxy at once: hides them, writes nothing, raises nothing.
    void ClearAll();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Proxy* Take(const CellKey& cell, std::optional<std::string_view> material, int durability, int objectId);
    [[nodiscard]] static glm::vec3 Bottom(const HexLayout& layout, const CellKey& cell);
    void Shape(Proxy& proxy, const std::shared_ptr<Mesh>& mesh, std::optional<std::string_view> material,
               const HexLayout& layout, bool roll);
    void SetColor(Proxy& proxy, const Color& color);
    void Begin(Proxy& proxy, float duration);
    static void Step(Proxy& proxy, float k, float layerHeight);
    void Finish(Proxy& proxy);
    [[nodiscard]] const HexLayout& Layout() const;

    std::array<Proxy, PoolSize> _pool;
    PropertyBlock _block;
    Ref<Behaviour> _w;  // the BattleWorld
    std::shared_ptr<Mesh> _prism;
    int _active = 0;
};

}  // namespace tarvik

#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "core/maps/map_bounds.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleState;
class HexMarkBuilder;
class Mesh;
class ParticleFx;
class TerrainView;

/// The environment's local weather on screen, on the child "LocalWeather" of the second-generation weather root:
/// rain clouds, tornadoes, floods, dirt clouds, fog banks, smoke, quake and lightning zones over a disc of hexes.
/// Every item gets a dashed ring on the ground; a rain cloud a floating cloud that rains, a tornado a spinning funnel
/// with swirling dust and an arrow where it heads, a flood a water surface over its columns. Items are held by id;
/// moves glide, and rings and flood surfaces are rebuilt only while nothing glides.
class LocalWeatherView final : public Behaviour {
public:
    /// One local weather item. Shared, so that readers may keep one past its removal.
    class Item {
    public:
        int Id = 0;
        /// "cloud", "tornado", "flood", "dirtcloud", "fog", "smoke", "quake", "lightning"; others get the default.
        std::string Kind;
        CellKey Center;
        /// Covered hex radius, never below 0.
        int Radius = 0;
        /// Travel direction 0..5 for a tornado's arrow; -1 none.
        int Dir = -1;
        /// Current anchor of the visuals; glides toward Target.
        glm::vec3 Pos{0.0f};
        /// Anchor of the centre cell.
        glm::vec3 Target{0.0f};
        /// Phase of a tornado's dust swirl, radians.
        float Spin = 0.0f;
        /// "Tornado<id>", or none.
        Ref<SceneObject> Funnel;
        /// "RainCloud<id>", or none.
        Ref<SceneObject> Cloud;
    };

    /// Per-kind height of the visuals above the anchor and tint.
    struct KindLook {
        float Height = 0.4f;
        Color Tint{1.0f, 1.0f, 1.0f, 0.40f};
    };

    LocalWeatherView();
    ~LocalWeatherView() override;

    /// Stores the collaborators; the first time makes "LocalWeatherRings" and "FloodWater".
    void Init(TerrainView* terrain, ParticleFx* fx);
    /// In insertion order.
    [[nodiscard]] std::span<const std::shared_ptr<Item>> Items() const { return _items; }
    /// Reconciles the list with the state's local weather: jumps, no puffs.
    void SnapTo(const BattleState& s);
    /// Adds an item, replacing (with a puff) any item of the same id.
    void Add(int id, std::string_view kind, const CellKey& center, int radius, int dir, bool burst);
    /// Every item of that id gets a new centre and glides there.
    void Move(int id, const CellKey& to);
    /// Removes every item of that id, each with a puff.
    void End(int id);

    /// Hex radius in scene units; 0.5 without terrain or layout.
    [[nodiscard]] float Hex() const;
    /// Scene point of the first free layer above cell (at most 32 layers up); the origin without terrain.
    [[nodiscard]] glm::vec3 Anchor(const CellKey& cell) const;
    [[nodiscard]] static KindLook LookOf(std::string_view kind);
    [[nodiscard]] bool Dirty() const { return _dirty; }

    [[nodiscard]] const std::shared_ptr<tarvik::Mesh>& Rings() const { return _rings; }
    [[nodiscard]] const std::shared_ptr<tarvik::Mesh>& Flood() const { return _flood; }

    /// One frame: glides, rebuild when quiet and dirty, emission.
    void Advance(float dt);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void RemoveAt(std::size_t index, bool burst);
    void RebuildRings();
    void AddFloodSurface(const Item& item);
    void Emit(Item& item, int count);
    void Swirl(Item& item);
    void PlaceCloud(const Item& item);

    std::vector<std::shared_ptr<Item>> _items;
    std::unique_ptr<HexMarkBuilder> _builder;
    std::unique_ptr<HexMarkBuilder> _waterBuilder;
    std::shared_ptr<tarvik::Mesh> _rings;
    std::shared_ptr<tarvik::Mesh> _flood;
    std::shared_ptr<tarvik::Mesh> _funnel;
    std::shared_ptr<tarvik::Mesh> _cloud;
    // Held as behaviours so that this header needs no view header.
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _fx;
    MapBounds _bounds;
    bool _hasBounds = false;
    int _terrainRevision = -1;
    bool _dirty = false;
    float _carry = 0.0f;
};

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleWorld;

/// Two ground circles drawn as line loops: the sight circle round the viewing tank and the area ring of an area
/// weapon being aimed, with an optional arrow from the ring's centre. On the world's child "StatusRings"; each
/// ring stays as last shown until hidden.
class StatusRings final : public Behaviour {
public:
    /// Segments of a circle: 49 points, the last repeating the first.
    static constexpr int Segments = 48;

    /// The rings of that world, made on first use.
    static StatusRings& For(BattleWorld& world);

    /// A new disabled world-space line of one colour on a child of that name.
    LineRenderer* Line(const std::string& name, Color c, float width, int points);
    void ShowSight(glm::vec3 center, float radius);
    void HideSight();
    /// A zero arrow (squared length below 0.0001) shows no arrow.
    void ShowArea(glm::vec3 center, float radius, glm::vec3 arrow);
    void HideArea();
    /// Lays the 49 points of a circle 0.08 above the centre and shows the line; nothing without one.
    static void Circle(LineRenderer* l, glm::vec3 center, float radius);

    /// Centre of the area ring last shown.
    glm::vec3 AreaCenter{0.0f};
    /// The cell the caller anchored the area ring to; kept here for readers.
    std::optional<CellKey> AreaAnchor;

    [[nodiscard]] LineRenderer* Sight() const { return _sight.Get(); }
    [[nodiscard]] LineRenderer* Area() const { return _area.Get(); }
    [[nodiscard]] LineRenderer* Arrow() const { return _arrow.Get(); }

protected:
    void Awake() override;

private:
    Ref<LineRenderer> _sight;
    Ref<LineRenderer> _area;
    Ref<LineRenderer> _arrow;
};

}  // namespace tarvik

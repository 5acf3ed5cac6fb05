#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "host/render/renderers/line_renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

/// Short-lived lines between two scene points: flickering lightning bolts, straight beams, dark ground cracks and
/// flat crackling arcs. A fixed pool of line renderers on the scene object "Lines" (children "Line0" to "Line23"),
/// handed out in strict rotation: the 25th request within a line's life cuts the oldest short. A line's colour
/// and fade reach its renderer as "_Color" in its property block. Main thread only.
class LineFx final : public Behaviour {
public:
    static constexpr int PoolSize = 24;
    static constexpr int MaxPoints = 20;

    /// One pooled line.
    struct Line {
        Ref<LineRenderer> R;
        /// The current shape; only the first Count are used.
        std::array<glm::vec3, MaxPoints> Points{};
        glm::vec3 From{0.0f};
        glm::vec3 To{0.0f};
        /// Points in use, 2..20.
        int Count = 2;
        /// Seconds left.
        float Life = 0.0f;
        float MaxLife = 0.0f;
        /// Largest sideways displacement of a point (at the middle), scene units.
        float Jag = 0.0f;
        float Width = 0.0f;
        /// Seconds until a flickering line is reshaped.
        float NextJag = 0.0f;
        tarvik::Color Color;
        /// Reshaped every 0.05 s, with jittering brightness.
        bool Flicker = false;
        /// Displaced only sideways, never along the lift direction.
        bool Flat = false;
    };

    /// A flickering bolt of 12 points that jags up to jag scene units at its middle.
    void Bolt(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life, float jag);
    /// A steady straight line of two points.
    void Beam(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life);
    /// A steady dark crack of 8 points wandering along the ground by 0.12 of its length. Life comes before width.
    void Crack(glm::vec3 from, glm::vec3 to, float life, float width);
    /// A flat flickering arc of 9 points wandering by 0.14 of its length.
    void Arc(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life);
    /// Hides every line at once; the rotation goes on from where it was.
    void ClearAll();

    [[nodiscard]] const std::array<Line, PoolSize>& Lines() const { return _lines; }
    /// Index of the line the next request takes.
    [[nodiscard]] int Next() const { return _next; }

protected:
    void Awake() override;
    void Update() override;

private:
    Line& Take();
    void Launch(Line& line, const Color& color, float width, float life, int points);
    void Shape(Line& line);
    void Tint(Line& line, float k);

    std::array<Line, PoolSize> _lines;
    int _next = 0;
    // Tints go through one reused block, so a fading line allocates nothing.
    PropertyBlock _block;
};

}  // namespace tarvik

#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/hex/vec3.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleState;
class Camera;
class LineRenderer;
class SceneObject;
class TerrainGrid;
struct Ruleset;

/// Dashed cyan marks over the stretches of the aim line that pass through tornado wind zones, at most two runs,
/// each starting with a small spiral that faces the camera. On the aim preview's child "AimWind".
class AimWindOverlay final : public Behaviour {
public:
    static constexpr int MaxRuns = 2;
    static constexpr int MaxRunPoints = 64;
    static constexpr int SwirlPoints = 22;
    static constexpr Color WindColor{0.42f, 0.93f, 1.0f, 1.0f};

    /// Makes the child "AimWind" under parent with its run and spiral lines, all hidden.
    static AimWindOverlay& Create(SceneObject& parent);

    /// Finds, per segment of the preview (core points), where it enters and leaves tornado columns. terrain none
    /// takes the state's.
    void Recompute(const BattleState& state, const Ruleset* rules, const TerrainGrid* terrain,
                   std::span<const Vec3> points);
    /// Joins the zone stretches of the shown line into at most two runs and draws them; width is the aim line's.
    void Draw(std::span<const glm::vec3> shown, std::span<const glm::vec3> preview, const Camera* camera, float width);
    /// Hides both runs and both spirals.
    void Hide();

    /// Per preview segment: the fraction where it enters and leaves a zone, -1 when it touches none.
    [[nodiscard]] const std::vector<float>& Enter() const { return _enter; }
    [[nodiscard]] const std::vector<float>& Exit() const { return _exit; }
    [[nodiscard]] LineRenderer* Run(int i) const;
    [[nodiscard]] LineRenderer* Swirl(int i) const;

protected:
    void Awake() override;

private:
    LineRenderer& Line(const std::string& name, int order);
    void Flush(int run, int n, const Camera* camera, float width);
    void Swirl(LineRenderer& line, glm::vec3 center, const Camera* camera, float width);

    std::array<Ref<LineRenderer>, MaxRuns> _runs;
    std::array<Ref<LineRenderer>, MaxRuns> _swirls;
    std::array<glm::vec3, MaxRunPoints> _buffer{};
    std::array<glm::vec3, SwirlPoints> _swirlBuffer{};
    std::vector<float> _enter;
    std::vector<float> _exit;
    PropertyBlock _block;
    float _hex = 1.0f;
};

}  // namespace tarvik

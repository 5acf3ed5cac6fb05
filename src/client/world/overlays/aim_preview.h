#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "client/world/overlays/aim_wind_overlay.h"
#include "core/hex/cell_key.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class AimWindOverlay;
class BattleState;
class Camera;
class LineRenderer;
class TerrainGrid;
struct Ruleset;

/// The predicted shell path of the aiming seat, as much of it as the seat may see: a bright line over a dark
/// outline, cut on screen to at most 70 % of the whole flight's projected length, with the tornado stretches
/// marked by the wind overlay. The path is simulated again only when an input changes; camera motion only re-cuts
/// it. On the battle world's child "AimPreview".
class AimPreview final : public Behaviour {
public:
    AimPreview();
    ~AimPreview() override;
    AimPreview(const AimPreview&) = delete;
    AimPreview& operator=(const AimPreview&) = delete;

    /// Shows the preview of a seat's aim (yaw and pitch in tenths of degrees, power as the command carries them)
    /// over the displayed terrain (none: the state's), projected for the camera. Called every frame while the seat
    /// aims; hides the preview when the seat has no alive tank. The state and rules are held for the cache, so that
    /// a new state at a freed one's address is never taken for the old.
    void Show(const std::shared_ptr<const BattleState>& state, const std::shared_ptr<const Ruleset>& rules,
              const TerrainGrid* displayed, int32_t seat, std::string_view weapon, int32_t yaw10, int32_t pitch10,
              int32_t power, const Camera* camera);
    /// Hides the line, the outline and the wind marks, clears EndPoint and forgets the cached path, so that the
    /// next Show draws everything again.
    void Hide();

    /// The last point of the visible line; none while nothing is shown. Read by the scenario runner.
    std::optional<glm::vec3> EndPoint;

    /// What the seat may see of the path, every sample of the simulated flight, and what the line draws (scene
    /// points).
    [[nodiscard]] const std::vector<glm::vec3>& Preview() const { return _preview; }
    [[nodiscard]] const std::vector<glm::vec3>& Full() const { return _full; }
    [[nodiscard]] const std::vector<glm::vec3>& Shown() const { return _shown; }
    [[nodiscard]] LineRenderer* Line() const;
    [[nodiscard]] LineRenderer* Outline() const;
    [[nodiscard]] AimWindOverlay* Wind() const;
    /// Trajectory simulations run so far.
    [[nodiscard]] int Rebuilds() const { return _rebuilds; }

protected:
    void Awake() override;

private:
    void SetVisible(bool on);
    [[nodiscard]] bool CameraChanged(const Camera* camera) const;
    void UpdateLine(const Camera* camera);
    [[nodiscard]] bool ProjectedBudget(const Camera* camera, float& budget) const;
    [[nodiscard]] float ScreenWidth(const Camera* camera) const;

    Ref<LineRenderer> _line;
    Ref<LineRenderer> _outline;
    Ref<AimWindOverlay> _wind;

    std::shared_ptr<const BattleState> _state;
    std::shared_ptr<const Ruleset> _rules;
    /// The displayed grid by serial, which no other grid ever takes; none without one.
    std::optional<uint64_t> _terrain;
    int64_t _version = 0;
    int _revision = -1;
    int32_t _seat = -1;
    int32_t _yaw = 0;
    int32_t _pitch = 0;
    int32_t _power = 0;
    int32_t _limit = 0;
    int32_t _windX = 0;
    int32_t _windZ = 0;
    std::string _weapon;
    CellKey _support;

    std::vector<glm::vec3> _preview;
    std::vector<glm::vec3> _full;
    std::vector<glm::vec3> _shown;

    Ref<const Camera> _camera;
    bool _hasCamera = false;
    glm::mat4 _view{1.0f};
    glm::mat4 _projection{1.0f};
    glm::vec4 _pixelRect{0.0f};

    std::optional<glm::vec3> _cachedEnd;
    int _rebuilds = 0;
};

}  // namespace tarvik

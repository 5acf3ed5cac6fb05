#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/shading/property_id.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class Camera;
class CameraRig;
class TankView;
class TerrainView;

/// Opens up to ten see-through windows each frame in the terrain in front of the tanks nearest the camera's focus
/// (and of a shell the camera follows), and publishes them to the terrain shaders through "_TarvikSeeTargets",
/// "_TarvikSeeShapes", "_TarvikSeeParams" and "_TarvikFadeEnabled". Each tank's window fades in as the tank comes
/// on screen, and every tank view is told which window is its own. How strong, how large and for how many tanks
/// comes from the effects quality. On the battle world's own object; only the last initialised fader works.
class OcclusionFader final : public Behaviour {
public:
    /// After the camera rig and the camera punch have placed the camera.
    static constexpr int ExecutionOrder = 100;
    static constexpr int MaxTargets = 10;
    static constexpr int MaxTanks = 8;
    /// Window strength per second of unscaled time.
    static constexpr float FadeSpeed = 6.0f;
    /// Share of the window, from its centre, that is faded fully.
    static constexpr float FullFadeShare = 0.83f;
    static constexpr float EdgePixels = 4.0f;
    static constexpr float MinWindowPixels = 8.0f;

    OcclusionFader();
    ~OcclusionFader() override;
    OcclusionFader(const OcclusionFader&) = delete;
    OcclusionFader& operator=(const OcclusionFader&) = delete;

    /// Starts on a battle and takes the globals over. The tank list (index = seat) is held, not copied: it is the
    /// world's live pool and must outlive this fader.
    void Init(TerrainView* terrain, CameraRig* rig, const std::vector<TankView*>* tanks);

    /// The seat's window strength, 0..1; 0 outside 0..7.
    [[nodiscard]] float Strength(int seat) const;
    /// The seat's window this frame: its centre, half-width and half-height (scene units); zeros and false without.
    bool Window(int seat, glm::vec3& point, float& horizontal, float& vertical) const;
    /// Windows in use after the last frame.
    [[nodiscard]] int ActiveTargets() const { return _activeTargets; }

    /// The fader that owns the globals now; none when none does.
    [[nodiscard]] static OcclusionFader* Owner();

    /// "_TarvikSeeTargets", "_TarvikSeeShapes", "_TarvikSeeParams" and "_TarvikFadeEnabled", looked up once.
    [[nodiscard]] static PropertyId TargetsId();
    [[nodiscard]] static PropertyId ShapesId();
    [[nodiscard]] static PropertyId ParamsId();
    [[nodiscard]] static PropertyId FadeEnabledId();

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    using Windows = std::array<glm::vec4, MaxTargets>;

    int CollectTanks();
    void TankWindow(const TankView& tank, glm::vec3 c, glm::vec3 cameraPos, float& horizontal, float& vertical) const;
    int AddPoint(int count, glm::vec3 p, float hex, float scale, glm::vec3 cameraPos);
    [[nodiscard]] bool OnScreen(glm::vec3 p) const;
    void UpdateTankWindows(float mask);
    void Upload();
    [[nodiscard]] static bool Changed(const Windows& now, const Windows& uploaded);
    [[nodiscard]] TankView* TankAt(int seat) const;

    Windows _targets{};
    Windows _shapes{};
    Windows _uploaded{};
    Windows _uploadedShapes{};
    std::array<float, MaxTanks> _strength{};
    std::array<float, MaxTanks> _score{};
    std::array<int, MaxTanks> _order{};
    std::array<int, MaxTanks> _slot{};
    glm::vec4 _params{0.0f};
    glm::vec4 _uploadedParams{-1.0f, 0.0f, 0.0f, 0.0f};
    // Held as behaviours so that this header needs neither view header.
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _rig;
    Ref<Behaviour> _camera;
    const std::vector<TankView*>* _tanks = nullptr;
    int _activeTargets = 0;
};

}  // namespace tarvik

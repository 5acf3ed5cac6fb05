/*
 * Compares pixels by colour and finds the tank's place in a frame, without keeping state between
 * calls.
 */
#include "client/scenarios/occlusion_probe.h"

#include <algorithm>
#include <cstdlib>

#include "client/world/terrain/tank_view.h"
#include "host/render/cameras/camera.h"

namespace tarvik::OcclusionProbe {

// Surplus pixels of the longer frame are ignored, so an empty frame gives 0.
int ExactlyDifferent(std::span<const Color32> a, std::span<const Color32> b) {
    const size_t n = std::min(a.size(), b.size());
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i])) {
            ++count;
        }
    }
    return count;
}

int ChannelSum(Color32 pixel) {
    return static_cast<int>(pixel.R) + static_cast<int>(pixel.G) + static_cast<int>(pixel.B);
}

// (10, 20, 30) against (14, 15, 33) gives 4 + 5 + 3 = 12, exactly ChangeTolerance.
int ChannelDifference(Color32 a, Color32 b) {
    return std::abs(static_cast<int>(a.R) - static_cast<int>(b.R)) +
           std::abs(static_cast<int>(a.G) - static_cast<int>(b.G)) +
           std::abs(static_cast<int>(a.B) - static_cast<int>(b.B));
}

// Viewport (0.5, 0.25) in an 800 x 600 frame becomes (400, 150); the result is not clamped to the
// frame.
glm::vec2 CentrePixels(const Camera& camera, const TankView& tank, int width, int height) {
    const glm::vec3 v = camera.WorldToViewportPoint(tank.Center());
    return {v.x * static_cast<float>(width), v.y * static_cast<float>(height)};
}

}  // namespace tarvik::OcclusionProbe

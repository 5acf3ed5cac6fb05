#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include <glm/vec2.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class Camera;
class TankView;

/// Pixel measures that the see-through checks take of probe frames (rows from the bottom), and the size of their
/// fixture walls.
namespace OcclusionProbe {

/// Red, green and blue may differ by this much in sum before a pixel counts as changed.
inline constexpr int ChangeTolerance = 12;
/// Rock layers that a fixture wall rises above the tank's support.
inline constexpr int WallLayers = 6;
/// Beyond this many tank radii from its centre a pixel lies far from the tank; far scenery may show this many
/// changed pixels from noise alone.
inline constexpr float FarRadii = 1.5f;
inline constexpr int MaxFarChanges = 20;
/// The pixels that a tank makes are counted within this many of its radii round its centre.
inline constexpr float VisibleRadii = 1.3f;
/// The fader and the rig have settled this long after a tank was lifted or the view refocused.
inline constexpr float SettleSeconds = 0.8f;
/// A see-through window at least this strong counts as open.
inline constexpr float OpenWindow = 0.8f;

/// Pixel positions whose values differ in any channel, over the shorter frame.
[[nodiscard]] int ExactlyDifferent(std::span<const Color32> a, std::span<const Color32> b);
/// Red plus green plus blue, 0 to 765.
[[nodiscard]] int ChannelSum(Color32 pixel);
/// The absolute differences of red, green and blue, summed.
[[nodiscard]] int ChannelDifference(Color32 a, Color32 b);
/// The tank centre's viewport point in pixels of a width x height frame.
[[nodiscard]] glm::vec2 CentrePixels(const Camera& camera, const TankView& tank, int width, int height);

/// Calls visit(index, distance from the centre, x, y) for every pixel of a width x height frame.
template <class Visit>
void EachPixel(glm::vec2 centre, int width, int height, Visit visit) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) - centre.x;
            const float dy = static_cast<float>(y) - centre.y;
            visit(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x),
                  std::sqrt(dx * dx + dy * dy), x, y);
        }
    }
}

}  // namespace OcclusionProbe
}  // namespace tarvik

#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class GpuTexture;

/// The wind row of the top bar: a gust icon, a dark badge with an arrow turned to the wind relative to the camera,
/// and the strength as the viewing seat may see it (rounded under fog; "?" and the hidden-wind line for a blind or
/// jammed viewer). Virtual units. Main thread only, inside the GUI pass.
class WindIndicator {
public:
    WindIndicator() = delete;

    static constexpr Color GustColor{0.52f, 0.86f, 1.0f, 1.0f};
    static constexpr Color MutedColor{0.55f, 0.65f, 0.7f, 0.8f};
    static constexpr Color BadgeColor{0.08f, 0.2f, 0.27f, 0.95f};
    /// The side of the line images, texels.
    static constexpr int ImageSize = 64;

    /// A line segment (x1, y1, x2, y2) in texels, origin at the image's lower-left, y up.
    using Segment = glm::vec4;

    /// The wind the viewer may see; false when there is no state or the viewer's wind reading is hidden.
    static bool TryShownWind(const BattleController* controller, glm::vec2& wind, bool& approximate);
    /// The wind turned into the camera's frame (y up the screen, x right), normalised; zero for no wind.
    [[nodiscard]] static glm::vec2 RelativeDirection(glm::vec2 wind, float cameraYaw);
    static void Draw(const BattleController& controller, float x, float y, float width);

    /// The strength line, rebuilt when an argument or the language changed.
    [[nodiscard]] static const std::string& Label(int magnitude, bool approximate);
    /// A white image of anti-aliased lines.
    [[nodiscard]] static std::shared_ptr<GpuTexture> MakeTexture(std::string_view name,
                                                                 std::span<const Segment> segments, float lineWidth);
    /// The alpha of one texel (column i, row j) of such an image, 0..255.
    [[nodiscard]] static int LineAlpha(int i, int j, std::span<const Segment> segments, float lineWidth);
    [[nodiscard]] static std::span<const Segment> GustLines();
    [[nodiscard]] static std::span<const Segment> ArrowLines();
};

}  // namespace tarvik

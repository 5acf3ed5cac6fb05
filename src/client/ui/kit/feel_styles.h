#pragma once

#include <memory>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GpuTexture;

/// The shared toolbox of the feel overlays (banners, the kill feed, speech bubbles, damage numbers, award cards):
/// their text styles, following the skin; a soft vignette for the screen edges; a drop-shadow label; and the alpha
/// steps they all use, so faded colours take few distinct values. Main thread only, inside the GUI pass.
class FeelStyles {
public:
    FeelStyles() = delete;

    using StylePtr = std::shared_ptr<const GuiStyle>;

    static constexpr int PopperMin = 18;
    static constexpr int PopperCount = 27;
    static constexpr int VignetteSize = 64;

    /// Builds the styles when missing or when the skin was rebuilt.
    static void Ensure();
    static const StylePtr& Banner();
    static const StylePtr& BannerSub();
    static const StylePtr& Feed();
    static const StylePtr& Bubble();
    static const StylePtr& CardTitle();
    static const StylePtr& CardName();
    static const StylePtr& CardLine();
    static const StylePtr& Marker();
    static const StylePtr& Ribbon();
    /// The damage-number style of a font size, 18..44 (clamped).
    static const StylePtr& Popper(int size);

    /// Black, transparent inside the middle, darkening toward the corners.
    [[nodiscard]] static const std::shared_ptr<GpuTexture>& Vignette();
    /// The vignette's alpha of the texel in row i, column j, 0..255.
    [[nodiscard]] static int VignetteAlpha(int i, int j);

    /// In eighths, halves to even.
    [[nodiscard]] static float Alpha(float a);
    /// In quarters, halves to even.
    [[nodiscard]] static float TextAlpha(float a);
    /// Each of x, y, width and height rounded half to even.
    [[nodiscard]] static Rect Snap(const Rect& r);
    /// The shadow's offset in pixels at a UI scale.
    [[nodiscard]] static int ShadowOffset(float scale);
    /// A label with one drop shadow below right (rect in GUI pixels).
    static void ShadowLabel(const Rect& rect, std::string_view text, const GuiStyle& style, Color colour);
};

}  // namespace tarvik

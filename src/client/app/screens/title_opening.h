#pragma once

#include <memory>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GpuTexture;

/// The painted scene behind the title menu: the stormy landscape, darkened toward the menu and the bottom, with
/// drifting rain, lightning, a fire glow and rising embers when motion is allowed, and the word-mark on top.
/// Sizes named width and height are virtual units; the landscape is painted in screen pixels. Main thread only.
class TitleOpening {
public:
    /// The dark blue of the backdrop and of every darkening.
    static constexpr Color Ink{0.018f, 0.051f, 0.119f, 1.0f};
    /// The landscape picture's width over its height.
    static constexpr float ArtAspect = 1.776833f;
    /// The resource of the landscape picture.
    static constexpr const char* ArtResource = "Art/tarvik-storm-concept";

    /// Camera shake is allowed and the feel intensity is above zero.
    [[nodiscard]] static bool Motion();
    /// Overrides `Motion` (tests and pictures); none follows the settings.
    static void SetMotionForTests(int motion);

    /// On repaint: the settled landscape and the word-mark at the title layout's logo rect.
    void Draw(float width, float height);
    /// Paints the scene; settle and menu run from 0 (start of the intro) to 1 (settled).
    static void Landscape(float width, float height, float settle, float menu);
    /// The word-mark, its shadow and, with `tagline`, the tagline under it; logo in virtual units.
    static void Brand(const Rect& logo, float opacity, bool tagline);
    /// A texture over a screen rect, tinted.
    static void Paint(const Rect& r, const GpuTexture& texture, Color colour);
    /// The glow as a square of side size x scene height, centred at a fraction (x, y) of the scene rect.
    static void Flare(const Rect& scene, float x, float y, float size, Color colour);

    /// The landscape picture, loaded once; none when the resource is absent.
    [[nodiscard]] static const std::shared_ptr<GpuTexture>& Art();
    /// Forgets the picture and the override (tests).
    static void ResetForTests();
};

}  // namespace tarvik

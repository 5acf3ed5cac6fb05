#pragma once

#include <span>

#include "host/gui/rect.h"

namespace tarvik {

class Camera;
class DamagePopper;

/// Draws the damage popper's running numbers over the tanks (with a short punch after each hit and their
/// subtitles) and its free-floating labels, rising as they age. Nothing rises into the top HUD band. Repaint pass;
/// virtual units (UiSkin).
class PopperView {
public:
    PopperView() = delete;

    static void Draw(const DamagePopper& popper, const Camera& camera);
    /// As Draw; a number with its subtitle, or a label, that would meet one of `keepClear` (the callout banner and
    /// the speech bubbles, virtual units) moves down below it. Empty rectangles keep nothing clear.
    static void Draw(const DamagePopper& popper, const Camera& camera, std::span<const Rect> keepClear);
};

}  // namespace tarvik

#pragma once

namespace tarvik {

class Camera;
class DamagePopper;

/// Draws the damage popper's running numbers over the tanks (with a short punch after each hit and their
/// subtitles) and its free-floating labels, rising as they age. Repaint pass; virtual units (UiSkin).
class PopperView {
public:
    PopperView() = delete;

    static void Draw(const DamagePopper& popper, const Camera& camera);
};

}  // namespace tarvik

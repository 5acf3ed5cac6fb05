#pragma once

#include <glm/vec2.hpp>

#include "client/world/fx/damage_popper.h"
#include "host/gui/rect.h"

namespace tarvik {

class Camera;

/// Draws the damage popper's running numbers over the tanks (with a short punch after each hit and their
/// subtitles) and its free-floating labels, rising as they age, each moved by its shift in the frame's label plan.
/// Repaint pass; virtual units (UiSkin).
class PopperView {
public:
    PopperView() = delete;

    /// A number's own place this frame, before it steps off other labels.
    struct StackPlace {
        /// The projected anchor.
        glm::vec2 G{0.0f};
        /// The number's centre: 112 above the anchor, never above 96.
        float Y = 0.0f;
        float StepH = 0.0f;
        float BoxH = 0.0f;
        int Size = 0;
        bool Number = false;
        float Alpha = 0.0f;
    };

    /// The lowest y a number's centre or a label's top takes of itself.
    static constexpr float TopLimit = 96.0f;

    static void Draw(const DamagePopper& popper, const Camera& camera);

    /// Where a live stack goes at unscaled time `now`; false for one that is not live or does not project.
    static bool PlaceStack(const DamagePopper::Stack& stack, const Camera& camera, float now, StackPlace& place);
    /// What the stack's ink covers at its place: from the subtitle's top (or the number's) to the number's bottom,
    /// as wide as the wider of the two.
    [[nodiscard]] static Rect StackInk(const DamagePopper::Stack& stack, const StackPlace& place);
    /// A live label's row at unscaled time `now`; false for one that is not live or does not project.
    static bool PlaceLabel(const DamagePopper::Label& label, const Camera& camera, float now, Rect& row);
    /// The label's ink, centred in its row.
    [[nodiscard]] static Rect LabelInk(const DamagePopper::Label& label, const Rect& row);
};

}  // namespace tarvik

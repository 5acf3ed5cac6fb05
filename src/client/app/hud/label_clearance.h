#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/gui/rect.h"

namespace tarvik {

/// Keeps a world-anchored label (a floating text, a speech bubble, a damage number, a mark's caption) off what is
/// already on the screen, such as the tanks, their name tags, the callout banner and the HUD panels. Virtual units;
/// pure.
namespace LabelClearance {

/// Where a label may go: its box stays within these edges.
struct Area {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
};

/// Strict overlap: boxes that only touch do not meet, and an empty box meets nothing.
[[nodiscard]] bool Meets(const Rect& a, const Rect& b);

/// Where `want` goes so that it meets none of `keepOff`, `gap` off each box it steps around. It climbs over what it
/// meets while its top stays at the area's top or lower. Where that fails it takes the nearest free place on the way
/// down: at each height where stepping down under what it meets stops, sideways to the left or right of what it
/// meets there, or the free height where the way down ends. It stays inside the area on the side it moves to; where
/// no place is free it stays at `want`.
[[nodiscard]] Rect KeepClear(const Rect& want, std::span<const Rect> keepOff, const Area& area, float gap);

/// Where a label that names what lies under `anchorX` goes: `want` where it meets nothing, else the free place
/// nearest to `want` whose box still reaches to within `slack` of `anchorX` sideways and whose top lies at most `reach`
/// above or below `want`'s, inside the area and `gap` off each box it steps around. It looks at `want`'s own height and
/// the heights just above and just below each box nearby, and at each of them at `want`'s own x and just left and right
/// of each box there. A step down counts half as much again as a step up, so that a label rather stands over what it
/// names. None when no such place is free. `nearby` is scratch room, kept to spare allocations.
[[nodiscard]] std::optional<Rect> KeepOver(const Rect& want, std::span<const Rect> keepOff, const Area& area, float gap,
                                           float anchorX, float slack, float reach, std::vector<Rect>& nearby);

/// One label of a placing pass: its own place, the least y its top may climb to, and its gap to others.
struct Want {
    Rect Box;
    float Top = 0.0f;
    float Gap = 0.0f;
};

/// Places the labels in order in one pass: each keeps clear of what `keepOff` holds (the fixed boxes on the
/// screen) and of every label placed before it, whose box is appended to `keepOff`. `placed` receives one box per
/// label and is at least as long as `labels`. The area's top is each label's own.
void PlaceAll(std::vector<Rect>& keepOff, std::span<const Want> labels, std::span<Rect> placed, const Area& area);

}  // namespace LabelClearance
}  // namespace tarvik

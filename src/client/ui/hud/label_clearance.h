#pragma once

#include <span>

#include "host/gui/rect.h"

namespace tarvik {

/// Keeps a world-anchored label (a floating text, a speech bubble, a mark's caption) off the labels already on the
/// screen, such as the tanks' name tags and the callout banner. Virtual units; pure.
namespace LabelClearance {

/// Strict overlap: boxes that only touch do not meet, and an empty box meets nothing.
[[nodiscard]] bool Meets(const Rect& a, const Rect& b);

/// Where `want` goes so that it meets none of `keepOff`: it climbs over each box it meets, `gap` above it, while its
/// top stays at `top` or lower; where that fails it drops under them instead, `gap` below each, while its bottom
/// stays at `bottom` or higher. Where neither is free it stays at `want`.
[[nodiscard]] Rect KeepClear(const Rect& want, std::span<const Rect> keepOff, float top, float bottom, float gap);

}  // namespace LabelClearance
}  // namespace tarvik

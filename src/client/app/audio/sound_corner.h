#pragma once

#include "client/services/audio/corner_screen.h"
#include "host/gui/rect.h"

namespace tarvik {

/// Where the sound corner button goes, in the skin's virtual canvas units.
namespace SoundCorner {

inline constexpr float W = 112.0f;
inline constexpr float H = 40.0f;
/// Margin to the canvas edge and to a neighbouring back button.
inline constexpr float Gap = 8.0f;

/// The button's rectangle on a canvas of w x h; empty for `None` (w is not used by any rule).
[[nodiscard]] Rect Slot(CornerScreen screen, float w, float h);
/// Right of a back button, vertically centred on it.
[[nodiscard]] Rect After(const Rect& back);
/// `Slot`, or the empty rectangle when it would overlap the update strip.
[[nodiscard]] Rect Free(CornerScreen screen, float w, float h, const Rect& topStrip);
/// The left edge of a screen header that clears a back button and the corner button beside it.
[[nodiscard]] float HeaderLeft(const Rect& back);
/// Strict overlap of two rectangles with positive sizes.
[[nodiscard]] bool Overlap(const Rect& a, const Rect& b);

}  // namespace SoundCorner
}  // namespace tarvik

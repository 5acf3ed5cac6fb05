/*
 * Defines the shell colours as compile-time constants, which as inline variables are shared by
 * every source file that includes them.
 */
#pragma once

#include "host/render/shading/color.h"

namespace tarvik {

/// The fixed palette every shell shape is painted with: 33 named 8-bit colours, all opaque.
namespace SP {

// Equal to the icon baker's OutlineColor. The outline is not shaded, so a Dark face in full shadow
// comes out darker than it: 46 * 0.55 is about 25.
inline constexpr Color32 Dark{46, 46, 54, 255};
inline constexpr Color32 Light{242, 240, 230, 255};
inline constexpr Color32 Steel{110, 114, 122, 255};
inline constexpr Color32 DarkSteel{68, 71, 79, 255};
/// Brass and Ochre differ only in green.
inline constexpr Color32 Brass{200, 155, 60, 255};
// Red is already at its maximum, so in an icon at shade 1.05 only green and blue rise, to 210 and
// 61.
inline constexpr Color32 Gold{255, 200, 58, 255};
inline constexpr Color32 Orange{242, 138, 30, 255};
inline constexpr Color32 Yellow{245, 207, 31, 255};
/// The warning-stripe yellow; not the same as Yellow.
inline constexpr Color32 Hazard{242, 194, 15, 255};
inline constexpr Color32 Red{200, 42, 34, 255};
inline constexpr Color32 Rust{180, 78, 30, 255};
inline constexpr Color32 Brown{138, 94, 52, 255};
inline constexpr Color32 DarkBrown{74, 50, 32, 255};
inline constexpr Color32 Tan{210, 180, 130, 255};
inline constexpr Color32 Green{92, 184, 72, 255};
inline constexpr Color32 Mint{140, 232, 196, 255};
// Keeps its hue at the icon shade of 1.05, because 240 becomes 252 and nothing is clipped.
inline constexpr Color32 Cyan{76, 240, 240, 255};
inline constexpr Color32 Sky{124, 200, 242, 255};
inline constexpr Color32 Blue{44, 108, 216, 255};
inline constexpr Color32 DeepBlue{28, 60, 140, 255};
inline constexpr Color32 PaleBlue{180, 220, 255, 255};
inline constexpr Color32 Navy{30, 36, 72, 255};
inline constexpr Color32 Purple{140, 90, 230, 255};
inline constexpr Color32 DeepPurple{88, 44, 156, 255};
inline constexpr Color32 Violet{176, 120, 255, 255};
inline constexpr Color32 Copper{192, 112, 64, 255};
inline constexpr Color32 Crimson{176, 34, 58, 255};
inline constexpr Color32 Rock{122, 116, 108, 255};
inline constexpr Color32 Olive{122, 124, 92, 255};
inline constexpr Color32 Grey{168, 170, 176, 255};
inline constexpr Color32 Cream{240, 232, 200, 255};
inline constexpr Color32 Ochre{200, 148, 60, 255};
// Clips at shade 1.05 and stays 255, while Light still fits at 254.
inline constexpr Color32 White{255, 255, 255, 255};

}  // namespace SP
}  // namespace tarvik

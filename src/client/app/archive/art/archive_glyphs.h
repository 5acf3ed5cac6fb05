#pragma once

#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

/// Picture functions of the archive's icons (medals, lock, check, persona hexagon, disaster badges), in the
/// (u, v) square of `ArchiveTex`.
namespace ArchiveGlyphs {

inline constexpr Color Navy{0.07f, 0.12f, 0.21f, 1.0f};
inline constexpr Color Ink{0.03f, 0.05f, 0.09f, 1.0f};

/// Bronze 1, silver 2, gold 3; slate for any other tier.
[[nodiscard]] Color MedalMetal(int tier);
[[nodiscard]] Color Medal(int tier, float u, float v);
[[nodiscard]] Color Lock(float u, float v);
[[nodiscard]] Color Check(float u, float v);
[[nodiscard]] Color DiscWhite(float u, float v);
/// A grey hexagon with a light upper rim, tinted when drawn.
[[nodiscard]] Color HexWhite(float u, float v);
[[nodiscard]] Color DisasterRim(std::string_view code);
[[nodiscard]] Color Disaster(std::string_view code, float u, float v);
/// The disaster's own picture inside its badge; transparent where it draws nothing.
[[nodiscard]] Color Glyph(std::string_view code, float u, float v);
/// A three-puff cloud of scale s centred near (cx, cy), flat at the bottom.
[[nodiscard]] bool Cloud(float u, float v, float cx, float cy, float s);
[[nodiscard]] Color Opaque(Color c);

}  // namespace ArchiveGlyphs
}  // namespace tarvik

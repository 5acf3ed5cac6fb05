#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GpuTexture;
class MenuNav;

/// The archive's drawing kit: flat fills, tinted textures, frames, bars, pips, pulses, pills, tinted text styles and
/// the gold button. Rectangles are GUI pixels (y down); everything draws only on the repaint pass, while buttons
/// still take their clicks in the other passes. Nothing is made per call in the steady state. Main thread only,
/// inside a GUI callback.
namespace ArchiveGui {

using StylePtr = std::shared_ptr<const GuiStyle>;

inline constexpr Color Gold{0.98f, 0.76f, 0.30f, 1.0f};
inline constexpr Color Green{0.38f, 0.84f, 0.52f, 1.0f};
inline constexpr Color Muted{0.62f, 0.70f, 0.80f, 1.0f};
inline constexpr Color Warn{1.00f, 0.45f, 0.40f, 1.0f};
inline constexpr Color Ink{0.10f, 0.07f, 0.02f, 1.0f};
inline constexpr Color Track{0.0f, 0.0f, 0.0f, 0.5f};

/// Edge of the button surface in pixels.
inline constexpr int SurfaceSize = 28;
/// The tint cache is emptied when a style is to be added to more than this many.
inline constexpr size_t MaxTints = 96;

/// A flat rectangle.
void Fill(const Rect& r, Color c);
/// The texture stretched over r, multiplied by the tint; nothing for a null texture.
void Tex(const Rect& r, const GpuTexture* t, Color tint);
/// An outline k pixels thick inside r.
void Frame(const Rect& r, Color c, float k);
/// The track over r and the fill to frac (clamped to 0..1); a fill of half a pixel or less is left out.
void Bar(const Rect& r, float frac, Color fg);
/// A row of `total` discs of edge `size`, the first `have` filled in `on`, the rest rings; returns the row's width.
float Pips(float x, float y, float size, int32_t have, int32_t total, Color on);
/// The three stamps of a stamp mask (bits 1, 2, 4): lit in `on`, faint white when missing.
void StampPips(float x, float y, float size, int32_t bits, Color on);
/// 0..1 at `hz` on the real clock (the game's time scale does not slow it).
[[nodiscard]] float Pulse(float hz);
/// A softly pulsing light over r (loading placeholders); `phase` in radians.
void Shimmer(const Rect& r, float phase);
/// A small tag with notched corners and its text centred and fitted.
void Pill(const Rect& r, std::string_view text, Color fill, Color textColor);
/// A cached copy of the style with the text colour c in every state (colours equal in 8 bits share one copy).
[[nodiscard]] StylePtr Tinted(const StylePtr& baseStyle, Color c);
/// The bold gold button, rebuilt whenever the skin rebuilds its button style.
[[nodiscard]] StylePtr GoldButton();
/// A new 28 x 28 bevelled tile of the colour with cut corners, its face running from 82 % of the colour at the
/// bottom to 108 % at the top.
[[nodiscard]] std::shared_ptr<GpuTexture> Surface(Color fill);
/// The surface's pixels, row 0 at the bottom.
[[nodiscard]] std::vector<Color32> SurfacePixels(Color fill);
/// The gold button with a pulsing halo, through the focus ring; true when clicked or activated by the keyboard.
bool ClaimButton(MenuNav& nav, const Rect& r, std::string_view label);

/// Number of tinted styles cached now (tests).
[[nodiscard]] size_t TintCount();
/// Drops the caches and the gold button (tests).
void ResetForTests();

}  // namespace ArchiveGui
}  // namespace tarvik

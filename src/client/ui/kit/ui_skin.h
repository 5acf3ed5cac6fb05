#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/gui/gui_skin.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GpuTexture;

/// The client's named styles, rebuilt with the skin: every rebuild makes new style objects, so holding one (or
/// comparing `UiSkin::Generation`) tells a rebuilt skin from the old one.
struct UiStyles {
    std::shared_ptr<const GuiStyle> Button;
    std::shared_ptr<const GuiStyle> Selected;
    std::shared_ptr<const GuiStyle> Big;
    std::shared_ptr<const GuiStyle> Label;
    std::shared_ptr<const GuiStyle> Center;
    std::shared_ptr<const GuiStyle> Title;
    std::shared_ptr<const GuiStyle> Small;
    std::shared_ptr<const GuiStyle> Panel;
    std::shared_ptr<const GuiStyle> Slider;
    std::shared_ptr<const GuiStyle> Thumb;
    std::shared_ptr<const GuiStyle> Modal;
    std::shared_ptr<const GuiStyle> IconGlyph;
    std::shared_ptr<const GuiStyle> SmallCenter;
    std::shared_ptr<const GuiStyle> SmallWrap;
    std::shared_ptr<const GuiStyle> Tiny;
    std::shared_ptr<const GuiStyle> CenterBold;
    std::shared_ptr<const GuiStyle> LabelBold;
    std::shared_ptr<const GuiStyle> SmallBold;
    std::shared_ptr<const GuiStyle> TinyCenter;
};

/// The client's immediate-mode interface over the host GUI: one scale from the screen, the safe area, the pixel
/// density, the web page's pixel ratio and the player's UI size; layout in virtual units (720 to the reference
/// screen's height, (0, 0) at the safe area's top-left) converted by `V` and `R`; the skin with the named styles;
/// and the rectangles of the last repaint, which tell input handlers of the next frame what lies on the interface.
/// All drawing happens between `Begin` and `End`, for every GUI event. Main thread only.
namespace UiSkin {

inline constexpr Color Accent{0.04f, 0.46f, 0.65f, 0.98f};
inline constexpr float MinVirtualWidth = 900.0f;
inline constexpr float MinVirtualHeight = 500.0f;
inline constexpr int MinTextPx = 12;

/// Start of a GUI pass: the safe area and scales, the skin (rebuilt when the scale moved) put in force, and on the
/// first repaint of a frame a fresh list of published rectangles.
void Begin();
/// End of a GUI pass: on repaint, what was published so far becomes what the hit tests read.
void End();

[[nodiscard]] float Scale();
/// `Scale` with a UI size of 1.
[[nodiscard]] float BaseScale();
/// The player's UI size multiplier, written by the display settings; read by every `Begin`.
[[nodiscard]] float UserScale();
void SetUserScale(float scale);
/// The built skin (built on first use).
[[nodiscard]] const std::shared_ptr<const GuiSkin>& Skin();
[[nodiscard]] const UiStyles& Styles();
/// Counts the skin's builds: a change means every style object was replaced.
[[nodiscard]] uint64_t Generation();

/// The safe area in GUI pixels; the whole screen when empty.
[[nodiscard]] Rect Safe();
/// The screen's virtual size.
[[nodiscard]] float Width();
[[nodiscard]] float Height();
/// A virtual rectangle in GUI pixels.
[[nodiscard]] Rect V(float x, float y, float w, float h);
/// As `V`, and on repaint publishes the rectangle: it swallows touches and clicks from the next frame on.
Rect R(float x, float y, float w, float h);
/// As `V`, and on repaint publishes the rectangle as covered: what keeps off the HUD's panels (`OverlapsHud`) keeps
/// off it from the next frame on, but touches and clicks pass through it to the battle.
Rect Cover(float x, float y, float w, float h);
/// A screen point (pixels, y up) in virtual units.
[[nodiscard]] glm::vec2 ScreenToVirtual(glm::vec2 p);
/// A virtual length in whole pixels, halves to even.
[[nodiscard]] int Px(float v);

/// A screen point (pixels, y up) lies on a rectangle of the last repaint; right and bottom edges are outside.
[[nodiscard]] bool IsOverUi(glm::vec2 p);
/// A GUI rectangle overlaps one of the last repaint, published or covered (edges that only touch do not).
[[nodiscard]] bool OverlapsHud(const Rect& r);
/// The rectangles of the last repaint that leave the screen by more than `tolerance` pixels; `first` is the first of
/// them, or the zero rectangle.
[[nodiscard]] int CountOffscreen(float tolerance, Rect& first);
[[nodiscard]] int PublishedRectCount();
/// The rectangles of the last repaint, GUI pixels.
[[nodiscard]] std::span<const Rect> PublishedRects();
/// The covered rectangles of the last repaint (`Cover`), GUI pixels.
[[nodiscard]] std::span<const Rect> CoveredRects();

/// The host's safe area in GUI coordinates; the whole screen when empty.
[[nodiscard]] Rect ComputeSafeArea();
/// GUI pixels per virtual unit for a screen; pure.
[[nodiscard]] float ComputeScale(float screenHeight, float safeWidth, float safeHeight, float dpi, float user,
                                 float pixelRatio);

/// The cached 1 x 1 texture of a colour (colours equal in 8 bits share one).
[[nodiscard]] std::shared_ptr<GpuTexture> Tex(Color colour);
/// On repaint, r filled with the flat colour; nothing on other GUI events.
void Fill(const Rect& r, Color colour);
/// The cached 28 x 28 bevelled tile of a colour, for nine-slice backgrounds with a 10-pixel border.
[[nodiscard]] std::shared_ptr<GpuTexture> Surface(Color fill);
/// A progress bar: a dark track over r and the fill inset by 2 pixels.
void Bar(const Rect& r, float frac, Color fg);
/// A label with a dark outline that fades with the colour's alpha, drawn tinted by `color`.
void OutlinedLabel(const Rect& r, std::string_view text, const GuiStyle& style, Color color);

/// Drops the skin, caches and rectangles (tests).
void ResetForTests();

}  // namespace UiSkin
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class Font;
class GpuTexture;

/// Where text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Four edge distances in GUI pixels; positive values grow inwards for padding and borders, outwards for
/// margins and overflow.
struct RectOffset {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;

    [[nodiscard]] constexpr int Horizontal() const { return Left + Right; }
    [[nodiscard]] constexpr int Vertical() const { return Top + Bottom; }
    static constexpr RectOffset All(int pixels) { return {pixels, pixels, pixels, pixels}; }

    friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

/// The look of a control in one state: a flat fill (transparent by default, so nothing is drawn), then the
/// background texture stretched over the control with the style's `Border` kept unscaled (nine-slice).
struct GuiStyleState {
    std::shared_ptr<GpuTexture> Background;
    Color BackgroundColor = Color::Clear();
    Color TextColor = Color::White();
};

/// How a control draws and measures its text. Styles are plain values: copy one and change the copy.
struct GuiStyle {
    static constexpr int DefaultFontSize = 16;

    std::string Name;
    /// None means the font of the skin in force when drawing or measuring.
    std::shared_ptr<tarvik::Font> Font;
    /// Pixels; 0 means `DefaultFontSize`.
    int FontSize = 0;
    bool Bold = false;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    /// Breaks lines at spaces to fit the width inside the padding.
    bool WordWrap = false;
    /// Reads `<b>`, `<color=#rrggbb>` and `<size=N>` markup.
    bool RichText = true;
    /// Cuts text off at the padding's edge.
    bool Clipping = false;

    GuiStyleState Normal;
    /// Pointer over an enabled control.
    GuiStyleState Hover;
    /// Pressed: a button, a slider's thumb or a scroll bar's thumb held down.
    GuiStyleState Active;
    /// A text field with keyboard focus.
    GuiStyleState Focused;

    RectOffset Border;    // nine-slice edges of the background texture, in its pixels
    RectOffset Padding;   // between the control's edge and its text
    RectOffset Margin;    // space that callers laying controls out may leave around it
    RectOffset Overflow;  // the background is drawn this much beyond the control's rectangle
    /// Non-zero: the control's width or height, whatever it is given (a slider's thumb width, say). A slider's
    /// thumb with no fixed height fills the slider's height inside the slider's padding.
    float FixedWidth = 0;
    float FixedHeight = 0;
    /// For callers laying controls out, as `Margin`: with no fixed size, take all the room on that axis rather
    /// than the natural size. Controls given a rectangle fill it whatever these say.
    bool StretchWidth = false;
    bool StretchHeight = false;

    /// The font size in pixels after the default.
    [[nodiscard]] int PixelSize() const { return FontSize > 0 ? FontSize : DefaultFontSize; }
    /// Natural size of the text on one line per line feed, padding included. Uses the current skin's font
    /// when the style has none. A fixed width or height replaces the measured one.
    [[nodiscard]] glm::vec2 CalcSize(std::string_view text) const;
    /// Height of the text wrapped (when `WordWrap` is on) to a control of this width, padding included.
    [[nodiscard]] float CalcHeight(std::string_view text, float width) const;
    /// The font that draws: the style's, else the current skin's, else the system's default.
    [[nodiscard]] const tarvik::Font& ResolvedFont() const;
};

}  // namespace tarvik

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

/// Makes a one-line label fit a width in screen pixels: first a smaller copy of its style (down to 70 % of the font
/// size), then, for texts without markup, a cut at a whole character followed by "…". Answers are cached per style
/// object and text; the caches hold the styles they are keyed by, so a key never stands for another style, and a
/// change of the style's font size makes its answers stale. Main thread only.
namespace TextFit {

using StylePtr = std::shared_ptr<const GuiStyle>;

/// The text to draw; `fitted` receives the style to draw it with.
[[nodiscard]] std::string Fit(const StylePtr& style, std::string_view text, float widthPx, StylePtr& fitted);
/// The style (perhaps a smaller copy) in which the text fits; the text is never cut.
[[nodiscard]] StylePtr Style(const StylePtr& style, std::string_view text, float widthPx);

/// The text drawn as a label over r, fitted to its width as `Fit` does.
void Label(const Rect& r, std::string_view text, const StylePtr& style);

/// Empties every cache (tests).
void ResetForTests();

}  // namespace TextFit
}  // namespace tarvik

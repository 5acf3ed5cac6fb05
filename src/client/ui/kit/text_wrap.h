#pragma once

#include <string>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

/// Line breaking at spaces so that each line fits a width in screen pixels; results are cached by text, width, font
/// size and boldness. A word wider than the width stands alone on its line. Main thread only.
namespace TextWrap {

inline constexpr size_t MaxCache = 256;

/// The text with line breaks inserted; paragraphs ('\n') are wrapped separately and empty ones kept.
[[nodiscard]] std::string Wrap(std::string_view text, const GuiStyle* style, float widthPx);
/// A label drawn with the text wrapped to the rectangle's width.
void Label(const Rect& r, std::string_view text, const GuiStyle& style);

/// Empties the cache (tests).
void ResetForTests();

}  // namespace TextWrap
}  // namespace tarvik

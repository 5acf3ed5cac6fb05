#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"

namespace tarvik {

/// The summary tile in the empty cell of a weapon grid with an odd number of weapons (the tier's name, its weapon
/// count and their total ammunition), and the word wrap of the picker's description box. Cached. Virtual units.
namespace PickerSummary {

/// shots < 0: unlimited.
void Draw(float x, float y, float w, float h, int tier, int count, int shots);
/// The summary line, rebuilt when its inputs or the language changed.
[[nodiscard]] const std::string& SummaryText(int tier, int count, int shots);
/// The text wrapped to a pixel width in the small wrapping style, or in a wrapping copy of the tiny style when that
/// takes more than three lines; `style` receives the style to draw it with.
[[nodiscard]] const std::string& Wrap(std::string_view text, float widthPx, std::shared_ptr<const GuiStyle>& style);
/// 0 for an empty text, else 1 + the line feeds.
[[nodiscard]] int Lines(std::string_view s);

/// Forgets the caches (tests).
void ResetForTests();

}  // namespace PickerSummary
}  // namespace tarvik

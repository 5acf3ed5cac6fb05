#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

/// Shared, immutable GUI content for texts that are drawn frame after frame, cached by their characters. Main thread.
namespace GuiText {

inline constexpr size_t MaxEntries = 4096;

/// The cached content of a text; the shared empty content for an empty text.
[[nodiscard]] std::shared_ptr<const std::string> Of(std::string_view text);
void Label(const Rect& r, std::string_view text, const GuiStyle& style);
/// True when clicked.
bool Button(const Rect& r, std::string_view text, const GuiStyle& style);

/// Empties the cache (tests).
void ResetForTests();

}  // namespace GuiText
}  // namespace tarvik

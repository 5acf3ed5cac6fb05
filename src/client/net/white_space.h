#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Unicode white space at the ends of texts that players type or devices report.
namespace WhiteSpace {

/// Tab to carriage return, U+0085, and the space, line and paragraph separators (categories Zs, Zl, Zp).
[[nodiscard]] bool Is(char32_t c);
/// The text without white space at either end; a text that is not valid UTF-8 is cut only at valid characters.
[[nodiscard]] std::string Trim(std::string_view text);

}  // namespace WhiteSpace
}  // namespace tarvik

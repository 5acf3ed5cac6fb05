#pragma once

#include <string_view>

namespace tarvik {

/// Comparisons of server ids and codes, byte by byte and without regard to the locale.
namespace OrdinalText {

/// Equal ignoring the letter case of A to Z; every other byte must match exactly. Ids on the wire are ASCII.
[[nodiscard]] bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// Whether `text` begins with `prefix`, ignoring the letter case of A to Z.
[[nodiscard]] bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

}  // namespace OrdinalText
}  // namespace tarvik

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

/// Lengths, cuts and comparisons of UTF-8 text counted in UTF-16 code units, as the exchanged formats count them.
/// Text may hold lone surrogates in their three-byte generalised UTF-8 form (from JSON \u escapes).
namespace Utf16 {

/// The number of UTF-16 code units of the text; an invalid byte counts as one unit.
[[nodiscard]] size_t Length(std::string_view utf8);
/// The longest prefix of at most maxUnits UTF-16 units that does not split a character.
[[nodiscard]] std::string_view Cut(std::string_view utf8, size_t maxUnits);
/// The number of code points; an invalid byte counts as one.
[[nodiscard]] size_t CodePoints(std::string_view utf8);
/// Ordinal comparison of the UTF-16 code units: -1, 0 or +1.
[[nodiscard]] int CompareOrdinal(std::string_view a, std::string_view b);
/// The text with every lone surrogate and invalid byte replaced by U+FFFD: the bytes that are hashed and sent.
[[nodiscard]] std::string ToWellFormed(std::string_view utf8);
/// Appends one UTF-16 code unit or code point as (generalised) UTF-8.
void AppendCodePoint(std::string& out, char32_t codePoint);

}  // namespace Utf16
}  // namespace tarvik

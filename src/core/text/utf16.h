#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

/// Lengths, cuts and comparisons of UTF-8 text counted in UTF-16 code units, as the exchanged formats count them.
/// Text may hold lone surrogates in their three-byte generalised UTF-8 form (from JSON \u escapes). A high
/// surrogate followed at once by a low one, each in that form, is read as the pair it makes in UTF-16.
namespace Utf16 {

/// One character decoded from UTF-8: its code point, the bytes it takes and the UTF-16 units it counts.
/// An invalid byte decodes as U+FFFD, one byte, one unit; a lone surrogate keeps its own code point.
struct Decoded {
    char32_t CodePoint = 0;
    uint8_t Bytes = 0;
    uint8_t Units = 0;
};

/// The character that starts at byte pos (pos < utf8.size()).
[[nodiscard]] Decoded DecodeAt(std::string_view utf8, size_t pos);
/// True for U+D800 to U+DFFF.
[[nodiscard]] constexpr bool IsSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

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
/// True when the text is well-formed UTF-8 (no lone surrogate, no invalid byte).
[[nodiscard]] bool IsWellFormed(std::string_view utf8);
/// Appends one UTF-16 code unit or code point as (generalised) UTF-8. A low surrogate that follows a lone high
/// surrogate at the end of out joins it into the four-byte form of their pair, so appending the units of a
/// UTF-16 text one by one gives that text's UTF-8.
void AppendCodePoint(std::string& out, char32_t codePoint);

}  // namespace Utf16
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

enum class ChatTextStatus : int32_t { Ok = 0, Empty = 1, TooLong = 2 };

/// The rule that tidies a chat text and decides whether it may be sent; the server applies the same one.
/// Runs of blanks collapse to one space, leading and trailing blanks go, invisible and control characters
/// vanish, and no base character keeps more than two combining marks.
namespace ChatText {

inline constexpr int32_t MaxCombiningRun = 2;

/// Normalize(raw, 120 code points, 1000 UTF-16 units, normalized).
[[nodiscard]] ChatTextStatus Normalize(std::optional<std::string_view> raw, std::string& normalized);
/// Empty for an absent text and TooLong for one of more than maxRaw UTF-16 units, both with an empty output.
/// Otherwise the full tidied text, whose status is Empty when nothing is left and TooLong above maxScalars
/// characters.
[[nodiscard]] ChatTextStatus Normalize(std::optional<std::string_view> raw, int32_t maxScalars, int32_t maxRaw,
                                       std::string& normalized);

/// The text without lone surrogates; a surrogate pair in three-byte form becomes its four-byte form, and an
/// invalid byte becomes U+FFFD, so the result is well-formed UTF-8.
[[nodiscard]] std::string StripLoneSurrogates(std::string_view text);
/// A blank: codes 9 to 13 and U+0085, the space, line and paragraph separators, and the invisible fillers.
/// category is a utf8proc category.
[[nodiscard]] bool IsSpace(char32_t character, int category);
/// U+115F, U+1160, U+2800, U+3164 and U+FFA0.
[[nodiscard]] bool IsInvisibleFiller(char32_t character);
/// Code points; a surrogate pair counts once. 0 for an absent or empty text.
[[nodiscard]] int32_t ScalarCount(std::optional<std::string_view> text);

}  // namespace ChatText
}  // namespace tarvik

#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Case mapping that does not depend on the C locale or the user's culture.
namespace TextCase {

/// Every code point mapped to its simple lower case; invalid bytes and lone surrogates are kept.
[[nodiscard]] std::string LowerInvariant(std::string_view utf8);
/// Every code point mapped to its simple upper case; invalid bytes and lone surrogates are kept.
[[nodiscard]] std::string UpperInvariant(std::string_view utf8);
/// The texts are equal once both are upper-cased as UpperInvariant does (an ordinal comparison ignoring case);
/// allocates nothing.
[[nodiscard]] bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace TextCase
}  // namespace tarvik

#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Case mapping that does not depend on the C locale or the user's culture.
namespace TextCase {

/// Every code point mapped to its simple lower case; invalid bytes and lone surrogates are kept.
[[nodiscard]] std::string LowerInvariant(std::string_view utf8);

}  // namespace TextCase
}  // namespace tarvik

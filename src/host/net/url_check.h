#pragma once

#include <string_view>

namespace tarvik::NetDetail {

/// An absolute URL of one of the two schemes given (lower or upper case), with a host, and without white space,
/// control characters, backslashes or bytes outside ASCII.
[[nodiscard]] bool IsAbsoluteUrl(std::string_view url, std::string_view schemeA, std::string_view schemeB);

}  // namespace tarvik::NetDetail

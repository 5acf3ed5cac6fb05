#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Random identifiers (version 4 GUIDs) and the written forms the server uses.
namespace Guid {

/// A new random GUID as 36 lower-case characters with hyphens (8-4-4-4-12).
[[nodiscard]] std::string NewText();

/// The 32 lower-case hexadecimal digits of text that is exactly 32 hexadecimal digits (either case), or none.
[[nodiscard]] std::optional<std::string> FromPlainHex(std::string_view text);

}  // namespace Guid
}  // namespace tarvik

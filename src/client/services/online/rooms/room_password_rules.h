#pragma once

#include <optional>
#include <string_view>

namespace tarvik {

/// The client's rule for the password of a private room being created (a password typed to join is sent as typed).
namespace RoomPasswordRules {

/// 4 to 32 UTF-16 units, no white space at either end, and no control character (U+0000-001F, U+007F-009F).
[[nodiscard]] bool Valid(std::optional<std::string_view> value);

}  // namespace RoomPasswordRules
}  // namespace tarvik

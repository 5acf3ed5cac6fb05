#pragma once

#include <optional>
#include <string_view>

namespace tarvik {

/// The timed conditions a tank can be under.
namespace StatusKinds {

inline constexpr std::string_view Blind = "blind";
inline constexpr std::string_view Flash = "flash";
inline constexpr std::string_view Jam = "jam";
inline constexpr std::string_view Shaken = "shaken";
inline constexpr std::string_view Smoke = "smoke";
inline constexpr std::string_view Electrified = "electrified";
inline constexpr std::string_view Buried = "buried";

/// One of the seven ids, compared exactly.
[[nodiscard]] bool IsKnown(std::optional<std::string_view> kind);

}  // namespace StatusKinds
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

/// How urgently the player should move to another release.
enum class UpdateKind : std::int32_t { None = 0, Optional = 1, Forced = 2 };

/// "None", "Optional" or "Forced": the name shown in logs and reports.
[[nodiscard]] std::string_view UpdateKindName(UpdateKind kind);

}  // namespace tarvik

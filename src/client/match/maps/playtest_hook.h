#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Where a hosting page would hand in a play-test. This build runs in no such page, so every entry point
/// answers nothing and both play-test paths of start-up stay idle.
namespace PlaytestHook {

/// A map source text to play.
[[nodiscard]] std::optional<std::string> TryGetPlaytestMap();
/// A complete play-test payload text.
[[nodiscard]] std::optional<std::string> TryGetPayload();
/// A named value from the host.
[[nodiscard]] std::optional<std::string> Read(std::string_view key);
[[nodiscard]] bool IsPlaytest();

}  // namespace PlaytestHook
}  // namespace tarvik

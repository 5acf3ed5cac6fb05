#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Persistent key-value settings, kept in the data folder. Writes stay in memory until `Flush`
/// (and the application flushes once at exit). A damaged file is set aside with a warning and the
/// preferences start empty; a folder that cannot be written gives one warning, and the run goes on.
/// Main thread.
namespace Preferences {

[[nodiscard]] bool Has(std::string_view key);
/// The stored value, or `fallback` when the key is absent or holds another type.
[[nodiscard]] int GetInt(std::string_view key, int fallback = 0);
[[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f);
[[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {});
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
void Delete(std::string_view key);
void DeleteAll();
/// Writes the file (a temporary file renamed over it); false, with a warning once, when it cannot.
bool Flush();

/// Forgets what is in memory and reads the file again on next use (tests, after moving the data folder).
void Reload();

}  // namespace Preferences
}  // namespace tarvik

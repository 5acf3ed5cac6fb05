#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/loc/game_language.h"

namespace tarvik {

/// The language the desktop store client reports, when something installs a provider (nothing does by default).
namespace SteamLanguageHook {

/// Returns the store client's language name ("koreana", "english"); may throw.
using ProviderFn = std::function<std::string()>;
void SetProvider(ProviderFn provider);
/// The provider's answer; none without a provider or when it fails (logged as a warning).
[[nodiscard]] std::optional<std::string> Current();

}  // namespace SteamLanguageHook

/// The rules that pick the game language.
namespace LanguagePolicy {

inline constexpr std::string_view CommandLineFlag = "-tarvik-lang";

/// The saved code when it parses; else the store language when it is not blank; else the device language
/// (`FromSystem`), or Korean by default when the device language is unknown.
[[nodiscard]] GameLanguage Decide(std::optional<std::string_view> savedPref,
                                  const std::optional<std::string>& systemLanguage,
                                  const std::optional<std::string>& steamLanguage, LanguageSource& source);
[[nodiscard]] GameLanguage Decide(std::optional<std::string_view> savedPref,
                                  const std::optional<std::string>& systemLanguage,
                                  const std::optional<std::string>& steamLanguage);
/// Korean for "koreana" or "korean" (trimmed, any case), English for any other name that is not blank.
[[nodiscard]] std::optional<GameLanguage> TryFromSteam(const std::optional<std::string>& steamLanguage);
/// "-tarvik-lang CODE" or "-tarvik-lang=CODE"; the first such argument decides, whether its code parses or not.
[[nodiscard]] std::optional<GameLanguage> TryCommandLine(std::span<const std::string> args);
/// Korean for Korean or an unknown language, English for every other. The language is an ISO 639 code ("ko").
[[nodiscard]] GameLanguage FromSystem(const std::optional<std::string>& systemLanguage);

}  // namespace LanguagePolicy

/// The saved choice of language and the switches about it.
namespace LanguageSettings {

inline constexpr std::string_view PrefKey = "Tarvik.Language";
inline constexpr std::string_view ToastSeenKey = "Tarvik.LanguageToastSeen";
inline constexpr std::string_view MarkersFlag = "-tarvik-l10n-markers";
inline constexpr std::string_view SmokeFlag = "-tarvik-smoke";
inline constexpr std::string_view ForceToastFlag = "-tarvik-lang-toast";

/// The saved code; empty when none.
[[nodiscard]] std::string SavedCode();
[[nodiscard]] bool HasSavedChoice();
/// The language from the command line, else from `LanguagePolicy::Decide`.
[[nodiscard]] GameLanguage Resolve(LanguageSource& source);
/// Saves the language and the seen flag of the language toast, and flushes the preferences.
void Save(GameLanguage lang);
void MarkToastSeen();
/// Marker mode: "-tarvik-smoke" or "-tarvik-l10n-markers".
[[nodiscard]] bool MarkersRequested();
/// The first-run language toast is to be offered.
[[nodiscard]] bool ToastPending();
/// The device's language as a lower-case ISO 639 code, none when unknown. On the desktop it comes from the locale
/// variables; the default locale ("C", "POSIX" or none set) speaks English.
[[nodiscard]] std::optional<std::string> SystemLanguageSafe();
/// The process's arguments.
[[nodiscard]] std::vector<std::string> Args();

/// Pins the device language (tests); `reset` returns to asking the system.
void SetSystemLanguageForTests(std::optional<std::string> language, bool reset = false);

}  // namespace LanguageSettings
}  // namespace tarvik

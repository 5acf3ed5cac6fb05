/*
 * Chooses the start-up language and keeps the player's choice in the preferences. `Resolve`
 * gathers the inputs and tries the command line first; `LanguagePolicy::Decide` then ranks the
 * saved code, Steam and the system, with Korean as the last resort. The policy functions depend on
 * their arguments alone, while `LanguageSettings` and the Steam hook reach the outside world. The
 * banner's pending state is worked out from the same preferences and arguments.
 */
#include "client/ui/loc/language_settings.h"

#include <cstdlib>
#include <exception>

#include "core/text/ascii_blank.h"
#include "core/text/text_case.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

SteamLanguageHook::ProviderFn& Provider() {
    static SteamLanguageHook::ProviderFn provider;
    return provider;
}

// `Set` separates a pinned absence of language from no pin at all; `Language` is empty in both
// cases.
struct SystemLanguageOverride {
    bool Set = false;
    std::optional<std::string> Language;
};

SystemLanguageOverride& PinnedSystemLanguage() {
    static SystemLanguageOverride pinned;
    return pinned;
}

// The messages language of the C library's default locale.
constexpr std::string_view PosixDefaultLanguage = "en";

// The POSIX locale variables in the order the C library consults them for messages: "ko_KR.UTF-8" gives "ko".
// "C" and "POSIX", and no variable at all, are the default locale, whose messages are English.
std::optional<std::string> LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so the search moves on. The first non-empty one
        // settles the result, even if it yields no code.
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string_view locale(value);
        if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
            return std::string(PosixDefaultLanguage);
        }
        // With no separator `end` is `npos`, and `substr` then takes the whole name.
        size_t end = locale.find_first_of("_.@-");
        std::string code = TextCase::LowerInvariant(locale.substr(0, end));
        // A value such as ".UTF-8" has nothing before the separator. It yields none, which
        // `Decide` turns into the Korean default rather than English.
        if (code.empty()) {
            return std::nullopt;
        }
        return code;
    }
    return std::string(PosixDefaultLanguage);
}

bool HasArg(const std::vector<std::string>& args, std::string_view flag) {
    for (const std::string& arg : args) {
        if (arg == flag) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace SteamLanguageHook {

void SetProvider(ProviderFn provider) {
    Provider() = std::move(provider);
}

std::optional<std::string> Current() {
    if (!Provider()) {
        return std::nullopt;
    }
    // A provider that throws is logged and treated as absent, so the language decision carries on
    // with the system language.
    try {
        return Provider()();
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Loc] Steam language unavailable: ") + error.what());
    } catch (...) {
        Log::Warning("[Loc] Steam language unavailable: unknown failure");
    }
    return std::nullopt;
}

}  // namespace SteamLanguageHook

namespace LanguagePolicy {

GameLanguage Decide(std::optional<std::string_view> savedPref, const std::optional<std::string>& systemLanguage,
                    const std::optional<std::string>& steamLanguage, LanguageSource& source) {
    // A saved code that does not parse is passed over like a missing one, and the next source is
    // tried.
    if (std::optional<GameLanguage> saved = LanguageCodes::TryParse(savedPref)) {
        source = LanguageSource::Saved;
        return *saved;
    }
    if (std::optional<GameLanguage> steam = TryFromSteam(steamLanguage)) {
        source = LanguageSource::Steam;
        return *steam;
    }
    // Only an absent system language gives the `Default` source; a present one that is not Korean
    // gives English with source `System`.
    if (!systemLanguage) {
        source = LanguageSource::Default;
        return GameLanguage::Ko;
    }
    source = LanguageSource::System;
    return FromSystem(systemLanguage);
}

GameLanguage Decide(std::optional<std::string_view> savedPref, const std::optional<std::string>& systemLanguage,
                    const std::optional<std::string>& steamLanguage) {
    LanguageSource source = LanguageSource::Default;
    return Decide(savedPref, systemLanguage, steamLanguage, source);
}

std::optional<GameLanguage> TryFromSteam(const std::optional<std::string>& steamLanguage) {
    if (!steamLanguage) {
        return std::nullopt;
    }
    std::string_view trimmed = AsciiBlank::Trim(*steamLanguage);
    // A blank name counts as no answer, which lets the system language decide.
    if (trimmed.empty()) {
        return std::nullopt;
    }
    std::string lower = TextCase::LowerInvariant(trimmed);
    // Any other name means English, not none: "french" gives `En`, and the system language is then
    // never consulted.
    return lower == "koreana" || lower == "korean" ? GameLanguage::Ko : GameLanguage::En;
}

std::optional<GameLanguage> TryCommandLine(std::span<const std::string> args) {
    static constexpr std::string_view Joined = "-tarvik-lang=";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first language argument decides, in either form: "-tarvik-lang=en" or the flag
        // followed by its value. If its value is missing or does not parse, the result is none and
        // later arguments are not searched.
        if (arg == CommandLineFlag) {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return LanguageCodes::TryParse(args[i + 1]);
        }
        if (arg.starts_with(Joined)) {
            return LanguageCodes::TryParse(std::string_view(arg).substr(Joined.size()));
        }
    }
    return std::nullopt;
}

GameLanguage FromSystem(const std::optional<std::string>& systemLanguage) {
    // Compares the whole string, without trimming or cutting a region: "KO" matches, but "ko-KR"
    // would give English. `LanguageFromEnvironment` has already cut its result to the bare code.
    if (!systemLanguage || TextCase::LowerInvariant(*systemLanguage) == "ko") {
        return GameLanguage::Ko;
    }
    return GameLanguage::En;
}

}  // namespace LanguagePolicy

namespace LanguageSettings {

std::string SavedCode() {
    return Preferences::GetString(PrefKey, "");
}

bool HasSavedChoice() {
    // Parses the code instead of testing for text, so an unreadable saved value does not count as
    // a choice.
    return LanguageCodes::TryParse(SavedCode()).has_value();
}

GameLanguage Resolve(LanguageSource& source) {
    std::vector<std::string> args = Args();
    if (std::optional<GameLanguage> forced = LanguagePolicy::TryCommandLine(args)) {
        source = LanguageSource::CommandLine;
        return *forced;
    }
    std::string saved = SavedCode();
    // `saved` is a named local because `Decide` receives a view of it. The system and Steam are
    // queried even when the saved code wins, since arguments are evaluated before the call.
    return LanguagePolicy::Decide(saved, SystemLanguageSafe(), SteamLanguageHook::Current(), source);
}

void Save(GameLanguage lang) {
    Preferences::SetString(PrefKey, LanguageCodes::Code(lang));
    // An explicit choice also retires the banner, which would otherwise offer what the player has
    // already decided.
    Preferences::SetInt(ToastSeenKey, 1);
    Preferences::Flush();
}

void MarkToastSeen() {
    Preferences::SetInt(ToastSeenKey, 1);
    Preferences::Flush();
}

bool MarkersRequested() {
    std::vector<std::string> args = Args();
    return HasArg(args, SmokeFlag) || HasArg(args, MarkersFlag);
}

bool ToastPending() {
    std::vector<std::string> args = Args();
    // Tested first, so the flag brings the banner up despite a saved choice or the seen marker.
    if (HasArg(args, ForceToastFlag)) {
        return true;
    }
    if (HasSavedChoice() || Preferences::GetInt(ToastSeenKey, 0) != 0 || HasArg(args, SmokeFlag)) {
        return false;
    }
    // A language forced by a valid argument suppresses the banner; an argument that does not parse
    // leaves it pending.
    return !LanguagePolicy::TryCommandLine(args).has_value();
}

std::optional<std::string> SystemLanguageSafe() {
    if (PinnedSystemLanguage().Set) {
        return PinnedSystemLanguage().Language;
    }
    return LanguageFromEnvironment();
}

std::vector<std::string> Args() {
    try {
        return CommandLine::Args();
    } catch (...) {
        return {};
    }
}

void SetSystemLanguageForTests(std::optional<std::string> language, bool reset) {
    // With `reset` the given language is ignored and the environment is read again.
    PinnedSystemLanguage() = reset ? SystemLanguageOverride{} : SystemLanguageOverride{true, std::move(language)};
}

}  // namespace LanguageSettings
}  // namespace tarvik

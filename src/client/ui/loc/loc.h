#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "client/ui/loc/game_language.h"
#include "client/ui/loc/loc_format.h"
#include "host/app/event.h"

namespace tarvik {

class LocTable;

/// Every text the player reads. The language is decided on first use (command line, saved choice, store client,
/// device); each language's table loads from "Localization/<code>" when first needed. A key missing from the
/// current language shows the Korean text (or, in marker mode, "[!key]") and is reported once.
/// `Version` moves on every change of language or tables: caches of localised texts compare it. Main thread only.
namespace Loc {

[[nodiscard]] std::string T(std::string_view key);
/// A text in a given language, whatever the current one.
[[nodiscard]] std::string TIn(GameLanguage lang, std::string_view key);
[[nodiscard]] std::string FormatArgs(std::string_view key, std::span<const LocArg> args);
[[nodiscard]] std::string FNamed(std::string_view key, std::initializer_list<LocNamedArg> named);
/// The text of key + ".one" or ".other" for the count, with the positional arguments and the count as "{n}".
[[nodiscard]] std::string PluralArgs(std::string_view key, int count, std::span<const LocArg> args);
/// Whether the current language's own table holds the key (no fallback, nothing reported).
[[nodiscard]] bool Has(std::string_view key);

/// The text of a key with its positional placeholders ("{0}", "{1}") filled.
template <class... Args>
[[nodiscard]] std::string F(std::string_view key, const Args&... args) {
    const std::array<LocArg, sizeof...(Args)> values{LocArg(args)...};
    return FormatArgs(key, values);
}
template <class... Args>
[[nodiscard]] std::string Plural(std::string_view key, int count, const Args&... args) {
    const std::array<LocArg, sizeof...(Args)> values{LocArg(args)...};
    return PluralArgs(key, count, values);
}

[[nodiscard]] GameLanguage Current();
[[nodiscard]] std::string_view CurrentCode();
[[nodiscard]] int Version();
[[nodiscard]] bool Markers();
[[nodiscard]] LanguageSource Source();
/// Language code, ':' and key of every key found missing since the last change.
[[nodiscard]] const std::set<std::string>& MissingKeys();
/// Raised with the new language after the language or the tables changed.
[[nodiscard]] Event<GameLanguage>& Changed();

/// Switches the language; `save` also stores the choice (and the source becomes `Saved`) even when it is current.
void SetLanguage(GameLanguage lang, bool save);
/// Decides again, unless the player or the command line chose the language.
void Redetect();
/// Replaces both tables (none is the empty table).
void UseTables(const std::shared_ptr<const LocTable>& ko, const std::shared_ptr<const LocTable>& en);
/// The table of a language, loaded on first use.
[[nodiscard]] const LocTable& Table(GameLanguage lang);

/// Forgets the language, the tables and what was reported (tests).
void ResetForTests();

}  // namespace Loc

/// The lookup rule shared by every language.
namespace LocResolver {

inline constexpr std::string_view MarkerOpen = "[!";
inline constexpr std::string_view MarkerClose = "]";

[[nodiscard]] std::string Marker(std::string_view key);
/// The active table's text; else, with `missing` set: the marker in marker mode, the fallback table's text when it is
/// another table and holds the key, or the key itself.
[[nodiscard]] std::string Resolve(const LocTable& active, const LocTable& fallback, std::string_view key, bool markers,
                                  bool& missing);

}  // namespace LocResolver
}  // namespace tarvik

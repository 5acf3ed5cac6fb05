#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvik {

/// The interface languages.
enum class GameLanguage : int32_t { Ko = 0, En = 1 };

/// Where the current language came from.
enum class LanguageSource : int32_t { CommandLine = 0, Saved = 1, Steam = 2, System = 3, Default = 4 };

/// The member's name, as logged at start-up ("Saved").
[[nodiscard]] std::string_view LanguageSourceName(LanguageSource source);

namespace LanguageCodes {

/// The order in which languages are listed.
inline constexpr std::array<GameLanguage, 2> All{GameLanguage::Ko, GameLanguage::En};

/// "en" for English, "ko" for anything else.
[[nodiscard]] std::string_view Code(GameLanguage lang);
/// A language code: trimmed, lower-cased, cut at the first '-' or '_' past the first character ("ko-KR", "en_US");
/// "ko" and "kr" give Korean, "en" English; anything else, an absent or an empty code is none.
[[nodiscard]] std::optional<GameLanguage> TryParse(std::optional<std::string_view> code);

}  // namespace LanguageCodes

/// The language that is not this one.
[[nodiscard]] constexpr GameLanguage OtherLanguage(GameLanguage lang) {
    return lang == GameLanguage::En ? GameLanguage::Ko : GameLanguage::En;
}

}  // namespace tarvik

/*
 * Converts between the language enums and their text forms. `Code` writes the short form that
 * `TryParse` reads back, so a stored code survives the round trip.
 */
#include "client/ui/loc/game_language.h"

#include <string>

#include "core/text/ascii_blank.h"
#include "core/text/text_case.h"

namespace tarvik {

std::string_view LanguageSourceName(LanguageSource source) {
    switch (source) {
        case LanguageSource::CommandLine:
            return "CommandLine";
        case LanguageSource::Saved:
            return "Saved";
        case LanguageSource::Steam:
            return "Steam";
        case LanguageSource::System:
            return "System";
        case LanguageSource::Default:
            return "Default";
    }
    // Reached by a value outside the enum, such as one cast from an integer.
    return "Default";
}

namespace LanguageCodes {

std::string_view Code(GameLanguage lang) {
    return lang == GameLanguage::En ? "en" : "ko";
}

std::optional<GameLanguage> TryParse(std::optional<std::string_view> code) {
    if (!code || code->empty()) {
        return std::nullopt;
    }
    std::string_view trimmed = AsciiBlank::Trim(*code);
    std::string lower = TextCase::LowerInvariant(trimmed);
    size_t cut = lower.find_first_of("-_");
    // "en_US" is cut at 2 to "en". A leading separator is not cut, so "-ko" stays whole and
    // matches no language.
    if (cut != std::string::npos && cut > 0) {
        lower.resize(cut);
    }
    if (lower == "ko" || lower == "kr") {
        return GameLanguage::Ko;
    }
    if (lower == "en") {
        return GameLanguage::En;
    }
    return std::nullopt;
}

}  // namespace LanguageCodes
}  // namespace tarvik

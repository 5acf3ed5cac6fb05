/*
 * Finds the interface font on the first Get and keeps the outcome, even a failure, in one static
 * state. The shipped resource is tried first and gets the candidate names as fallbacks; if it
 * cannot be had, FromOs asks the system for a font by an ordered list of names. Exceptions from
 * these font calls are logged rather than passed on, so callers must be ready for a null font.
 */
#include "client/ui/kit/korean_font.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/text/text_case.h"
#include "host/app/log.h"
#include "host/system/platform.h"
#include "host/text/font.h"

namespace tarvik {

namespace {

// Tried is separate from Font because a null font after an attempt is a final answer, not a reason
// to look again.
struct FontState {
    std::shared_ptr<tarvik::Font> Font;
    bool Tried = false;
    std::string Source = "none";
};

FontState& State() {
    static FontState state;
    return state;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::shared_ptr<Font> FromOs() {
    if (Platform::Kind() == PlatformKind::Web) {
        return nullptr;
    }
    std::vector<std::string> installed;
    try {
        std::vector<std::string> families = Font::InstalledFamilies();
        std::vector<std::string> lowered;
        lowered.reserve(families.size());
        for (const std::string& family : families) {
            lowered.push_back(TextCase::LowerInvariant(family));
        }
        for (std::string_view candidate : KoreanFont::Candidates) {
            // Both sides are lowered, so case does not matter, but the candidate's own spelling is
            // what gets stored. The later de-duplication relies on that exact spelling.
            if (Contains(lowered, TextCase::LowerInvariant(candidate))) {
                installed.emplace_back(candidate);
            }
        }
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Tarvik] OS font list unavailable: ") + error.what());
    }
    // Installed families lead and the other candidates follow in their usual order, so the request
    // still has names when the list was unavailable. With only "Gulim" found, the order is
    // "Gulim", "Malgun Gothic" and so on.
    std::vector<std::string> names = installed;
    for (std::string_view candidate : KoreanFont::Candidates) {
        if (!Contains(names, candidate)) {
            names.emplace_back(candidate);
        }
    }
    try {
        std::shared_ptr<Font> font = Font::FromSystem(names);
        // Set after the font call, so if that throws the source stays "none".
        State().Source =
            installed.empty() ? "OS:unverified (no known Korean font installed)" : "OS:" + installed.front();
        return font;
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Tarvik] Could not create a font from OS fonts: ") + error.what());
        return nullptr;
    }
}

}  // namespace

namespace KoreanFont {

std::shared_ptr<Font> Get() {
    FontState& s = State();
    if (s.Tried) {
        return s.Font;
    }
    // Set before loading, so a failed attempt is not repeated, with its warnings, on each later
    // call.
    s.Tried = true;
    std::shared_ptr<Font> shipped;
    try {
        shipped = Font::FromResource(ResourceName);
    } catch (const std::exception& error) {
        // A damaged file counts as no file: the OS fonts still give a usable skin.
        Log::Warning(std::string("[Tarvik] Could not load the bundled Korean font: ") + error.what());
    }
    if (shipped) {
        AddFallbackNames(*shipped);
        s.Font = std::move(shipped);
        s.Source = "Resources/Fonts/TarvikKorean";
        return s.Font;
    }
    Log::Warning("[Tarvik] Bundled Korean font missing at Resources/Fonts/TarvikKorean; trying OS fonts");
    s.Font = FromOs();
    if (!s.Font) {
        Log::Warning("[Tarvik] No Korean font available; Hangul text may not render");
    }
    return s.Font;
}

// Does not trigger the load: it reads "none" until Get has run.
const std::string& Source() {
    return State().Source;
}

// The font's own families stay in front, so the candidates serve only as fallbacks. A failure here
// is just logged, and Get still returns the shipped font.
void AddFallbackNames(Font& font) {
    try {
        std::vector<std::string> names = font.FamilyNames();
        for (std::string_view candidate : Candidates) {
            if (!Contains(names, candidate)) {
                names.emplace_back(candidate);
            }
        }
        font.SetFamilyNames(std::move(names));
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Tarvik] Could not set font fallback names: ") + error.what());
    }
}

void ResetForTests() {
    State() = FontState{};
}

}  // namespace KoreanFont
}  // namespace tarvik

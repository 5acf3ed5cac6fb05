/*
 * Answers font lookups through Fontconfig and opens the files it names through FontFiles. A lookup
 * by family or character builds a pattern, lets the configuration complete it, then opens the file
 * and face index of a suitable match. Both kinds remember their answers, null included, so a
 * repeated lookup does not notice fonts installed meanwhile. Without a configuration these lookups
 * return null and the family listing throws, while opening a file by path still works.
 */
#include "host/text/font_library.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <stdexcept>

#include "host/text/font_face.h"
#include "host/text/font_files.h"

namespace tarvik {
namespace {

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

}  // namespace

struct FontLibrary::Impl {
    FontFiles Files;
    FcConfig* Config = nullptr;
    std::unordered_map<std::string, FontFace*> ByFamily;  // lower-case family + "#b" or "#r"
    std::unordered_map<uint64_t, FontFace*> ByCharacter;  // character * 2 + bold

    FontFace* Open(const std::string& path, int index) { return Files.Open(path, index); }

    FontFace* FromPattern(FcPattern* font) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            return nullptr;
        }
        // The result can be ignored: if the pattern has no index, `index` stays 0, the first face
        // in the file.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // `file` points into the pattern's own storage, so the pattern must stay alive until this
        // call returns.
        return Open(reinterpret_cast<const char*>(file), index);
    }

    // These values steer the matcher but do not filter its results, so callers still have to check
    // what comes back. Scalable fonts are requested because FontFiles::Open turns others down.
    static PatternPtr Query(int weight) {
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        return pattern;
    }
};

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : _impl(std::make_unique<Impl>()) {
    // May be null, which is why each use of Config tests it first.
    _impl->Config = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() {
    if (_impl->Config != nullptr) {
        FcConfigDestroy(_impl->Config);
    }
}

FontFace* FontLibrary::OpenFile(const std::string& path) {
    return _impl->Open(path, 0);
}

FontFace* FontLibrary::SystemFamily(std::string_view family, bool bold) {
    // A bold request for "DejaVu Sans" is kept under "dejavu sans#b", so spellings that differ
    // only in ASCII case share one entry.
    std::string key = FontFiles::Lower(family) + (bold ? "#b" : "#r");
    if (auto found = _impl->ByFamily.find(key); found != _impl->ByFamily.end()) {
        return found->second;
    }
    FontFace* result = nullptr;
    if (_impl->Config != nullptr && !family.empty()) {
        PatternPtr pattern = Impl::Query(bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        // A string_view need not end in a zero byte, which the C call requires, hence the copy.
        std::string name(family);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        // Both substitutions must come before the match: the first applies the configuration's
        // rules, the second fills in values still unset.
        FcConfigSubstitute(_impl->Config, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult outcome = FcResultNoMatch;
        PatternPtr match(FcFontMatch(_impl->Config, pattern.get(), &outcome));
        // The matcher always offers something; only a font that carries the family's name counts.
        FcChar8* matched = nullptr;
        // One font can carry several family names, so each is compared until the pattern has no
        // more. A null match skips the loop.
        for (int i = 0; match && FcPatternGetString(match.get(), FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
            if (FontFiles::Lower(reinterpret_cast<const char*>(matched)) == FontFiles::Lower(family)) {
                // Only the name has been checked, not the weight: a family without a bold cut may
                // answer with its regular face, so callers test IsBold.
                result = _impl->FromPattern(match.get());
                break;
            }
        }
    }
    _impl->ByFamily.emplace(std::move(key), result);
    return result;
}

FontFace* FontLibrary::SystemFallback(char32_t character, bool bold) {
    uint64_t key = static_cast<uint64_t>(character) * 2 + (bold ? 1 : 0);
    if (auto found = _impl->ByCharacter.find(key); found != _impl->ByCharacter.end()) {
        return found->second;
    }
    FontFace* result = nullptr;
    if (_impl->Config != nullptr) {
        PatternPtr pattern = Impl::Query(bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, character);
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
        // The pattern holds its own reference to the set, so this one can be released at once.
        FcCharSetDestroy(wanted);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(_impl->Config, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult outcome = FcResultNoMatch;
        // Passing FcFalse turns trimming off, so the list keeps fonts that add no characters
        // beyond those before them. The order is by closeness to the pattern, and the first usable
        // font wins.
        FcFontSet* fonts = FcFontSort(_impl->Config, pattern.get(), FcFalse, nullptr, &outcome);
        for (int i = 0; fonts != nullptr && i < fonts->nfont && result == nullptr; ++i) {
            FcCharSet* has = nullptr;
            // Checking the listed character set first avoids opening files that do not claim the
            // character.
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, character)) {
                continue;
            }
            FontFace* face = _impl->FromPattern(fonts->fonts[i]);
            // The opened face has the last word, because Font::Resolve treats glyph index 0 as
            // missing.
            if (face != nullptr && face->GlyphIndex(character) != 0) {
                result = face;
            }
        }
        // The patterns read in the loop belong to this set, so it is destroyed only afterwards.
        if (fonts != nullptr) {
            FcFontSetDestroy(fonts);
        }
    }
    _impl->ByCharacter.emplace(key, result);
    return result;
}

std::vector<std::string> FontLibrary::InstalledFamilies() {
    if (_impl->Config == nullptr) {
        throw std::runtime_error("the system's font configuration could not be loaded");
    }
    // An empty pattern matches every font, and the object set limits the result to family names.
    PatternPtr pattern(FcPatternCreate());
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(_impl->Config, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    if (fonts == nullptr) {
        throw std::runtime_error("the system's font list could not be read");
    }
    std::vector<std::string> names;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            names.emplace_back(reinterpret_cast<const char*>(family));
        }
    }
    FcFontSetDestroy(fonts);
    // std::unique drops only neighbouring repeats, so sorting has to come first. Fonts listing "X"
    // and "X", "X Light" would contribute "X" twice.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace tarvik

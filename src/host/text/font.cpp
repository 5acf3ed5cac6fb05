/*
 * Turns a character and a bold flag into the face, glyph index and thickening that draw it, for
 * fonts built from files, resources or installed families. The factories get their faces from
 * FontLibrary and hand them to the constructor, which keeps plain pointers because the library
 * owns the faces. Resolve searches from the font's own faces outwards and remembers each answer.
 * Replacing the family list therefore has to empty those answers and take a new serial in the same
 * step.
 */
#include "host/text/font.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "host/system/resources.h"
#include "host/text/font_face.h"
#include "host/text/font_library.h"

namespace tarvik {
namespace {

// The first number handed out is 1, so 0 never belongs to a font. The counter has no lock and
// relies on the main-thread rule.
uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

// A face without a family name gives an empty list rather than a list holding a blank name.
std::vector<std::string> OwnFamilies(FontFace* regular) {
    std::vector<std::string> names;
    if (!regular->Family().empty()) {
        names.push_back(regular->Family());
    }
    return names;
}

}  // namespace

Font::Font(FontFace* regular, FontFace* bold, std::vector<std::string> familyNames)
    : _regular(regular), _bold(bold), _familyNames(std::move(familyNames)), _serial(NextSerial()) {
    // Only the bold face may be null: Resolve dereferences the regular one for its last-resort
    // answer.
    if (_regular == nullptr) {
        throw std::invalid_argument("a font needs a regular face");
    }
}

std::shared_ptr<Font> Font::FromFiles(const std::string& regularPath, const std::string& boldPath) {
    FontLibrary& library = FontLibrary::Get();
    FontFace* regular = library.OpenFile(regularPath);
    if (regular == nullptr) {
        throw std::runtime_error("not a usable font file: " + regularPath);
    }
    FontFace* bold = boldPath.empty() ? nullptr : library.OpenFile(boldPath);
    // A null bold face is an error only if a path was given; without one it means "thicken the
    // regular face".
    if (!boldPath.empty() && bold == nullptr) {
        throw std::runtime_error("not a usable font file: " + boldPath);
    }
    return std::make_shared<Font>(regular, bold, OwnFamilies(regular));
}

std::shared_ptr<Font> Font::FromResource(std::string_view name) {
    auto find = [](std::string_view resource) -> std::string {
        // With both files present the .ttf wins.
        for (std::string_view extension : {".ttf", ".otf"}) {
            if (std::optional<std::filesystem::path> path = Resources::Find(resource, extension)) {
                return path->string();
            }
        }
        return {};
    };
    std::string regular = find(name);
    if (regular.empty()) {
        return nullptr;
    }
    // A missing bold resource yields an empty path, which FromFiles accepts. A file that exists
    // but cannot be opened makes it throw instead of returning null.
    return FromFiles(regular, find(std::string(name) + "-Bold"));
}

std::shared_ptr<Font> Font::FromSystem(std::vector<std::string> familyNames) {
    FontLibrary& library = FontLibrary::Get();
    for (const std::string& name : familyNames) {
        if (FontFace* regular = library.SystemFamily(name, false)) {
            FontFace* bold = library.SystemFamily(name, true);
            // The lookup may answer a bold request with a face that is not bold, or with the
            // regular one itself. Dropping it makes bold text use the main face's outlines,
            // thickened.
            if (bold != nullptr && (!bold->IsBold() || bold == regular)) {
                bold = nullptr;
            }
            // The move empties the list being iterated, so nothing may touch `name` or continue
            // the loop afterwards.
            return std::make_shared<Font>(regular, bold, std::move(familyNames));
        }
    }
    std::string list;
    for (const std::string& name : familyNames) {
        list += (list.empty() ? "" : ", ") + name;
    }
    throw std::runtime_error("none of these fonts is installed: " + (list.empty() ? std::string("(no names)") : list));
}

const std::shared_ptr<Font>& Font::SystemDefault() {
    // Built on the first call. If the lambda throws, the static stays uninitialised and the next
    // call tries again.
    static const std::shared_ptr<Font> font = [] {
        const std::vector<std::string> names = {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Arial", "Helvetica"};
        FontLibrary& library = FontLibrary::Get();
        // Checking first avoids the exception FromSystem throws when no name is installed, leaving
        // room for the fallback below.
        for (const std::string& name : names) {
            if (library.SystemFamily(name, false) != nullptr) {
                return FromSystem(names);
            }
        }
        FontFace* any = library.SystemFallback(U'A', false);
        if (any == nullptr) {
            throw std::runtime_error("no font is installed");
        }
        return std::make_shared<Font>(any, nullptr, OwnFamilies(any));
    }();
    return font;
}

std::vector<std::string> Font::InstalledFamilies() {
    return FontLibrary::Get().InstalledFamilies();
}

void Font::SetFamilyNames(std::vector<std::string> familyNames) {
    _familyNames = std::move(familyNames);
    // Remembered answers may point to faces found through the old list, or record that no face was
    // found.
    _resolved.clear();
    _serial = NextSerial();
}

Font::Glyph Font::Resolve(char32_t character, bool bold) const {
    // Doubling frees the lowest bit for the weight: 'A' (65) gives 130 for regular and 131 for
    // bold.
    uint64_t key = static_cast<uint64_t>(character) * 2 + (bold ? 1 : 0);
    if (auto found = _resolved.find(key); found != _resolved.end()) {
        return found->second;
    }
    auto from = [&](FontFace* face) -> std::optional<Glyph> {
        if (face == nullptr) {
            return std::nullopt;
        }
        uint32_t index = face->GlyphIndex(character);
        if (index == 0) {
            return std::nullopt;
        }
        // Thickening is decided per face, so a fallback face that is already bold is not
        // emboldened again.
        return Glyph{face, index, bold && !face->IsBold()};
    };
    std::optional<Glyph> glyph = from(bold && _bold != nullptr ? _bold : _regular);
    // A character missing from the bold face is taken from the regular one, thickened if needed,
    // before another family is tried.
    if (!glyph) {
        glyph = from(_regular);
    }
    FontLibrary& library = FontLibrary::Get();
    for (size_t i = 0; !glyph && i < _familyNames.size(); ++i) {
        glyph = from(library.SystemFamily(_familyNames[i], bold));
    }
    if (!glyph) {
        glyph = from(library.SystemFallback(character, bold));
    }
    // The failed search is remembered too, so an unsupported character costs the full search once
    // per weight until the family list changes.
    Glyph result = glyph.value_or(Glyph{_regular, 0, bold && !_regular->IsBold()});
    _resolved.emplace(key, result);
    return result;
}

}  // namespace tarvik

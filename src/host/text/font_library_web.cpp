#include "host/text/font_library.h"

#include <algorithm>

#include "host/system/resources.h"
#include "host/text/font_face.h"
#include "host/text/font_files.h"

// A web page has no fonts of the system to ask for: the fonts that come with the game's data (the "Fonts" folder of
// the resources) are the installed ones, looked up by family and by character as the desktop's would be.
namespace tarvik {
namespace {

constexpr std::string_view FontFolder = "Fonts";

}  // namespace

struct FontLibrary::Impl {
    FontFiles Files;
    std::vector<FontFace*> Installed;
    bool Scanned = false;

    // The game's own fonts, in name order, opened on the first lookup.
    const std::vector<FontFace*>& Fonts() {
        if (!Scanned) {
            Scanned = true;
            for (const std::string& name : Resources::List(FontFolder)) {
                for (std::string_view extension : {".ttf", ".otf"}) {
                    if (std::optional<std::filesystem::path> path = Resources::Find(name, extension)) {
                        if (FontFace* face = Files.Open(path->string(), 0)) {
                            Installed.push_back(face);
                        }
                        break;
                    }
                }
            }
        }
        return Installed;
    }
};

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : _impl(std::make_unique<Impl>()) {}

FontLibrary::~FontLibrary() = default;

FontFace* FontLibrary::OpenFile(const std::string& path) {
    return _impl->Files.Open(path, 0);
}

FontFace* FontLibrary::SystemFamily(std::string_view family, bool bold) {
    const std::string wanted = FontFiles::Lower(family);
    FontFace* regular = nullptr;
    for (FontFace* face : _impl->Fonts()) {
        if (FontFiles::Lower(face->Family()) != wanted) {
            continue;
        }
        if (face->IsBold() == bold) {
            return face;
        }
        if (regular == nullptr) {
            regular = face;
        }
    }
    // As a system's matcher does, a family without a bold face answers a bold request with its regular one.
    return regular;
}

FontFace* FontLibrary::SystemFallback(char32_t character, bool bold) {
    FontFace* any = nullptr;
    for (FontFace* face : _impl->Fonts()) {
        if (face->GlyphIndex(character) == 0) {
            continue;
        }
        if (face->IsBold() == bold) {
            return face;
        }
        if (any == nullptr) {
            any = face;
        }
    }
    return any;
}

std::vector<std::string> FontLibrary::InstalledFamilies() {
    std::vector<std::string> names;
    for (FontFace* face : _impl->Fonts()) {
        if (!face->Family().empty()) {
            names.push_back(face->Family());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace tarvik

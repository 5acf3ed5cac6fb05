#include "host/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

#include "host/system/resources.h"
#include "host/text/font_face.h"

// A web page has no fonts of the system to ask for: the fonts that come with the game's data (the "Fonts" folder of
// the resources) are the installed ones, looked up by family and by character as the desktop's would be.
namespace tarvik {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

constexpr std::string_view FontFolder = "Fonts";

}  // namespace

struct FontLibrary::Impl {
    FT_Library Library = nullptr;
    std::vector<std::unique_ptr<FontFace>> Faces;
    std::unordered_map<std::string, FontFace*> ByFile;  // "path#index"; null for files that failed
    std::vector<FontFace*> Installed;
    bool Scanned = false;

    FontFace* Open(const std::string& path, int index) {
        std::string key = path + "#" + std::to_string(index);
        if (auto found = ByFile.find(key); found != ByFile.end()) {
            return found->second;
        }
        FT_Face face = nullptr;
        FontFace* result = nullptr;
        if (FT_New_Face(Library, path.c_str(), index, &face) == 0) {
            if (FT_IS_SCALABLE(face)) {
                Faces.push_back(std::make_unique<FontFace>(face, static_cast<int>(Faces.size()) + 1));
                result = Faces.back().get();
            } else {
                FT_Done_Face(face);
            }
        }
        ByFile.emplace(std::move(key), result);
        return result;
    }

    // The game's own fonts, in name order, opened on the first lookup.
    const std::vector<FontFace*>& Fonts() {
        if (!Scanned) {
            Scanned = true;
            for (const std::string& name : Resources::List(FontFolder)) {
                for (std::string_view extension : {".ttf", ".otf"}) {
                    if (std::optional<std::filesystem::path> path = Resources::Find(name, extension)) {
                        if (FontFace* face = Open(path->string(), 0)) {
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

FontLibrary::FontLibrary() : _impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&_impl->Library) != 0) {
        throw std::runtime_error("FreeType could not start");
    }
}

FontLibrary::~FontLibrary() {
    _impl->Faces.clear();
    FT_Done_FreeType(_impl->Library);
}

FontFace* FontLibrary::OpenFile(const std::string& path) {
    return _impl->Open(path, 0);
}

FontFace* FontLibrary::SystemFamily(std::string_view family, bool bold) {
    const std::string wanted = Lower(family);
    FontFace* regular = nullptr;
    for (FontFace* face : _impl->Fonts()) {
        if (Lower(face->Family()) != wanted) {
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

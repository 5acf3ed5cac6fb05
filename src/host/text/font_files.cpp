/*
 * Opens font files through one FreeType library, owns the resulting faces and remembers the
 * outcome for each path and index.
 */
#include "host/text/font_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

#include "host/text/font_face.h"

namespace tarvik {

FontFiles::FontFiles() {
    if (FT_Init_FreeType(&_library) != 0) {
        throw std::runtime_error("FreeType could not start");
    }
}

FontFiles::~FontFiles() {
    // Destroying a face calls into the library, so the faces must go first.
    _faces.clear();
    FT_Done_FreeType(_library);
}

FontFace* FontFiles::Open(const std::string& path, int index) {
    std::string key = path + "#" + std::to_string(index);
    if (auto found = _byFile.find(key); found != _byFile.end()) {
        return found->second;
    }
    FT_Face face = nullptr;
    FontFace* result = nullptr;
    if (FT_New_Face(_library, path.c_str(), index, &face) == 0) {
        if (FT_IS_SCALABLE(face)) {
            // Serials start at 1. Growing the vector moves only the owning pointers, so faces
            // handed out earlier stay put.
            _faces.push_back(std::make_unique<FontFace>(face, static_cast<int>(_faces.size()) + 1));
            result = _faces.back().get();
        } else {
            FT_Done_Face(face);
        }
    }
    // Failures are stored as null, so a failed file is not tried again.
    _byFile.emplace(std::move(key), result);
    return result;
}

std::string FontFiles::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace tarvik

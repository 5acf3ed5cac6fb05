#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;

namespace tarvik {

class FontFace;

/// The rasteriser and the font files opened through it, each face once. Faces are never closed before the process
/// ends, so pointers to them stay valid; main thread only.
class FontFiles {
public:
    /// Throws std::runtime_error when the rasteriser cannot start.
    FontFiles();
    ~FontFiles();
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    /// The face at `index` in a font file; null when the file is missing or holds no scalable face there.
    FontFace* Open(const std::string& path, int index);

    /// ASCII letters made lower case, for comparing family names.
    [[nodiscard]] static std::string Lower(std::string_view text);

private:
    FT_LibraryRec_* _library = nullptr;
    std::vector<std::unique_ptr<FontFace>> _faces;
    std::unordered_map<std::string, FontFace*> _byFile;  // "path#index"; null for files that failed
};

}  // namespace tarvik

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik {

class FontFace;

/// The process's font machinery: the rasteriser, the faces opened so far and the system font lookups.
/// Faces are never closed before the process ends, so pointers to them stay valid; main thread only.
class FontLibrary {
public:
    static FontLibrary& Get();

    /// The face of a font file (its first face); null when the file is missing or not a font.
    FontFace* OpenFile(const std::string& path);
    /// The installed face of exactly this family (case-insensitive), bold or regular; null when not installed.
    FontFace* SystemFamily(std::string_view family, bool bold);
    /// Any installed face that has a glyph for the character, preferring bold ones when asked; null when none has.
    FontFace* SystemFallback(char32_t character, bool bold);
    /// Family names of every installed font, sorted and without repeats; throws std::runtime_error when they cannot be
    /// read.
    std::vector<std::string> InstalledFamilies();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    ~FontLibrary();

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik {

class FontFace;

/// A typeface for GUI text at any pixel size: a regular face, a bold face (or thickened regular outlines),
/// and a list of family names searched, glyph by glyph, for characters the faces lack. After that list, any
/// installed font that has the character is used, so text never shows a missing glyph box while some font has it.
/// Fonts are shared: styles and skins hold them by `std::shared_ptr`. Main thread only.
class Font {
public:
    /// Where one character's glyph comes from.
    struct Glyph {
        FontFace* Face = nullptr;
        uint32_t Index = 0;    // 0: no font has the character; the main face's missing-glyph box is drawn
        bool Thicken = false;  // bold asked of a face that is not bold
    };

    /// A font from files; an empty bold path thickens the regular outlines for bold.
    /// Throws std::runtime_error naming the file when the regular file is missing or not a font.
    static std::shared_ptr<Font> FromFiles(const std::string& regularPath, const std::string& boldPath = {});
    /// The font resource of that name without extension ("Fonts/TarvikKorean"): NAME.ttf or NAME.otf, with
    /// NAME-Bold beside it when present. Null when the resource does not exist.
    static std::shared_ptr<Font> FromResource(std::string_view name);
    /// A font from installed families: the first one installed is the main face, all of them the fallback list.
    /// Throws std::runtime_error when none of them is installed.
    static std::shared_ptr<Font> FromSystem(std::vector<std::string> familyNames);
    /// The system's plain sans-serif font, for skins that name none. Throws std::runtime_error when the
    /// system has no usable font at all.
    static const std::shared_ptr<Font>& SystemDefault();
    /// Family names of every installed font; throws std::runtime_error when the system's list cannot be read.
    static std::vector<std::string> InstalledFamilies();

    Font(FontFace* regular, FontFace* bold, std::vector<std::string> familyNames);

    /// Process-unique number: texts laid out in this font are cached under it.
    [[nodiscard]] uint64_t Serial() const { return _serial; }
    /// The family names: the font's own first, then fallbacks in the order they are searched.
    [[nodiscard]] const std::vector<std::string>& FamilyNames() const { return _familyNames; }
    /// Replaces the family list (glyphs the faces have are unaffected); texts laid out before are laid out anew.
    void SetFamilyNames(std::vector<std::string> familyNames);
    /// The face, glyph and thickening that draw a character.
    [[nodiscard]] Glyph Resolve(char32_t character, bool bold) const;
    /// The face whose line metrics set a line's height.
    [[nodiscard]] FontFace* MainFace() const { return _regular; }

private:
    FontFace* _regular;
    FontFace* _bold;
    std::vector<std::string> _familyNames;
    uint64_t _serial;
    mutable std::unordered_map<uint64_t, Glyph> _resolved;  // key: character * 2 + bold
};

}  // namespace tarvik

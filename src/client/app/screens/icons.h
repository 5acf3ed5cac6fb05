#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

/// The square icon tile of a weapon or item: a background in the family's colour, an inner plate, and the shell's
/// rendered icon with a small glyph badge, or the glyph alone, large, when there is no rendered icon. Each entry's
/// colour, glyph and flags are worked out once and kept until the language changes. Rects are screen rects.
/// Main thread only.
class Icons {
public:
    Icons() = delete;

    /// One cached entry.
    struct Icon {
        tarvik::Color Color;
        /// The glyph as bold markup: "<b>" + glyph + "</b>".
        std::string Glyph;
        /// The shell catalogue has a shape for this weapon.
        bool Shape = false;
        /// The glyph is two characters or more.
        bool Wide = false;
    };

    /// Draws one tile. `family` is "item" for items and none in the archive; `glyphName` is the localised name.
    static void Draw(const Rect& r, std::optional<std::string_view> iconKey, std::optional<std::string_view> family,
                     std::optional<std::string_view> glyphName, bool enabled);
    /// The cached entry for the key and family, made on first use; valid until the language changes.
    [[nodiscard]] static const Icon& Get(std::optional<std::string_view> iconKey,
                                         std::optional<std::string_view> family,
                                         std::optional<std::string_view> glyphName);
    /// The opaque tile colour of a family; families without one of their own take a hue from the icon key.
    [[nodiscard]] static tarvik::Color FamilyColor(std::optional<std::string_view> family,
                                                   std::optional<std::string_view> iconKey);
    /// The glyph a key shows: its catalogue glyph, else the first character of the name, else "?".
    [[nodiscard]] static std::string GlyphText(std::optional<std::string_view> key,
                                               std::optional<std::string_view> glyphName);
    /// A size in pixels rounded half to even.
    [[nodiscard]] static int BadgeSide(float width, float share);

    /// Number of cached entries.
    [[nodiscard]] static size_t CacheSize();
    /// Empties the cache (tests).
    static void ResetForTests();
};

}  // namespace tarvik

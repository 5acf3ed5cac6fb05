/*
 * Paints square icon tiles from one cache of colours, glyphs and flags shared by the whole
 * process. Draw asks Get for the entry, and Get builds a missing one through FamilyColor and
 * GlyphText. An entry is stored under the icon key, or under the name when there is no key, and
 * then under the family. Later requests return the stored entry until Loc::Version changes, which
 * drops the whole cache. Painting runs from back to front: background, plate, then the baked shape
 * with its badge, or the glyph alone.
 */
#include "client/app/screens/icons.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "client/services/texts/catalog_texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/shapes/shape_catalog.h"
#include "client/world/shapes/shape_icon_baker.h"
#include "core/text/utf16.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr std::string_view ItemFamily = "item";
constexpr std::string_view IconPrefix = "icon_";
constexpr Color Grey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color BadgeColour{0.07f, 0.07f, 0.09f, 0.85f};
constexpr float DisabledShare = 0.7f;
constexpr float PlateShare = 0.35f;
constexpr float Inset = 0.12f;
constexpr float BadgeHeight = 0.42f;
constexpr float WideBadge = 0.6f;
constexpr float FallbackSaturation = 0.55f;
constexpr float FallbackValue = 0.85f;

struct Family {
    std::string_view Name;
    Color Colour;
};

constexpr Family Families[] = {
    {.Name = "wind", .Colour = {0.55f, 0.9f, 0.55f, 1}},  {.Name = "energy", .Colour = {0.3f, 0.8f, 1, 1}},
    {.Name = "quake", .Colour = {0.8f, 0.5f, 0.25f, 1}},  {.Name = "water", .Colour = {0.25f, 0.5f, 0.95f, 1}},
    {.Name = "blast", .Colour = {0.95f, 0.55f, 0.2f, 1}}, {.Name = "terrain", .Colour = {0.65f, 0.45f, 0.25f, 1}},
    {.Name = "fire", .Colour = {0.95f, 0.3f, 0.2f, 1}},   {.Name = "warp", .Colour = {0.7f, 0.45f, 0.95f, 1}},
    {.Name = "fog", .Colour = {0.7f, 0.74f, 0.8f, 1}},    {.Name = "guided", .Colour = {0.65f, 0.45f, 1, 1}},
};

/// Entries by key, then by family: the family decides the colour, so one key drawn for two families keeps two.
using FamilyEntries = std::map<std::string, Icons::Icon, std::less<>>;

// Count is kept beside the maps because Entries.size() would give the number of keys, not of key
// and family pairs.
struct IconCache {
    std::map<std::string, FamilyEntries, std::less<>> Entries;
    size_t Count = 0;
    int Version = -1;
};

IconCache& Cache() {
    static IconCache cache;
    return cache;
}

/// FNV-1a over the key's bytes: the same in every run and on every platform.
uint32_t StableHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed; otherwise
        // such keys would hash differently between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Converts a hue of 0 to 1, saturation and value to an opaque colour; the hue must not be
// negative. Hue 0.5 gives sector 3 with f = 0, so q equals v and the result is {p, v, v}. The
// modulo takes hue 1 back to sector 0.
Color Hsv(float h, float s, float v) {
    const float sector = h * 6.0f;
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color Toward(Color c, Color target, float t) {
    return {c.R + (target.R - c.R) * t, c.G + (target.G - c.G) * t, c.B + (target.B - c.B) * t,
            c.A + (target.A - c.A) * t};
}

// An icon key that is present but empty still wins over the name. The result is a view into the
// caller's text, so it must be used while that text lives.
std::string_view CacheKey(std::optional<std::string_view> iconKey, std::optional<std::string_view> glyphName) {
    if (iconKey.has_value()) {
        return *iconKey;
    }
    return glyphName.value_or(std::string_view{});
}

void Fill(const Rect& r, Color c) {
    Gui::DrawTexture(r, *UiSkin::Tex(c));
}

}  // namespace

Color Icons::FamilyColor(std::optional<std::string_view> family, std::optional<std::string_view> iconKey) {
    if (family.has_value()) {
        for (const Family& f : Families) {
            if (f.Name == *family) {
                return f.Colour;
            }
        }
    }
    // The mask is part of the colour: 2^31 leaves 128 when divided by 360, so without it keys with
    // the top bit set would move by 128 degrees of hue. No key gives hue 0.
    const uint32_t hash = iconKey.has_value() ? StableHash(*iconKey) & 0x7fffffffu : 0u;
    const float hue = static_cast<float>(hash % 360u);
    return Hsv(hue / 360.0f, FallbackSaturation, FallbackValue);
}

std::string Icons::GlyphText(std::optional<std::string_view> key, std::optional<std::string_view> glyphName) {
    if (std::optional<std::string> glyph = CatalogTextsV3::Glyph(key); glyph.has_value() && !glyph->empty()) {
        return *glyph;
    }
    if (!glyphName.has_value() || glyphName->empty()) {
        return "?";
    }
    // The first whole character: a Hangul syllable is three bytes, and some glyphs are outside the BMP.
    const Utf16::Decoded first = Utf16::DecodeAt(*glyphName, 0);
    return std::string(glyphName->substr(0, first.Bytes));
}

const Icons::Icon& Icons::Get(std::optional<std::string_view> iconKey, std::optional<std::string_view> family,
                              std::optional<std::string_view> glyphName) {
    IconCache& cache = Cache();
    // This check comes before any lookup because the stored glyphs come from localised texts.
    // Clearing also ends the life of references handed out earlier; plain inserts do not, since
    // map nodes stay where they are.
    if (cache.Version != Loc::Version()) {
        cache.Entries.clear();
        cache.Count = 0;
        cache.Version = Loc::Version();
    }
    const std::string_view key = CacheKey(iconKey, glyphName);
    const std::string_view familyKey = family.value_or(std::string_view{});
    auto byKey = cache.Entries.find(key);
    if (byKey == cache.Entries.end()) {
        byKey = cache.Entries.emplace(std::string(key), FamilyEntries{}).first;
    }
    FamilyEntries& entries = byKey->second;
    if (auto found = entries.find(familyKey); found != entries.end()) {
        return found->second;
    }
    Icon icon;
    icon.Color = FamilyColor(family, key);
    std::string_view id = key;
    // The prefix is removed for the catalogue lookup only: "icon_abc" asks for "abc", while the
    // cache and the colour hash keep the whole key.
    if (id.starts_with(IconPrefix)) {
        id.remove_prefix(IconPrefix.size());
    }
    icon.Shape = ShapeCatalog::Has(id);
    const std::string glyph = GlyphText(key, glyphName);
    icon.Glyph = "<b>" + glyph + "</b>";
    // Counted on the plain glyph, since the bold tags in icon.Glyph would make every entry wide.
    icon.Wide = Utf16::CodePoints(glyph) > 1;
    ++cache.Count;
    return entries.emplace(std::string(familyKey), std::move(icon)).first->second;
}

int Icons::BadgeSide(float width, float share) {
    return static_cast<int>(std::nearbyint(share * width));
}

void Icons::Draw(const Rect& r, std::optional<std::string_view> iconKey, std::optional<std::string_view> family,
                 std::optional<std::string_view> glyphName, bool enabled) {
    const Icon& icon = Get(iconKey, family, glyphName);
    Color c = icon.Color;
    if (!enabled) {
        c = Toward(c, Grey, DisabledShare);
    }
    // The background is the tile colour at 55 percent brightness. The alpha term keeps an opaque
    // colour opaque: 1 * 0.55 + 0.45 = 1.
    Fill(r, {c.R * 0.55f, c.G * 0.55f, c.B * 0.55f, c.A * 0.55f + 0.45f});
    const bool item = family.has_value() && *family == ItemFamily;
    if (!item && icon.Shape) {
        const Color plate = Toward(c, Color::Black(), PlateShare);
        const float d = Inset * r.Width;
        Fill({r.X + d, r.Y + d, r.Width - 2 * d, r.Height - 2 * d}, plate);
    }
    const UiStyles& st = UiSkin::Styles();
    // Items never reach the baker, even when their key has a shape. When the baker returns false,
    // the large glyph takes over, so the tile is not left without a symbol.
    const bool rendered =
        !item && icon.Shape && ShapeIconBaker::Draw(r, CacheKey(iconKey, glyphName), family, std::nullopt, enabled);
    if (!rendered) {
        GuiText::Label(r, icon.Glyph, *st.IconGlyph);
        return;
    }
    // The badge sits in the lower right corner and both sides follow the tile's width: a tile 100
    // wide gets a badge of 42 by 42, or 60 by 42 for a wide glyph.
    const float f = static_cast<float>(BadgeSide(r.Width, BadgeHeight));
    const float g = icon.Wide ? static_cast<float>(BadgeSide(r.Width, WideBadge)) : f;
    const Rect badge{r.X + r.Width - g, r.Y + r.Height - f, g, f};
    Fill(badge, BadgeColour);
    GuiText::Label(badge, icon.Glyph, *TextFit::Style(st.TinyCenter, icon.Glyph, g));
}

size_t Icons::CacheSize() {
    return Cache().Count;
}

void Icons::ResetForTests() {
    Cache() = IconCache{};
}

}  // namespace tarvik

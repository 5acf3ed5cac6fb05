/*
 * Maps weapon ids to the specification of how their shell is drawn. The first lookup fills the
 * table from the weapon presentations, storing a weapon's child shell under a prefixed key. An id
 * without a row gets a specification made from its family and tier, cached under that pair. Halo
 * colours and a string hash that is the same on every run are worked out here too, without
 * touching the tables.
 */
#include "client/world/shapes/shape_catalog.h"

#include <cmath>
#include <cstdint>

#include "client/world/weapons/weapon_presentation.h"
#include "core/text/utf16.h"

namespace tarvik {
namespace {

using enum ShapeTab;
using enum OrientMode;

constexpr std::string_view ChildPrefix = "child:";
constexpr Color DarkHalo{32.0f / 255.0f, 32.0f / 255.0f, 42.0f / 255.0f, 0.35f};
constexpr Color WhiteHalo{1.0f, 1.0f, 1.0f, 0.3f};
constexpr float WeaponHaloAlpha = 0.42f;
constexpr float HeavyMinPx = 22.0f;
constexpr float DefaultMinPx = 18.0f;

constexpr std::uint32_t FnvOffset = 2166136261u;
constexpr std::uint32_t FnvPrime = 16777619u;

float SrgbToLinear(float c) {
    // Undoes the sRGB transfer curve, linear near black and a power above it: 0.5 becomes about
    // 0.214. Luminance weights are only valid on linear values.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// A family without a row, such as "blast", gets the same base as no family at all.
std::string_view FallbackBase(std::optional<std::string_view> family) {
    if (!family) {
        return "ogive_fins";
    }
    struct Row {
        std::string_view Family;
        std::string_view Shape;
    };
    static constexpr Row Rows[] = {
        {.Family = "wind", .Shape = "pinwheel"},       {.Family = "energy", .Shape = "light_spear"},
        {.Family = "quake", .Shape = "spiked_core"},   {.Family = "water", .Shape = "droplet"},
        {.Family = "terrain", .Shape = "clod"},        {.Family = "fire", .Shape = "flask"},
        {.Family = "warp", .Shape = "ring_capsule"},   {.Family = "fog", .Shape = "vented_can"},
        {.Family = "guided", .Shape = "swallow_dart"},
    };
    for (const Row& row : Rows) {
        if (row.Family == *family) {
            return row.Shape;
        }
    }
    return "ogive_fins";
}

}  // namespace

// Returns the pointer by reference so that Ensure can set it; null means the table has not been
// built yet.
ShapeCatalog::SpecMap*& ShapeCatalog::ById() {
    static SpecMap* byId = nullptr;
    return byId;
}

ShapeCatalog::SpecMap& ShapeCatalog::Fallbacks() {
    static auto* fallbacks = new SpecMap();
    return *fallbacks;
}

std::vector<std::string>& ShapeCatalog::IdList() {
    static auto* ids = new std::vector<std::string>();
    return *ids;
}

void ShapeCatalog::Ensure() {
    if (ById() != nullptr) {
        return;
    }
    // The map must exist before the loop, because Add writes through this pointer.
    ById() = new SpecMap();
    for (const WeaponPresentation& weapon : WeaponPresentations::All()) {
        Add(std::string(weapon.WeaponId), weapon.Shell);
        if (weapon.Child) {
            Add(std::string(ChildPrefix) + std::string(weapon.WeaponId), *weapon.Child);
        }
    }
}

void ShapeCatalog::Add(std::string id, const ShellShapeRow& row) {
    ShapeSpec spec;
    spec.WeaponId = id;
    spec.ShapeId = row.Shape;
    spec.ChildShapeId = row.ChildShape;
    spec.Tab = row.Tab;
    spec.Size = row.Size;
    spec.Orient = row.Orient;
    spec.Rate = row.Rate;
    spec.Wobble = row.Wobble;
    spec.Flags = row.Flags;
    spec.Trail = row.Trail;
    spec.Muzzle = row.Muzzle;
    spec.Trail2 = row.Trail2;
    spec.Muzzle2 = row.Muzzle2;
    const bool heavy = row.Tab == Heavy || row.Tab == Disaster;
    // A value given in the row wins; the tab only decides the default, 22 for Heavy and Disaster
    // and 18 for the rest.
    spec.MinPx = row.MinPx.value_or(heavy ? HeavyMinPx : DefaultMinPx);
    const bool glowing = row.Tab == Disaster || row.Tab == Mobility;
    spec.Halo = row.Halo.value_or(glowing ? HaloMode::Weapon : HaloMode::Auto);
    spec.RibbonWidth = row.RibbonWidth;
    spec.RibbonTime = row.RibbonTime;
    // Child rows can be looked up but stay out of the public id list. The id is copied here
    // because the insertion below moves it away.
    if (!id.starts_with(ChildPrefix)) {
        IdList().push_back(id);
    }
    ById()->insert_or_assign(std::move(id), std::move(spec));
}

// A child lookup tries the prefixed key, then the weapon's own row, then the fallback, so a weapon
// without a child row shows its own shell.
const ShapeSpec& ShapeCatalog::Get(std::string_view weaponId, std::optional<std::string_view> family,
                                   std::optional<std::string_view> tier, bool child) {
    Ensure();
    const SpecMap& rows = *ById();
    if (child) {
        // One buffer for every child lookup, so that a launch allocates nothing once it has grown.
        static auto* key = new std::string();
        key->assign(ChildPrefix);
        key->append(weaponId);
        if (auto it = rows.find(*key); it != rows.end()) {
            return it->second;
        }
    }
    if (auto it = rows.find(weaponId); it != rows.end()) {
        return it->second;
    }
    return Fallback(family, tier);
}

const ShapeSpec& ShapeCatalog::Fallback(std::optional<std::string_view> family, std::optional<std::string_view> tier) {
    static auto* key = new std::string();
    // Family and tier form the key, as in "fire|heavy". A missing family shares its entry with
    // "blast", which is sound because both resolve to the same base shape.
    key->assign(family.value_or("blast"));
    key->push_back('|');
    if (tier) {
        key->append(*tier);
    }
    SpecMap& cached = Fallbacks();
    if (auto it = cached.find(*key); it != cached.end()) {
        return it->second;
    }
    std::string_view base = FallbackBase(family);
    ShapeSpec spec;
    spec.WeaponId = "";
    spec.Tab = Basic;
    spec.Size = 1.0f;
    spec.Orient = N;
    spec.Rate = 1.0f;
    spec.Trail = ShellTrail::Smoke;
    spec.Muzzle = MuzzleKind::F1;
    spec.MinPx = DefaultMinPx;
    spec.ShapeId = base;
    std::string_view t = tier.value_or(std::string_view{});
    // The tier adds a suffix to the base shape, so fire and heavy give "flask+hazard". An
    // unrecognised tier keeps the basic values set above.
    if (tier && t == "heavy") {
        spec.ShapeId.append("+hazard");
        spec.Tab = Heavy;
        spec.Size = 1.2f;
        spec.Muzzle = MuzzleKind::F4;
        spec.MinPx = HeavyMinPx;
    } else if (tier && t == "disaster") {
        spec.ShapeId.append("+hoop");
        spec.Tab = Disaster;
        spec.Size = 1.2f;
        spec.Orient = U;
        spec.Rate = 0.5f;
        spec.Muzzle = MuzzleKind::F7;
        spec.Halo = HaloMode::Weapon;
        spec.MinPx = HeavyMinPx;
    } else if (tier && t == "mobility") {
        spec.ShapeId.append("+glowring");
        spec.Tab = Mobility;
        spec.Trail = ShellTrail::Ring;
        spec.Muzzle = MuzzleKind::F8;
        spec.Halo = HaloMode::Weapon;
    }
    // The map stores its own copy of the key, since the buffer is overwritten by the next call.
    return cached.emplace(*key, std::move(spec)).first->second;
}

bool ShapeCatalog::Has(std::string_view weaponId) {
    Ensure();
    return ById()->contains(weaponId);
}

const std::vector<std::string>& ShapeCatalog::Ids() {
    Ensure();
    return IdList();
}

// A null spec is treated like automatic mode, where the weapon colour's brightness decides.
Color ShapeCatalog::HaloColor(const ShapeSpec* spec, const Color& weapon) {
    if (spec != nullptr && spec->Halo == HaloMode::Weapon) {
        return {weapon.R, weapon.G, weapon.B, WeaponHaloAlpha};
    }
    if (spec != nullptr && spec->Halo == HaloMode::Dark) {
        return DarkHalo;
    }
    // Contrast decides: pure green, luminance 0.7152, gets the dark halo, and pure red, 0.2126,
    // the white one.
    return Luminance(weapon) > 0.5f ? DarkHalo : WhiteHalo;
}

float ShapeCatalog::Luminance(const Color& c) {
    return 0.2126f * SrgbToLinear(c.R) + 0.7152f * SrgbToLinear(c.G) + 0.0722f * SrgbToLinear(c.B);
}

// FNV-1a over UTF-16 code units instead of bytes, so a character outside ASCII is mixed as one or
// two 16-bit units whatever its UTF-8 length.
int ShapeCatalog::StableHash(std::string_view s) {
    std::uint32_t h = FnvOffset;
    auto mix = [&h](std::uint32_t unit) { h = (h ^ unit) * FnvPrime; };
    for (std::size_t pos = 0; pos < s.size();) {
        Utf16::Decoded d = Utf16::DecodeAt(s, pos);
        pos += d.Bytes;
        if (d.Units == 2) {
            // Splits a code point above 0xFFFF into its surrogate pair: U+1F600 leaves 0xF600,
            // which is mixed as 0xD83D and then 0xDE00.
            std::uint32_t v = static_cast<std::uint32_t>(d.CodePoint) - 0x10000u;
            mix(0xD800u + (v >> 10));
            mix(0xDC00u + (v & 0x3FFu));
        } else {
            mix(static_cast<std::uint32_t>(d.CodePoint));
        }
    }
    // Clearing the top bit keeps the result non-negative, so a caller can take a remainder of it
    // as an index.
    return static_cast<int>(h & 0x7fffffffu);
}

}  // namespace tarvik

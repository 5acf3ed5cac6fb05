#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/shapes/shape_spec.h"
#include "host/render/shading/color.h"

namespace tarvik {

struct ShellShapeRow;

/// The table from weapon id to shell look: one ShapeSpec per weapon (and per weapon whose child shells look different,
/// under "child:" + id), made from the weapons' presentation rows in their order. Weapons without a row get a
/// ShapeSpec made from their family and tier, made once per pair and kept. Main thread only.
class ShapeCatalog {
public:
    ShapeCatalog() = delete;

    /// The size ladder; rows also use sizes between these.
    static constexpr float XS = 0.8f;
    static constexpr float Sm = 0.9f;
    static constexpr float M = 1.0f;
    static constexpr float L = 1.2f;
    static constexpr float XL = 1.45f;

    /// The ShapeSpec of a weapon's shell (child: of one of its child shells), never missing. family and tier are the
    /// weapon's from the ruleset, none when unknown; they choose the fallback of a weapon without a row.
    [[nodiscard]] static const ShapeSpec& Get(std::string_view weaponId, std::optional<std::string_view> family,
                                              std::optional<std::string_view> tier, bool child);
    /// The table has a row under exactly this key ("child:" keys count).
    [[nodiscard]] static bool Has(std::string_view weaponId);
    /// Row keys in insertion order, without the "child:" rows.
    [[nodiscard]] static const std::vector<std::string>& Ids();
    /// The halo colour behind a shell of that weapon colour; ShapeSpec may be none.
    [[nodiscard]] static Color HaloColor(const ShapeSpec* spec, const Color& weapon);
    /// Relative luminance of an sRGB colour (alpha ignored).
    [[nodiscard]] static float Luminance(const Color& c);
    /// FNV-1a over the text's UTF-16 code units, top bit cleared: 0 .. 2^31 - 1, the same in every run.
    [[nodiscard]] static int StableHash(std::string_view s);

    /// Builds the rows on first use.
    static void Ensure();
    /// The ShapeSpec for a weapon without a row, by family (none: "blast") and tier.
    [[nodiscard]] static const ShapeSpec& Fallback(std::optional<std::string_view> family,
                                                   std::optional<std::string_view> tier);

private:
    /// A row under that key; its minimum size and halo follow its tab unless the row sets them.
    static void Add(std::string id, const ShellShapeRow& row);

    using SpecMap = std::map<std::string, ShapeSpec, std::less<>>;
    /// Kept for the run: never freed from a static destructor.
    static SpecMap*& ById();
    static SpecMap& Fallbacks();
    static std::vector<std::string>& IdList();
};

}  // namespace tarvik

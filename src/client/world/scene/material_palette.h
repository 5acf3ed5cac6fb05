#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

/// The terrain material table: for each material id its top and side colours, its slice in the shaders' material
/// arrays and its gloss, emission and mud parameters. Built on first use; lives for the run.
namespace MaterialPalette {

struct Entry {
    Color32 Top;
    Color32 Side;
    /// 0..SliceCount - 1.
    int Slice = 0;
    float Gloss = 0.0f;
    /// Emission strength.
    float Emit = 0.0f;
    /// Mud-capable: the shaders darken it most when wet.
    bool Mud = false;
};

inline constexpr int SliceCount = 16;
inline constexpr Color32 UnknownTop{200, 60, 200, 255};
inline constexpr Color32 UnknownSide{160, 40, 160, 255};

/// By exact id.
[[nodiscard]] const std::map<std::string, Entry, std::less<>>& Entries();
/// Per slice; slices without a material stay 0. Mud holds 1 for mud-capable slices.
[[nodiscard]] const std::array<float, SliceCount>& Gloss();
[[nodiscard]] const std::array<float, SliceCount>& Emit();
[[nodiscard]] const std::array<float, SliceCount>& Mud();

/// UnknownTop for an absent id or one without an entry.
[[nodiscard]] Color32 TopColor(std::optional<std::string_view> id);
/// UnknownSide for an absent id or one without an entry.
[[nodiscard]] Color32 SideColor(std::optional<std::string_view> id);
/// -1 for an absent id or one without an entry.
[[nodiscard]] int Slice(std::optional<std::string_view> id);
/// The entry's emission is above 0.1.
[[nodiscard]] bool Emissive(std::optional<std::string_view> id);
[[nodiscard]] constexpr Color32 C(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {r, g, b, 255};
}
/// Stores the entry (replacing one of that id) and its slice's gloss, emission and mud. Throws ArgumentError for a
/// slice outside 0..SliceCount - 1.
void Add(std::string_view id, int slice, Color32 top, Color32 side, float gloss, float emit, bool mud);
/// Uploads the three slice arrays as the global shader arrays "_TarvikMatGloss", "_TarvikMatEmit", "_TarvikMatMud".
void ApplyGlobals();

}  // namespace MaterialPalette
}  // namespace tarvik

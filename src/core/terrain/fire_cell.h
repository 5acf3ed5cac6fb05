#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvik {

/// What burns in a cell: the solid cell itself, or something on its surface (foliage, a bush, a fire on top).
enum class FireKind : uint8_t {
    Material = 0,
    Surface = 1,
};

/// One burning cell: world phases of burning left, its kind, and the seat credited with it.
struct FireCell {
    int32_t BurnLeft = 0;
    FireKind Kind = FireKind::Material;
    int32_t OwnerSeat = 0;

    constexpr FireCell() = default;
    constexpr FireCell(int32_t burnLeft, FireKind kind, int32_t ownerSeat)
        : BurnLeft(burnLeft), Kind(kind), OwnerSeat(ownerSeat) {}

    [[nodiscard]] constexpr FireCell WithBurnLeft(int32_t burnLeft) const { return {burnLeft, Kind, OwnerSeat}; }
    /// "surface" for Surface, "material" for every other value.
    [[nodiscard]] static std::string_view KindName(FireKind kind);
    /// kind ":" burnLeft ":" ownerSeat, e.g. "surface:2:1".
    [[nodiscard]] std::string ToString() const;

    friend constexpr bool operator==(const FireCell&, const FireCell&) = default;
};

static_assert(std::is_trivially_copyable_v<FireCell>);

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvik {

/// What occupies an air cell without being solid.
enum class OverlayKind : uint8_t {
    None = 0,
    Water = 1,
    Foliage = 2,
    Bush = 3,
    Stream = 4,
};

/// The wire names of the overlay kinds.
namespace OverlayKinds {

inline constexpr std::string_view Water = "water";
inline constexpr std::string_view Foliage = "foliage";
inline constexpr std::string_view Bush = "bush";
inline constexpr std::string_view Stream = "stream";

/// The wire name; none for None or any value outside the enumeration.
[[nodiscard]] std::optional<std::string_view> Name(OverlayKind kind);
/// Exact, case-sensitive; anything else (an absent name too) is None.
[[nodiscard]] OverlayKind Parse(std::optional<std::string_view> name);
/// Foliage and bushes.
[[nodiscard]] constexpr bool IsLeafy(OverlayKind kind) {
    return kind == OverlayKind::Foliage || kind == OverlayKind::Bush;
}

}  // namespace OverlayKinds

/// One overlay cell. Hp: hit points of foliage or a bush; for a stream its flow and direction packed by the stream
/// rules; 0 for standing water. ObjectId: the map object it belongs to (a tree's foliage, a bush), 0 for none.
struct OverlayCell {
    OverlayKind Kind = OverlayKind::None;
    int32_t Hp = 0;
    int32_t ObjectId = 0;

    constexpr OverlayCell() = default;
    constexpr OverlayCell(OverlayKind kind, int32_t hp, int32_t objectId) : Kind(kind), Hp(hp), ObjectId(objectId) {}

    /// Standing water: (Water, 0, 0).
    [[nodiscard]] static constexpr OverlayCell WaterUnit() { return {OverlayKind::Water, 0, 0}; }
    [[nodiscard]] constexpr OverlayCell WithHp(int32_t hp) const { return {Kind, hp, ObjectId}; }
    /// "water:0", "foliage:3#7"; the name is empty for None.
    [[nodiscard]] std::string ToString() const;

    friend constexpr bool operator==(const OverlayCell&, const OverlayCell&) = default;
};

static_assert(std::is_trivially_copyable_v<OverlayCell>);

}  // namespace tarvik

#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/hex/hex_coord.h"

namespace tarvik {

struct MapSource;
struct MapCompileResult;

/// Four sky islands from a 64-bit seed: rugged tops, two spawns and a tree scatter each, optional bridges, rock
/// fragments near the centre and thinner islands hanging below. A pure function of the seed: every device builds
/// the same source, so the same compiled map and map hash.
namespace RandomIslandMap {

inline constexpr std::string_view Slug = "random-sky-islands";
/// Bounds radius of the generated map.
inline constexpr int32_t Radius = 10;
/// Hex distance of each island centre from (0, 0).
inline constexpr int32_t CenterDistance = 6;
/// The ASCII word SKYISLAN, big-endian: key of the main stream.
inline constexpr uint64_t Salt = 0x534B5949534C414EULL;
/// Direction offsets of the four islands from the rotation.
inline constexpr std::array<int, 4> Sectors{0, 3, 2, 5};

/// Orders coordinates by Q, then R, both ascending.
struct Less {
    [[nodiscard]] bool operator()(const HexCoord& a, const HexCoord& b) const;
};

/// One island while it is being built.
struct Island {
    /// CenterDistance times its direction.
    HexCoord Center;
    /// Unit direction from (0, 0) towards the island.
    HexCoord Radial;
    /// Unit direction along which its two spawns lie.
    HexCoord SpawnDirection;
    /// Top layer, 13 to 15.
    int32_t Top = 0;
    /// Main body and lobes.
    std::set<HexCoord, Less> Columns;
};

/// -1, 0 or +1 by Q, then R.
[[nodiscard]] int Compare(const HexCoord& a, const HexCoord& b);
/// Center - Radial + k * SpawnDirection; the spawns of an island are at k = 1 and k = -3.
[[nodiscard]] HexCoord SpawnAt(const Island& island, int32_t k);

/// The schema-2 source of the seed.
[[nodiscard]] MapSource CreateSource(uint64_t seed);
/// The source of the seed, compiled and validated with the default materials and limits.
[[nodiscard]] MapCompileResult Generate(uint64_t seed);

}  // namespace RandomIslandMap
}  // namespace tarvik

#pragma once

#include <cstdint>

#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct LocalWeather;
struct TankState;

/// One pass of a tornado over the columns it covers: hurts and throws tanks, batters trees, strips foliage and casts
/// embers from the fires beneath.
namespace TornadoPass {

/// The ASCII word TORNADOT, salt of the throw stream.
inline constexpr uint64_t ThrowSalt = 0x544f524e41444f54ull;

/// dir is the heading for embers; negative casts none.
void Run(EffectContext& ctx, const LocalWeather& w, int32_t dir, int32_t tick);
/// Throws the tank to a free landing one or two columns away, or leaves it.
void Throw(EffectContext& ctx, const LocalWeather& w, TankState& tank, int32_t tick);
/// Some neighbour of from next to to is passable at height.
[[nodiscard]] bool HasClearPath(EffectContext& ctx, int32_t seat, const HexCoord& from, const HexCoord& to,
                                int32_t height);

}  // namespace TornadoPass
}  // namespace tarvik

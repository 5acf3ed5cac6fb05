#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/env/water/runoff_system.h"

namespace tarvik {

class EffectContext;

/// Streams: overlay cells on the ground that record where runoff goes and how much of it there is. They form
/// under heavy rain or over eroded channels, feed the sinks they run to, dry up after the rain and push tanks in
/// strong currents (third-generation weather).
///
/// A stream's Hp packs its code: bits 0 to 2 the direction 0 to 5 (SinkCode: no lower neighbour, EdgeCode: over
/// an edge or into a hole), the bits above the flow, 0 to MaxFlow.
namespace StreamSystem {

inline constexpr int32_t SinkCode = 6;
inline constexpr int32_t EdgeCode = 7;
inline constexpr int32_t MaxFlow = 4095;

/// The code of a flow (clamped to 0..MaxFlow) running in dir; dir -1 is a sink, any other negative an edge.
[[nodiscard]] constexpr int32_t Encode(int32_t flow, int32_t dir) {
    const int32_t code = dir == -1 ? SinkCode : dir < 0 ? EdgeCode : dir;
    return code + std::min(MaxFlow, std::max(0, flow)) * 8;
}
[[nodiscard]] constexpr int32_t Dir(int32_t hp) {
    return hp & 7;
}
[[nodiscard]] constexpr int32_t Flow(int32_t hp) {
    return hp >> 3;
}

/// The rain step over this phase's runoff (from RunoffSystem::Compute): dries streams, feeds strong sinks one
/// unit each, then forms and refreshes streams, strongest first.
void Run(EffectContext& ctx, const std::vector<RunoffSystem::ColumnFlow>& flows, int32_t tick);
/// Removes every stream whose ground is gone, and the highest of those on dry ground up to the tier's rate.
void Dry(EffectContext& ctx, int32_t tick);
/// Slides alive tanks standing in a strong current under heavy rain one column downstream; returns how many slid.
int32_t Current(EffectContext& ctx, int32_t tick);

}  // namespace StreamSystem
}  // namespace tarvik

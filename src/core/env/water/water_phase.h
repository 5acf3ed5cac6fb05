#pragma once

#include <cstdint>

namespace tarvik {

class EffectContext;

/// The water step of the world phase: the sea's flood step, the map's water sources, resettling, evaporation,
/// fires put out by water, and ground worn away by the water it touches.
namespace WaterPhase {

/// lapNo is the lap that just closed.
void Run(EffectContext& ctx, int32_t lapNo, int32_t tick);
/// Each source pours up to PerPhase units a phase until it has placed MaxCells.
void Sources(EffectContext& ctx, int32_t tick);
/// Under a clear sky or a heat wave on dry ground, the highest water goes first (twice as much in a heat wave).
void Evaporate(EffectContext& ctx, int32_t lapNo, int32_t tick);
/// Solid cells of eroding materials that touch water lose ErodePerPhase durability ("CellEroded").
void Erode(EffectContext& ctx, int32_t lapNo, int32_t tick);

}  // namespace WaterPhase
}  // namespace tarvik

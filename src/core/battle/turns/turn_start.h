#pragma once

#include <cstdint>

namespace tarvik {

class EffectContext;

/// What happens at the start of a seat's turn: timed disasters, local weather, drowning, hazards and charges, shield
/// expiry. A seat that dies at its own turn start hands the turn on within the same resolution.
namespace TurnStart {

/// Ticks added at the start of every turn-start attempt.
inline constexpr int32_t TickGap = 15;

/// RunCore with no seat as the cause of its effects; the context's SourceSeat is restored afterwards, also when an
/// exception passes.
void Run(EffectContext& ctx, int32_t tick);
/// At most PlayerCount + 1 attempts, one per seat that comes up.
void RunCore(EffectContext& ctx, int32_t tick);

}  // namespace TurnStart
}  // namespace tarvik

#pragma once

#include <cstdint>

namespace tarvik {

class BattleState;
class DeterministicRng;
class EffectContext;
class EnvState;

/// The three-phase sky forecast with its hidden tail, and the hazards announced for the next world phase.
namespace ForecastSystem {

/// The weather stream's seed: the battle seed with the ASCII word WEATHER! mixed in.
inline constexpr uint64_t Salt = 0x5745415448455221ull;

/// A clear sky and queue with a first tail rolled in the last slot (nothing rolled in mode Off).
void Init(EnvState& e, uint64_t seed);
/// The weather stream where the environment left it.
[[nodiscard]] DeterministicRng CreateRng(const BattleState& s);
/// End of the world phase: refills the queue, rolls big events, announces strike zones, ignitions, epicentres and
/// floods, stores the stream's counter and emits "ForecastUpdated".
void Run(EffectContext& ctx, int32_t tick);
/// One announced ignition on an exposed leafy overlay or turf cell (two in chaos).
void AnnounceIgnitions(EffectContext& ctx, DeterministicRng& rng);

}  // namespace ForecastSystem
}  // namespace tarvik

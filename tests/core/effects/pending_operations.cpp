// Weak stand-ins for turn-start operations that the turn start calls but whose own code has not landed yet. They let
// this test program link; a real definition in the core library replaces each one automatically.

#include <cstdint>

namespace tarvik {

class EffectContext;

namespace FloodSystem {
[[gnu::weak]] void OnTurnStart(EffectContext& /*ctx*/, int32_t /*tick*/) {}
}  // namespace FloodSystem

namespace HazardEffects {
[[gnu::weak]] void TickOwnedBy(EffectContext& /*ctx*/, int32_t /*seat*/, int32_t /*tick*/) {}
[[gnu::weak]] void BurnStanding(EffectContext& /*ctx*/, int32_t /*seat*/, int32_t /*tick*/) {}
}  // namespace HazardEffects

namespace ChargeEffects {
[[gnu::weak]] void DetonateDue(EffectContext& /*ctx*/, int32_t /*tick*/) {}
}  // namespace ChargeEffects

}  // namespace tarvik

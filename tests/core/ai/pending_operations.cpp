// Weak stand-ins for operations that the turn flow calls but whose own code has not landed yet. They let this test
// program link; a real definition in the core library replaces each one automatically.

#include <cstdint>

namespace tarvik {

class EffectContext;

namespace FloodSystem {
[[gnu::weak]] void OnTurnStart(EffectContext& /*ctx*/, int32_t /*tick*/) {}
}  // namespace FloodSystem

}  // namespace tarvik

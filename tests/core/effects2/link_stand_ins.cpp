// The turn flow, which the support resolution reaches through airbrakes, calls the sea flood's turn start, which is
// not in the library yet. This weak stand-in lets the program link; a real definition in the library takes its
// place without a clash. These tests never start a turn.
#include <cstdint>

namespace tarvik {
class EffectContext;
namespace FloodSystem {
[[gnu::weak]] void OnTurnStart(EffectContext& /*ctx*/, int32_t /*tick*/) {}
}  // namespace FloodSystem
}  // namespace tarvik

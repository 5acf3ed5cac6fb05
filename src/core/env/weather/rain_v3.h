#pragma once

#include <cstdint>

namespace tarvik {

class EffectContext;

/// Rain under the third-generation weather rules: the dry streak, dousing by local clouds too, and pooling.
namespace RainV3 {

/// Runs after RainSystem::UpdateWet.
void Run(EffectContext& ctx, int32_t lapNo, int32_t tick);
/// Takes max(wet level, the cell's rain level) off every fire that rain reaches; below 1 it goes out ("rain").
void Douse(EffectContext& ctx, int32_t tick);

}  // namespace RainV3
}  // namespace tarvik

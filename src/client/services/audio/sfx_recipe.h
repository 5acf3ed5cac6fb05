#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

/// Synthesises one sound: (seed, pitch factor) -> new mono buffer at 22050 Hz. Pure: the same seed
/// and pitch always give the same samples. The seed feeds every random layer; the pitch scales
/// the sound's frequencies, never its timing.
using SfxRecipe = std::vector<float> (*)(std::uint32_t seed, float pitch);

}  // namespace tarvik

#pragma once

#include <string_view>

#include "client/services/audio/sfx_bus.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_recipe.h"

namespace tarvik {

/// One row of the sound-effect catalogue.
struct SfxEntry {
    /// Its own index in the catalogue.
    SfxId Id = SfxId::Count;
    /// Clip name stem, unique: "sfx_..." for game and interface sounds and the whistle loop,
    /// "sting_..." for music stings, "amb_..." for ambient and rolling loops.
    std::string_view Key;
    SfxRecipe Recipe = nullptr;
    /// Takes rendered, 1..3; each has its own seed and pitch.
    int Variants = 1;
    SfxBus Bus = SfxBus::Sfx;
    /// Per-sound gain, 0.18..1.
    float Gain = 1.0f;
    /// A seamless loop, played by a loop voice.
    bool Loop = false;
    /// Voice priority 0..10; higher survives longer.
    int Priority = 0;
};

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>

namespace tarvik {

/// One map object type: its height and the material of its cells.
struct ObjectDef {
    std::optional<std::string> Type{};  ///< one of ObjectTypes; a catalogue needs one
    /// Height in layers; only a rod may take another height from the map, within MinHeight to MaxHeight.
    int Height = 1;
    int MinHeight = 1;
    int MaxHeight = 1;
    std::optional<std::string> Material{};  ///< none for a bush, which has no cells of its own
    int Durability = -1;                    ///< <= 0 means the material's own durability
    bool Loose = false;                     ///< no rule reads it; boulder behaviour keys on the type id
};

}  // namespace tarvik

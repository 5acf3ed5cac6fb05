#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

/// Where and how an effect was triggered; travels from the shell's motion through the effect runner to every
/// effect kind.
struct TriggerSite {
    /// The cell where the shell struck or was triggered.
    CellKey Impact;
    /// The free cell from which the shell reached the impact.
    CellKey Air;
    /// The seat of a tank hit directly, -1 for none.
    int32_t DirectSeat = -1;
    /// The face of the impact cell that was hit.
    ContactFace Face = ContactFace::Any;
    /// Hex direction 0 to 5 of the shell's travel.
    int32_t HexDir = 0;
    /// The seat that fired the shell, -1 when unknown.
    int32_t OwnerSeat = -1;

    /// A site with face Any, direction 0 and no owner.
    [[nodiscard]] static TriggerSite At(const CellKey& impact, const CellKey& air, int32_t directSeat) {
        TriggerSite site;
        site.Impact = impact;
        site.Air = air;
        site.DirectSeat = directSeat;
        return site;
    }
};

}  // namespace tarvik

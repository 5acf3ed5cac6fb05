/*
 * Decides zone membership by hex distance and inclusive layers; radius 0 covers one column, a
 * negative radius none.
 */
#include "core/maps/map_environment.h"

#include "core/hex/hex_coord.h"

namespace tarvik {

bool MapZone::ContainsColumn(int32_t q, int32_t r) const {
    return HexCoord::Distance64(CenterQ, CenterR, q, r) <= Radius;
}

bool MapZone::Contains(const CellKey& k) const {
    return ContainsColumn(k.Q, k.R) && LayerFrom <= k.Layer && k.Layer <= LayerTo;
}

}  // namespace tarvik

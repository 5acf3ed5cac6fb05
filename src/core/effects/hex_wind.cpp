/*
 * Matches a wind vector to the hex direction with the largest dot product, and turns that sector
 * into a visiting order for the six directions.
 */
#include "core/effects/hex_wind.h"

namespace tarvik::HexWind {

int32_t Sector(int32_t windX, int32_t windZ) {
    if (windX == 0 && windZ == 0) {
        return -1;
    }
    int32_t best = 0;
    int64_t bestDot = 0;
    for (int32_t i = 0; i < 6; ++i) {
        const int64_t dot = int64_t{windX} * DirX[i] + int64_t{windZ} * DirZ[i];
        // Strictly greater: a tie keeps the lower index.
        if (i == 0 || dot > bestDot) {
            best = i;
            bestDot = dot;
        }
    }
    return best;
}

// Wraps around: sector 4 visits 4, 5, 0, 1, 2, 3.
int32_t Ordered(int32_t sector, int32_t i) {
    return sector < 0 ? i : (sector + i) % 6;
}

}  // namespace tarvik::HexWind

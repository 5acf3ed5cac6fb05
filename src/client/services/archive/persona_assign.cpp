/*
 * Mixes the match seed into a starting place in the persona catalogue and counts seats on from
 * there, wrapping at the end.
 */
#include "client/services/archive/persona_assign.h"

#include <algorithm>

#include "client/services/archive/archive_catalog.h"

namespace tarvik::PersonaAssign {

std::string_view ForSeedSeat(uint64_t seed, int32_t seat) {
    const auto& personas = ArchiveCatalog::Personas();
    const auto count = static_cast<uint64_t>(personas.size());
    uint64_t h = seed ^ (seed >> 33);
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    uint64_t base = h % count;
    // With 5 personas and base 4, seat 2 gets index 1.
    uint64_t index = (base + static_cast<uint64_t>(std::max(seat, 0))) % count;
    return personas[static_cast<size_t>(index)].Id;
}

}  // namespace tarvik::PersonaAssign

/*
 * Merges sound requests into one slot per id and keeps a list of the ids in use, so reading and
 * clearing touch only those slots. Add fills both, IdAt and Take read by an index below Pending,
 * and Clear empties them so that old counts do not carry into the next batch.
 */
#include "client/services/audio/sfx_requests.h"

#include <algorithm>
#include <cmath>

#include "client/services/audio/sfx_id.h"

namespace tarvik {

static_assert(SfxRequests::Ids == static_cast<int>(SfxId::Count));

void SfxRequests::Add(SfxId id, glm::vec3 position, bool spatial, float intensity, float pitch, float gain,
                      float delay) {
    const int index = static_cast<int>(id);
    if (index < 0 || index >= Ids) {
        return;
    }
    Slot& slot = _slots[static_cast<std::size_t>(index)];
    // An id joins the list only while its slot is empty, so _n never exceeds Ids.
    if (slot.Count == 0) {
        _touched[static_cast<std::size_t>(_n)] = index;
        ++_n;
        slot.Intensity = 0.0f;
        slot.Position = position;
        slot.Spatial = spatial;
        slot.Pitch = pitch;
        slot.Gain = gain;
        slot.Delay = delay;
    } else if (gain > slot.Gain) {
        slot.Gain = gain;
        slot.Position = position;
        slot.Spatial = spatial;
        slot.Pitch = pitch;
        slot.Delay = delay;
    }
    slot.Count += 1;
    slot.Intensity += intensity <= 0.0f ? 1.0f : intensity;
}

SfxId SfxRequests::IdAt(int k) const {
    return static_cast<SfxId>(_touched[static_cast<std::size_t>(k)]);
}

SfxRequests::Slot SfxRequests::Take(int k) const {
    return _slots[static_cast<std::size_t>(_touched[static_cast<std::size_t>(k)])];
}

void SfxRequests::Clear() {
    for (int k = 0; k < _n; ++k) {
        _slots[static_cast<std::size_t>(_touched[static_cast<std::size_t>(k)])] = Slot{};
    }
    _n = 0;
}

float SfxRequests::IntensityGain(float intensity) {
    if (intensity <= 1.0f) {
        return std::max(intensity, 0.2f);
    }
    // Intensity 4 gives 1 + 0.14 * 2 = 1.28.
    return std::min(1.0f + 0.14f * std::log2(intensity), 1.6f);
}

}  // namespace tarvik

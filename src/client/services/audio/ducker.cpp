/*
 * Derives the gain from the stored end of the hold, without per-frame updates.
 */
#include "client/services/audio/ducker.h"

namespace tarvik {

float Ducker::Gain(float now) const {
    if (_until < 0.0f || now >= _until + Release) {
        return 1.0f;
    }
    if (now < _until) {
        return DuckGain;
    }
    // Triggered at 10, the hold ends at 10.8, so 10.95 gives 0.75.
    return DuckGain + (1.0f - DuckGain) * (now - _until) / Release;
}

}  // namespace tarvik

/*
 * Keeps a small list of finger ids and refuses a pair when either one is in it.
 */
#include "client/app/hud/touch_origin_filter.h"

#include <algorithm>

namespace tarvik {

void TouchOriginFilter::Begin(int64_t fingerId, bool overUi) {
    if (!overUi) {
        // An id left over from an earlier touch would otherwise keep this touch blocked.
        End(fingerId);
        return;
    }
    if (!Blocked(fingerId)) {
        _blocked.push_back(fingerId);
    }
}

bool TouchOriginFilter::Allows(int64_t first, int64_t second) const {
    return !Blocked(first) && !Blocked(second);
}

void TouchOriginFilter::End(int64_t fingerId) {
    std::erase(_blocked, fingerId);
}

void TouchOriginFilter::Clear() {
    _blocked.clear();
}

bool TouchOriginFilter::Blocked(int64_t fingerId) const {
    return std::find(_blocked.begin(), _blocked.end(), fingerId) != _blocked.end();
}

}  // namespace tarvik

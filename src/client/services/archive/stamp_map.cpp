/*
 * Both calls find a key by walking the vector, and Set appends only after a failed search, so a
 * key has one entry. Get's 0 for an absent key looks the same as a stored 0.
 */
#include "client/services/archive/stamp_map.h"

#include <algorithm>

namespace tarvik {

int32_t StampMap::Get(std::string_view key) const {
    auto found = std::find_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.first == key; });
    return found != _entries.end() ? found->second : 0;
}

void StampMap::Set(std::string_view key, int32_t value) {
    auto found = std::find_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.first == key; });
    if (found != _entries.end()) {
        found->second = value;
    } else {
        // Copies the viewed bytes into an owned string, so the entry outlives the caller's buffer.
        _entries.emplace_back(std::string(key), value);
    }
}

}  // namespace tarvik

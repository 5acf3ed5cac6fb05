#include "core/json/json_value.h"

#include <cstdint>

#include "core/json/json_index_key.h"

namespace tarvik {
namespace {

constexpr size_t NotFound = static_cast<size_t>(-1);

// Double hashing: the low bits of a name's hash give its first slot, the high bits the (odd, so every slot is
// reached) stride. Names that share a first slot go separate ways, so no run of taken slots builds up behind one,
// even for names chosen by someone who knows the key.
struct Probe {
    size_t Slot;
    size_t Stride;
};

Probe ProbeOf(std::uint64_t hash, size_t mask) {
    return {.Slot = static_cast<size_t>(hash) & mask, .Stride = static_cast<size_t>(hash >> 32) | 1};
}

}  // namespace

size_t JsonObject::IndexOf(std::string_view key, std::uint64_t hash) const {
    if (_slots.empty()) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].first == key) {
                return i;
            }
        }
        return NotFound;
    }
    const size_t mask = _slots.size() - 1;
    const Probe probe = ProbeOf(hash, mask);
    for (size_t slot = probe.Slot;; slot = (slot + probe.Stride) & mask) {
        const uint32_t entry = _slots[slot];
        if (entry == 0) {
            return NotFound;
        }
        if (_entries[entry - 1].first == key) {
            return entry - 1;
        }
    }
}

std::uint64_t JsonObject::HashOf(std::string_view key) const {
    return _slots.empty() ? 0 : JsonIndexKey::HashOf(key);
}

const JsonValue* JsonObject::Find(std::string_view key) const {
    const size_t position = IndexOf(key, HashOf(key));
    return position == NotFound ? nullptr : &_entries[position].second;
}

void JsonObject::Set(std::string key, JsonValue value) {
    // One hash serves the search and the insertion.
    const std::uint64_t hash = HashOf(key);
    const size_t position = IndexOf(key, hash);
    if (position != NotFound) {
        _entries[position].second = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
    if (!_slots.empty() && _entries.size() * 2 <= _slots.size()) {
        Insert(_entries.size() - 1, hash);
    } else if (_entries.size() >= IndexThreshold) {
        Rebuild();
    }
}

void JsonObject::Insert(size_t position, std::uint64_t hash) {
    const size_t mask = _slots.size() - 1;
    const Probe probe = ProbeOf(hash, mask);
    size_t slot = probe.Slot;
    while (_slots[slot] != 0) {
        slot = (slot + probe.Stride) & mask;
    }
    _slots[slot] = static_cast<uint32_t>(position + 1);
}

void JsonObject::Rebuild() {
    size_t capacity = 32;
    while (capacity < _entries.size() * 4) {
        capacity *= 2;
    }
    _slots.assign(capacity, 0);
    for (size_t i = 0; i < _entries.size(); ++i) {
        Insert(i, JsonIndexKey::HashOf(_entries[i].first));
    }
}

}  // namespace tarvik

/*
 * Keeps the floats of all values in one shared array, with one entry per id that records kind,
 * offset and count; textures sit in the entry itself. The setters go through Store, and the typed
 * getters search the entries linearly and return nothing when the kind differs. Spans handed out
 * point into the shared array, so they must not be kept across a later set or Clear.
 */
#include "host/render/shading/property_set.h"

#include <algorithm>

#include "host/render/gpu/texture.h"

namespace tarvik {

const PropertySet::Entry* PropertySet::Find(PropertyId id) const {
    for (const Entry& entry : _entries) {
        if (entry.Id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void PropertySet::Store(PropertyId id, Kind type, std::span<const float> floats) {
    // Moves even when the new value equals the old one, since nothing is compared.
    ++_revision;
    auto count = static_cast<std::uint32_t>(floats.size());
    for (Entry& entry : _entries) {
        if (entry.Id != id) {
            continue;
        }
        // An id has one entry, so setting it as another kind replaces the earlier value.
        entry.Type = type;
        entry.Texture.reset();
        // An id holding 4 floats that is given 8 gets a new run of 8; going back to 4 stays in
        // that run, with Count 4 and Capacity 8.
        if (count > entry.Capacity) {
            // A longer value moves to the end; the old floats stay unused until Clear. The room kept
            // is the longest value yet, so values that alternate in length stop moving.
            entry.Offset = static_cast<std::uint32_t>(_floats.size());
            entry.Capacity = count;
            _floats.resize(_floats.size() + count);
        }
        entry.Count = count;
        std::copy(floats.begin(), floats.end(), _floats.begin() + entry.Offset);
        return;
    }
    auto offset = static_cast<std::uint32_t>(_floats.size());
    _floats.insert(_floats.end(), floats.begin(), floats.end());
    _entries.push_back({id, type, offset, count, count, nullptr});
}

void PropertySet::SetFloat(PropertyId id, float value) {
    Store(id, Kind::Float, std::span<const float>(&value, 1));
}

void PropertySet::SetVector(PropertyId id, const glm::vec4& value) {
    // Reads x, y, z and w as one run, relying on glm::vec4 storing them next to each other.
    Store(id, Kind::Vector, std::span<const float>(&value.x, 4));
}

void PropertySet::SetFloatArray(PropertyId id, std::span<const float> values) {
    Store(id, Kind::FloatArray, values);
}

void PropertySet::SetVectorArray(PropertyId id, std::span<const glm::vec4> values) {
    // An empty span has no first element to take the address of. Counts are in floats, so 3
    // vectors are stored as 12.
    Store(id, Kind::VectorArray, std::span<const float>(values.empty() ? nullptr : &values[0].x, values.size() * 4));
}

void PropertySet::SetTexture(PropertyId id, std::shared_ptr<const GpuTexture> texture) {
    // Must come first: it creates the entry if needed and drops the old texture, so the loop below
    // finds exactly one entry to fill.
    Store(id, Kind::Texture, {});
    for (Entry& entry : _entries) {
        if (entry.Id == id) {
            entry.Texture = std::move(texture);
        }
    }
}

std::optional<float> PropertySet::GetFloat(PropertyId id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr || entry->Type != Kind::Float) {
        return std::nullopt;
    }
    // Kind::Float is stored only by SetFloat, so one float is sure to be there.
    return _floats[entry->Offset];
}

std::optional<glm::vec4> PropertySet::GetVector(PropertyId id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr || entry->Type != Kind::Vector) {
        return std::nullopt;
    }
    const float* f = &_floats[entry->Offset];
    return glm::vec4(f[0], f[1], f[2], f[3]);
}

std::span<const float> PropertySet::GetFloatArray(PropertyId id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr || entry->Type != Kind::FloatArray) {
        return {};
    }
    return {_floats.data() + entry->Offset, entry->Count};
}

std::span<const glm::vec4> PropertySet::GetVectorArray(PropertyId id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr || entry->Type != Kind::VectorArray || entry->Count == 0) {
        return {};
    }
    // Count is in floats, so 12 of them make 3 vectors.
    return {reinterpret_cast<const glm::vec4*>(_floats.data() + entry->Offset), entry->Count / 4};
}

void PropertySet::Clear() {
    _entries.clear();
    // Also drops the runs that longer values left behind; both vectors keep their memory for
    // refilling.
    _floats.clear();
    ++_revision;
}

std::optional<PropertySet::View> PropertySet::Lookup(PropertyId id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // No kind is checked here, so the caller must look at Type. The view borrows both the floats
    // and the texture and keeps neither alive.
    return View{entry->Type, {_floats.data() + entry->Offset, entry->Count}, entry->Texture.get()};
}

}  // namespace tarvik

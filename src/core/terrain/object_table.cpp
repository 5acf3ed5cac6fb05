#include "core/terrain/object_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "core/contracts/errors.h"

namespace tarvik {

std::span<const MapObject* const> ObjectTable::All() const {
    // A pointer to a mutable object and one to a const object share their representation.
    return {const_cast<const MapObject* const*>(_sorted.data()), _sorted.size()};
}

MapObject* ObjectTable::Get(int32_t id) {
    auto found = _byId.find(id);
    return found != _byId.end() ? found->second : nullptr;
}

namespace {

template <typename Vector>
void GrowForOneMore(Vector& list) {
    if (list.size() == list.capacity()) {
        list.reserve(std::max<size_t>(16, list.capacity() * 2));
    }
}

}  // namespace

const MapObject* ObjectTable::Get(int32_t id) const {
    auto found = _byId.find(id);
    return found != _byId.end() ? found->second : nullptr;
}

MapObject& ObjectTable::Add(MapObject object) {
    if (_byId.contains(object.Id)) {
        throw ArgumentError(fmt::format("Duplicate object id {}", object.Id));
    }
    // Room first, growing geometrically, so that nothing below can fail half-way through.
    GrowForOneMore(_sorted);
    GrowForOneMore(_owned);
    MapObject* stored = _owned.emplace_back(std::make_unique<MapObject>(std::move(object))).get();
    _byId.emplace(stored->Id, stored);
    // Ids are unique, so the list stays sorted by inserting in place.
    auto at = std::upper_bound(_sorted.begin(), _sorted.end(), stored->Id,
                               [](int32_t id, const MapObject* other) { return id < other->Id; });
    _sorted.insert(at, stored);
    return *stored;
}

ObjectTable ObjectTable::Clone() const {
    ObjectTable copy;
    for (const MapObject* object : _sorted) {
        copy.Add(object->Clone());
    }
    return copy;
}

}  // namespace tarvik

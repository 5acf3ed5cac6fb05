#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/terrain/map_object.h"

namespace tarvik {

/// The map objects of a battle or map, in ascending id order. Objects have stable addresses: adding one never moves
/// another, so a pointer from Get or All stays valid for the table's life. Ids are never removed.
class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(ObjectTable&&) noexcept = default;
    ObjectTable& operator=(ObjectTable&&) noexcept = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() = default;

    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(_sorted.size()); }
    /// The objects in ascending id order. The list (not the objects) is invalidated by Add.
    [[nodiscard]] std::span<MapObject* const> All() { return _sorted; }
    [[nodiscard]] std::span<const MapObject* const> All() const;
    /// The highest id, 0 when empty.
    [[nodiscard]] int32_t MaxId() const { return _sorted.empty() ? 0 : _sorted.back()->Id; }
    /// The object with this id, or null.
    [[nodiscard]] MapObject* Get(int32_t id);
    [[nodiscard]] const MapObject* Get(int32_t id) const;

    /// Enters the object; throws ArgumentError "Duplicate object id <id>" (changing nothing) when the id is present.
    /// Returns the stored object.
    MapObject& Add(MapObject object);

    /// A new table holding a copy of every object.
    [[nodiscard]] ObjectTable Clone() const;

private:
    std::vector<std::unique_ptr<MapObject>> _owned;
    std::vector<MapObject*> _sorted;
    std::unordered_map<int32_t, MapObject*> _byId;
};

}  // namespace tarvik

/*
 * Turns a list of object definitions into a lookup by type id. The constructor fills two members
 * together: a map that holds the definitions and a list that keeps the ids in first-added order.
 * Lookups read the map alone, and Contains goes through TryGet.
 */
#include "core/rules/object_catalog.h"

#include "core/contracts/errors.h"

namespace tarvik {

ObjectCatalog::ObjectCatalog(const std::vector<ObjectDef>& definitions) {
    for (const ObjectDef& def : definitions) {
        if (!def.Type) {
            throw ArgumentError("Object definition without a type");
        }
        // A repeated type overwrites the stored definition, but added is then false, so the id
        // keeps its first place in _types and is not listed twice.
        auto [it, added] = _byType.insert_or_assign(*def.Type, def);
        if (added) {
            _types.push_back(*def.Type);
        }
    }
}

std::shared_ptr<ObjectCatalog> ObjectCatalog::CreateDefault() {
    return std::make_shared<ObjectCatalog>(std::vector<ObjectDef>{
        {.Type = "tree.s", .Height = 2, .MinHeight = 2, .MaxHeight = 2, .Material = "wood", .Durability = -1},
        {.Type = "tree.m", .Height = 3, .MinHeight = 3, .MaxHeight = 3, .Material = "wood", .Durability = -1},
        {.Type = "tree.l", .Height = 4, .MinHeight = 4, .MaxHeight = 4, .Material = "wood", .Durability = -1},
        {.Type = "boulder",
         .Height = 1,
         .MinHeight = 1,
         .MaxHeight = 1,
         .Material = "rock",
         .Durability = 50,
         .Loose = true},
        {.Type = "bush", .Height = 1, .MinHeight = 1, .MaxHeight = 1, .Material = std::nullopt, .Durability = -1},
        {.Type = "rod", .Height = 3, .MinHeight = 2, .MaxHeight = 3, .Material = "metal", .Durability = -1},
    });
}

const ObjectDef* ObjectCatalog::TryGet(std::optional<std::string_view> type) const {
    if (!type) {
        return nullptr;
    }
    auto it = _byType.find(*type);
    // The pointer leads into this catalogue's own map, so it must not outlive the catalogue.
    return it == _byType.end() ? nullptr : &it->second;
}

}  // namespace tarvik

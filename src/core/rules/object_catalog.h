#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/object_def.h"

namespace tarvik {

/// The map object types of a ruleset, by type id.
class ObjectCatalog {
public:
    /// Stores each definition under its type; a later one with the same type replaces the earlier one. Throws
    /// ArgumentError for a definition without a type.
    explicit ObjectCatalog(const std::vector<ObjectDef>& definitions);

    /// The six default types: three trees, boulder, bush and rod.
    [[nodiscard]] static std::shared_ptr<ObjectCatalog> CreateDefault();

    /// False for no type.
    [[nodiscard]] bool Contains(std::optional<std::string_view> type) const { return TryGet(type) != nullptr; }
    /// The definition, or null when the type is absent or unknown.
    [[nodiscard]] const ObjectDef* TryGet(std::optional<std::string_view> type) const;
    /// The type ids in the order they were first added.
    [[nodiscard]] const std::vector<std::string>& Types() const { return _types; }

private:
    std::map<std::string, ObjectDef, std::less<>> _byType;
    std::vector<std::string> _types;
};

}  // namespace tarvik

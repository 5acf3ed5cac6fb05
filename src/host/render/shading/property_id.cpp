/*
 * Interns names in a process-wide registry that only grows, so an id keeps its number for the
 * whole run. One container maps names to numbers, the other numbers back to names.
 */
#include "host/render/shading/property_id.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace tarvik {

namespace {

struct NameHash {
    using is_transparent = void;
    // With is_transparent, find takes a string_view without building a std::string.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Registry {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> Ids;
    // A deque does not move its elements when it grows at the end, so views from Name() stay
    // valid.
    std::deque<std::string> Names{""};
};

Registry& Names() {
    static Registry registry;
    return registry;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    Registry& registry = Names();
    auto found = registry.Ids.find(name);
    if (found != registry.Ids.end()) {
        _value = found->second;
        return;
    }
    _value = static_cast<int>(registry.Names.size());
    registry.Names.emplace_back(name);
    registry.Ids.emplace(std::string(name), _value);
}

std::string_view PropertyId::Name() const {
    return Names().Names[static_cast<std::size_t>(_value)];
}

}  // namespace tarvik

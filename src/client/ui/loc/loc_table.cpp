/*
 * Builds tables of dotted keys and texts from JSON or from a flat list of pairs, and looks texts
 * up in them. Parse passes the root object to Flatten, which walks the nested objects and fills
 * the map and the error list. Bad JSON or a wrong root gives an empty table with one error, so
 * callers get a table rather than an exception for a format error.
 */
#include "client/ui/loc/loc_table.h"

#include "core/contracts/errors.h"
#include "core/json/json_value.h"
#include "core/json/mini_json.h"

namespace tarvik {

namespace {

// Objects at this depth may still hold objects; the top-level object is at depth 0.
constexpr int DeepestNestingParent = 7;

}  // namespace

std::shared_ptr<const LocTable> LocTable::Parse(std::string_view json) {
    auto table = std::make_shared<LocTable>();
    JsonValue root;
    try {
        root = MiniJson::Parse(json);
    } catch (const FormatError& error) {
        table->_errors.push_back(std::string("invalid JSON: ") + error.what());
        return table;
    }
    const JsonObject* object = root.AsObject();
    if (object == nullptr) {
        table->_errors.emplace_back("top level must be an object");
        return table;
    }
    table->Flatten("", *object, 0);
    return table;
}

std::shared_ptr<const LocTable> LocTable::FromPairs(std::span<const std::string_view> keyValuePairs) {
    auto table = std::make_shared<LocTable>();
    // Testing i + 1 keeps the read of the text in range: with five elements the loop takes pairs
    // 0-1 and 2-3 and stops.
    for (size_t i = 0; i + 1 < keyValuePairs.size(); i += 2) {
        table->_map.insert_or_assign(std::string(keyValuePairs[i]), std::string(keyValuePairs[i + 1]));
    }
    return table;
}

const std::shared_ptr<const LocTable>& LocTable::Empty() {
    static const std::shared_ptr<const LocTable> empty = std::make_shared<LocTable>();
    return empty;
}

const std::string* LocTable::TryGet(std::string_view key) const {
    // The transparent hash and equality let the view be looked up without building a std::string.
    // The pointer returned leads into the map, so it must not outlive the table.
    auto found = _map.find(key);
    return found != _map.end() ? &found->second : nullptr;
}

std::vector<std::string> LocTable::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_map.size());
    for (const auto& [key, text] : _map) {
        keys.push_back(key);
    }
    return keys;
}

void LocTable::Flatten(const std::string& prefix, const JsonObject& object, int depth) {
    for (const auto& [name, value] : object) {
        std::string key = prefix;
        // An empty prefix adds no dot: "play" at the top stays "play", and inside "menu" it
        // becomes "menu.play".
        if (!key.empty()) {
            key += '.';
        }
        key += name;
        if (const std::string* text = value.AsString()) {
            _map.insert_or_assign(key, *text);
        } else if (const JsonObject* inner = value.AsObject(); inner != nullptr && depth <= DeepestNestingParent) {
            Flatten(key, *inner, depth + 1);
        } else {
            // An object found at depth 8 also ends here, and the loop goes on with the next
            // member.
            _errors.push_back("value of '" + key + "' is not a string");
        }
    }
}

}  // namespace tarvik

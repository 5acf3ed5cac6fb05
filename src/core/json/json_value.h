#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarvik {

class JsonValue;

/// A JSON array: values in document order.
using JsonArray = std::vector<JsonValue>;

/// A JSON object: string keys compared ordinally, enumerated in order of first insertion.
/// Small objects are searched linearly; from IndexThreshold members on (localisation tables hold thousands of
/// keys) a hash index of the member positions keeps lookups and repeated keys constant-time. The index hashes names
/// under a secret key (JsonIndexKey), so that a server cannot choose names that pile up in it.
class JsonObject {
public:
    using Entry = std::pair<std::string, JsonValue>;

    /// The value under key, or nullptr.
    [[nodiscard]] const JsonValue* Find(std::string_view key) const;
    [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// Stores a value; a repeated key replaces the earlier value and keeps its place.
    void Set(std::string key, JsonValue value);

    // Defined below JsonValue: they need the entries' type complete.
    [[nodiscard]] size_t Size() const;
    [[nodiscard]] bool Empty() const;
    [[nodiscard]] std::vector<Entry>::const_iterator begin() const;
    [[nodiscard]] std::vector<Entry>::const_iterator end() const;

    static constexpr size_t IndexThreshold = 16;

private:
    // The hash under the index's key; 0 while there is no index.
    [[nodiscard]] uint64_t HashOf(std::string_view key) const;
    [[nodiscard]] size_t IndexOf(std::string_view key, uint64_t hash) const;
    void Insert(size_t position, uint64_t hash);
    void Rebuild();

    std::vector<Entry> _entries;
    // Open addressing over the entries: 0 is an empty slot, n is the entry n - 1. Empty below the threshold.
    std::vector<uint32_t> _slots;
};

/// One parsed JSON value: null (absent), bool, 64-bit integer, double, string, array or object.
/// Strings are UTF-8; a lone surrogate from a \u escape is kept as its three-byte generalised UTF-8 form,
/// so that writing the value again gives the same text.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default;
    explicit JsonValue(bool value) : _value(value) {}
    explicit JsonValue(int64_t value) : _value(value) {}
    explicit JsonValue(double value) : _value(value) {}
    explicit JsonValue(std::string value) : _value(std::move(value)) {}
    explicit JsonValue(JsonArray value) : _value(std::move(value)) {}
    explicit JsonValue(JsonObject value) : _value(std::move(value)) {}

    [[nodiscard]] Type GetType() const { return static_cast<Type>(_value.index()); }
    [[nodiscard]] bool IsNull() const { return GetType() == Type::Null; }
    [[nodiscard]] bool IsString() const { return GetType() == Type::String; }
    [[nodiscard]] bool IsArray() const { return GetType() == Type::Array; }
    [[nodiscard]] bool IsObject() const { return GetType() == Type::Object; }

    // Each accessor returns nullptr when the value is of another type.
    [[nodiscard]] const bool* AsBool() const { return std::get_if<bool>(&_value); }
    [[nodiscard]] const int64_t* AsInteger() const { return std::get_if<int64_t>(&_value); }
    [[nodiscard]] const double* AsDouble() const { return std::get_if<double>(&_value); }
    [[nodiscard]] const std::string* AsString() const { return std::get_if<std::string>(&_value); }
    [[nodiscard]] const JsonArray* AsArray() const { return std::get_if<JsonArray>(&_value); }
    [[nodiscard]] const JsonObject* AsObject() const { return std::get_if<JsonObject>(&_value); }
    [[nodiscard]] JsonArray* AsArray() { return std::get_if<JsonArray>(&_value); }
    [[nodiscard]] JsonObject* AsObject() { return std::get_if<JsonObject>(&_value); }

    /// The member under key of an object; nullptr for a missing key or when this is not an object.
    [[nodiscard]] const JsonValue* Find(std::string_view key) const {
        const JsonObject* object = AsObject();
        return object != nullptr ? object->Find(key) : nullptr;
    }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, JsonArray, JsonObject> _value;
};

inline size_t JsonObject::Size() const {
    return _entries.size();
}

inline bool JsonObject::Empty() const {
    return _entries.empty();
}

inline std::vector<JsonObject::Entry>::const_iterator JsonObject::begin() const {
    return _entries.begin();
}

inline std::vector<JsonObject::Entry>::const_iterator JsonObject::end() const {
    return _entries.end();
}

}  // namespace tarvik

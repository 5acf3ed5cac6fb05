/*
 * Reads typed fields out of parsed JSON and collects what is wrong instead of stopping. Each
 * getter that takes a key first looks it up through Present, which treats an absent parent, a
 * missing key and null alike, then checks the type. Because an absent parent is accepted, the
 * result of Object can be passed straight on as the parent of further reads. The getters append to
 * one shared problem list in call order, while the static Try functions only return false and
 * leave reporting to the caller.
 */
#include "core/json/json_fields.h"

#include <fmt/format.h>

#include <cmath>

namespace tarvik {
namespace {

constexpr std::string_view MissingField = "MISSING_FIELD";
constexpr std::string_view BadField = "BAD_FIELD";

// The value under key, or nullptr when the parent is absent, the key is missing or it holds null.
const JsonValue* Present(const JsonObject* parent, std::string_view key) {
    if (parent == nullptr) {
        return nullptr;
    }
    const JsonValue* value = parent->Find(key);
    return value != nullptr && !value->IsNull() ? value : nullptr;
}

}  // namespace

void JsonFields::Report(std::string code, std::string message) {
    _problems.push_back({std::move(code), std::move(message)});
}

// An absent optional string gives nullopt silently, but a value of the wrong type is reported even
// when the field is optional. An empty string counts as present.
std::optional<std::string> JsonFields::String(const JsonObject* parent, std::string_view key, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing string '{}'", key));
        }
        return std::nullopt;
    }
    if (const std::string* text = value->AsString()) {
        return *text;
    }
    Report(std::string(BadField), fmt::format("Field '{}' must be a string", key));
    return std::nullopt;
}

// Accepts only values stored as integers: a double such as 3.0 is reported here, although Int
// takes it.
int64_t JsonFields::Long(const JsonObject* parent, std::string_view key, int64_t fallback, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing integer '{}'", key));
        }
        return fallback;
    }
    if (const int64_t* integer = value->AsInteger()) {
        return *integer;
    }
    Report(std::string(BadField), fmt::format("Field '{}' must be an integer", key));
    return fallback;
}

// Goes through TryInt, so whole doubles pass, while fractions and numbers beyond 32 bits are
// reported and give the fallback.
int32_t JsonFields::Int(const JsonObject* parent, std::string_view key, int32_t fallback, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing integer '{}'", key));
        }
        return fallback;
    }
    int32_t result = 0;
    if (TryInt(value, result)) {
        return result;
    }
    Report(std::string(BadField), fmt::format("Field '{}' must be a 32-bit integer", key));
    return fallback;
}

// The result points into the parsed document and is not a copy, so it must not outlive that
// document. An empty array is returned as a valid pointer; nullptr means absent or of another
// type.
const JsonArray* JsonFields::Array(const JsonObject* parent, std::string_view key, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing array '{}'", key));
        }
        return nullptr;
    }
    if (const JsonArray* array = value->AsArray()) {
        return array;
    }
    Report(std::string(BadField), fmt::format("Field '{}' must be an array", key));
    return nullptr;
}

const JsonObject* JsonFields::Object(const JsonObject* parent, std::string_view key, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing object '{}'", key));
        }
        return nullptr;
    }
    if (const JsonObject* object = value->AsObject()) {
        return object;
    }
    Report(std::string(BadField), fmt::format("Field '{}' must be an object", key));
    return nullptr;
}

std::optional<CellKey> JsonFields::Cell(const JsonObject* parent, std::string_view key, bool required) {
    const JsonValue* value = Present(parent, key);
    if (value == nullptr) {
        if (required) {
            Report(std::string(MissingField), fmt::format("Missing cell '{}'", key));
        }
        return std::nullopt;
    }
    // IntTuple reports a wrong shape or element itself, so the failure below adds no second
    // problem.
    const std::optional<std::vector<int32_t>> tuple = IntTuple(value, 3, fmt::format("Field '{}'", key));
    if (!tuple.has_value()) {
        return std::nullopt;
    }
    return CellKey((*tuple)[0], (*tuple)[1], (*tuple)[2]);
}

std::optional<std::vector<int32_t>> JsonFields::IntTuple(const JsonValue* value, int length, std::string_view what) {
    const JsonArray* array = value != nullptr ? value->AsArray() : nullptr;
    // The negative check comes before the cast, which would turn -1 into a huge unsigned size.
    if (array == nullptr || length < 0 || array->size() != static_cast<size_t>(length)) {
        Report(std::string(BadField), fmt::format("{} must be an array of {} integers", what, length));
        return std::nullopt;
    }
    std::vector<int32_t> result(array->size());
    for (size_t i = 0; i < array->size(); ++i) {
        // Stops at the first bad element, so a tuple adds at most one problem however many
        // elements are wrong.
        if (!TryInt(&(*array)[i], result[i])) {
            Report(std::string(BadField), fmt::format("{} must contain integers only", what));
            return std::nullopt;
        }
    }
    return result;
}

bool JsonFields::TryInt(const JsonArray& array, size_t index, int32_t& result) {
    return TryInt(index < array.size() ? &array[index] : nullptr, result);
}

// Elements after the third are ignored, unlike in Cell, which demands exactly three. On failure
// the key is reset, so no partly read cell reaches the caller.
bool JsonFields::TryCell(const JsonArray& array, CellKey& key) {
    int32_t q = 0;
    int32_t r = 0;
    int32_t layer = 0;
    if (!TryInt(array, 0, q) || !TryInt(array, 1, r) || !TryInt(array, 2, layer)) {
        key = CellKey();
        return false;
    }
    key = CellKey(q, r, layer);
    return true;
}

bool JsonFields::TryInt(const JsonValue* value, int32_t& result) {
    // Set before any check, so a false return leaves 0 rather than the caller's earlier value.
    result = 0;
    if (value == nullptr) {
        return false;
    }
    if (const int64_t* integer = value->AsInteger()) {
        // Compared in 64 bits before narrowing: 2147483648 is refused instead of wrapping to a
        // negative number.
        if (*integer < INT32_MIN || *integer > INT32_MAX) {
            return false;
        }
        result = static_cast<int32_t>(*integer);
        return true;
    }
    if (const double* number = value->AsDouble()) {
        const double d = *number;
        // The range test precedes the cast, which is undefined for values that do not fit. Written
        // as a negation it also refuses NaN, and infinities fail it too. The floor test then
        // refuses fractions such as 2.5.
        if (!(d >= -2147483648.0 && d <= 2147483647.0) || std::floor(d) != d) {
            return false;
        }
        result = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

}  // namespace tarvik

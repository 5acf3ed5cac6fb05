#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/json/json_value.h"

namespace tarvik {

/// Typed access to the fields of parsed JSON that never fails: missing and badly typed fields become
/// problems ("MISSING_FIELD", "BAD_FIELD") with fixed messages, and the getter returns its fallback.
/// A key holding null counts as missing; every key of an absent parent is missing.
class JsonFields {
public:
    struct Problem {
        std::string Code;
        std::string Message;
    };

    [[nodiscard]] const std::vector<Problem>& Problems() const { return _problems; }
    [[nodiscard]] bool HasProblems() const { return !_problems.empty(); }

    [[nodiscard]] std::optional<std::string> String(const JsonObject* parent, std::string_view key, bool required);
    [[nodiscard]] int64_t Long(const JsonObject* parent, std::string_view key, int64_t fallback, bool required);
    [[nodiscard]] int32_t Int(const JsonObject* parent, std::string_view key, int32_t fallback, bool required);
    [[nodiscard]] const JsonArray* Array(const JsonObject* parent, std::string_view key, bool required);
    [[nodiscard]] const JsonObject* Object(const JsonObject* parent, std::string_view key, bool required);
    [[nodiscard]] std::optional<CellKey> Cell(const JsonObject* parent, std::string_view key, bool required);
    /// An array of exactly length 32-bit integers; what leads the problem's message.
    [[nodiscard]] std::optional<std::vector<int32_t>> IntTuple(const JsonValue* value, int length,
                                                               std::string_view what);

    /// The value's object, or nullptr; reports nothing.
    [[nodiscard]] static const JsonObject* AsObject(const JsonValue* value) {
        return value != nullptr ? value->AsObject() : nullptr;
    }
    /// A 64-bit integer within the 32-bit range, or a whole double within it (3.0 gives 3, -0.0 gives 0).
    [[nodiscard]] static bool TryInt(const JsonValue* value, int32_t& result);
    /// TryInt of the element at index; false, with result 0, past the end.
    [[nodiscard]] static bool TryInt(const JsonArray& array, size_t index, int32_t& result);
    /// The cell [q, r, layer] in the first three elements, each accepted by TryInt; the default key when not.
    [[nodiscard]] static bool TryCell(const JsonArray& array, CellKey& key);

    void Report(std::string code, std::string message);

private:
    std::vector<Problem> _problems;
};

}  // namespace tarvik

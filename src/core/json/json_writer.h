#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// Builds compact JSON text with a fixed number format. Its bytes are hashed: every byte is contract.
/// It does not check structure: a caller that opens must close, and names every value inside an object.
/// Strings are written as held, lone surrogates included; the bytes that are hashed or sent are
/// Utf16::ToWellFormed of the text.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Name(std::string_view name);

    JsonWriter& Value(std::string_view value);
    /// A null pointer is an absent string: null.
    JsonWriter& Value(const char* value) { return value != nullptr ? Value(std::string_view(value)) : Null(); }
    JsonWriter& Value(const std::string& value) { return Value(std::string_view(value)); }
    /// An absent string is written as null.
    JsonWriter& Value(const std::optional<std::string>& value);
    JsonWriter& Value(int64_t value);
    JsonWriter& Value(int32_t value) { return Value(int64_t{value}); }
    JsonWriter& Value(uint32_t value) { return Value(int64_t{value}); }
    /// 15 significant digits when they read back exactly, else 17; infinities and NaN as null.
    JsonWriter& Value(double value);
    JsonWriter& Value(bool value);
    JsonWriter& Null();

    /// [q,r,layer]
    JsonWriter& Cell(const CellKey& key);
    /// [q,r,layer], or null when absent.
    JsonWriter& Cell(const std::optional<CellKey>& key);

    template <typename T>
    JsonWriter& Prop(std::string_view name, const T& value) {
        Name(name);
        return Value(value);
    }
    JsonWriter& Prop(std::string_view name, const char* value) {
        Name(name);
        return Value(value);
    }

    [[nodiscard]] const std::string& ToString() const { return _text; }

    /// The double in the writer's number form, on its own.
    [[nodiscard]] static std::string FormatDouble(double value);

private:
    void Separate();
    void AppendEscaped(std::string_view text);

    std::string _text;
    std::vector<bool> _needsComma;
    bool _afterName = false;
};

}  // namespace tarvik

/*
 * Walks a parsed JSON graph recursively and feeds it to a JsonWriter. Write starts at depth 0, and
 * each container hands its children its own depth plus one, which bounds the recursion.
 */
#include "client/net/json_text.h"

#include "core/contracts/errors.h"
#include "core/json/json_value.h"
#include "core/json/json_writer.h"

namespace tarvik::JsonText {

std::string Write(const JsonValue& value) {
    JsonWriter writer;
    WriteValue(writer, value, 0);
    return writer.ToString();
}

void WriteValue(JsonWriter& writer, const JsonValue& value, int depth) {
    // Tested before the node is written: in nested arrays the 65th stands at depth 64 and passes,
    // while a value inside it stands at 65 and throws. Write then never reaches ToString; a direct
    // caller of WriteValue is left with a writer whose containers are still open.
    if (depth > MaxDepth) {
        throw FormatError("JSON nesting too deep");
    }
    switch (value.GetType()) {
        case JsonValue::Type::Null:
            writer.Null();
            break;
        case JsonValue::Type::Bool:
            // The type just matched, so the pointer from the accessor is not null here or in the
            // cases below.
            writer.Value(*value.AsBool());
            break;
        case JsonValue::Type::Integer:
            writer.Value(*value.AsInteger());
            break;
        case JsonValue::Type::Double:
            writer.Value(*value.AsDouble());
            break;
        case JsonValue::Type::String:
            writer.Value(*value.AsString());
            break;
        case JsonValue::Type::Array:
            writer.BeginArray();
            for (const JsonValue& element : *value.AsArray()) {
                WriteValue(writer, element, depth + 1);
            }
            writer.EndArray();
            break;
        case JsonValue::Type::Object:
            writer.BeginObject();
            for (const auto& [name, member] : *value.AsObject()) {
                writer.Name(name);
                WriteValue(writer, member, depth + 1);
            }
            writer.EndObject();
            break;
    }
}

}  // namespace tarvik::JsonText

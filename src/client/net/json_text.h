#pragma once

#include <string>

namespace tarvik {

class JsonValue;
class JsonWriter;

/// Writes parsed JSON back to compact text, in the writer's fixed number form, members in document order.
namespace JsonText {

/// Deepest nesting written: the same limit the reader applies, so whatever it accepts can be written back.
inline constexpr int MaxDepth = 64;

/// The text of the graph. Throws FormatError "JSON nesting too deep" for a node below depth 64; no text then.
[[nodiscard]] std::string Write(const JsonValue& value);
/// Writes one node that stands at the given depth (0 for the top-level value).
void WriteValue(JsonWriter& writer, const JsonValue& value, int depth);

}  // namespace JsonText
}  // namespace tarvik

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/contracts/command_envelope.h"

namespace tarvik {

class JsonFields;
class JsonObject;
class JsonWriter;

/// The wire form of command envelopes, shared with the server: keys, omissions and type names are contract.
namespace CommandJson {

/// {"commandId":...,"expectedVersion":...,"turnNo":...,"controlEpoch":...,"type":...,"payload":{...}}
[[nodiscard]] std::string Write(const CommandEnvelope& envelope);
/// A new envelope whose command has the given seat (the seat is not part of the text). Throws FormatError.
[[nodiscard]] CommandEnvelope Parse(std::string_view text, int32_t seat);

/// The payload object of one command; an empty object for a command without fields or no command.
void WritePayload(JsonWriter& writer, const GameCommand* command);
/// The command of an exact type name from its payload; problems go to fields.
/// Throws FormatError "Unknown command type '<type>'" for any other name.
[[nodiscard]] std::unique_ptr<GameCommand> ParsePayload(JsonFields& fields, const std::optional<std::string>& type,
                                                        const JsonObject* payload);
[[nodiscard]] std::unique_ptr<UseItemCommand> ParseUseItem(JsonFields& fields, const JsonObject* payload);

}  // namespace CommandJson
}  // namespace tarvik

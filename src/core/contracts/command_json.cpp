/*
 * Converts command envelopes to and from their JSON text. Writing emits the envelope fields, then
 * the type name, then a payload chosen by the command's concrete class; parsing reads the type
 * first and uses it to pick the payload parser. Errors take two routes: a root that is not an
 * object or an unknown type throws at once, while field problems gather in the shared JsonFields
 * and are reported after the whole command is read. A new command type therefore needs a branch in
 * both WritePayload and ParsePayload, unless it has no fields to write.
 */
#include "core/contracts/command_json.h"

#include <fmt/format.h>

#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"

namespace tarvik::CommandJson {
namespace {

std::unique_ptr<MoveCommand> ParseMove(JsonFields& fields, const JsonObject* payload) {
    auto command = std::make_unique<MoveCommand>();
    if (const JsonArray* path = fields.Array(payload, "path", true)) {
        for (const JsonValue& element : *path) {
            // An element that yields no tuple is left out, so the path can be shorter than the
            // array. The command is usable only once the caller has checked fields for problems.
            const std::optional<std::vector<int32_t>> cell = fields.IntTuple(&element, 3, "Path cell");
            if (cell.has_value()) {
                command->Path.emplace_back((*cell)[0], (*cell)[1], (*cell)[2]);
            }
        }
    }
    command->UseItem = fields.String(payload, "useItem", false);
    return command;
}

// The values given for required fields, here 0, are placeholders that let reading go on after a
// problem, so a returned command is not proof of valid input.
std::unique_ptr<FireCommand> ParseFire(JsonFields& fields, const JsonObject* payload) {
    auto command = std::make_unique<FireCommand>();
    command->WeaponId = fields.String(payload, "weaponId", true);
    command->Yaw10 = fields.Int(payload, "yaw10", 0, true);
    command->Pitch10 = fields.Int(payload, "pitch10", 0, true);
    command->Power = fields.Int(payload, "power", 0, true);
    return command;
}

std::unique_ptr<BuyCommand> ParseBuy(JsonFields& fields, const JsonObject* payload) {
    auto command = std::make_unique<BuyCommand>();
    command->WeaponId = fields.String(payload, "weaponId", true);
    command->Quantity = fields.Int(payload, "quantity", 1, true);
    return command;
}

std::unique_ptr<TransferCreditsCommand> ParseTransfer(JsonFields& fields, const JsonObject* payload) {
    auto command = std::make_unique<TransferCreditsCommand>();
    // The fallback is -1 rather than 0 because 0 can be a real seat.
    command->ToSeat = fields.Int(payload, "toSeat", -1, true);
    command->Amount = fields.Int(payload, "amount", 0, true);
    return command;
}

}  // namespace

// The object is opened and closed outside the branches, so a pass, surrender or finish-shopping
// command writes {}. A null command does too, since dynamic_cast on a null pointer gives null in
// every branch.
void WritePayload(JsonWriter& writer, const GameCommand* command) {
    writer.BeginObject();
    if (const auto* move = dynamic_cast<const MoveCommand*>(command)) {
        writer.Name("path").BeginArray();
        for (const CellKey& cell : move->Path) {
            writer.Cell(cell);
        }
        writer.EndArray();
        if (move->UseItem.has_value()) {
            writer.Prop("useItem", *move->UseItem);
        }
    } else if (const auto* fire = dynamic_cast<const FireCommand*>(command)) {
        writer.Prop("weaponId", fire->WeaponId);
        writer.Prop("yaw10", fire->Yaw10);
        writer.Prop("pitch10", fire->Pitch10);
        writer.Prop("power", fire->Power);
    } else if (const auto* buy = dynamic_cast<const BuyCommand*>(command)) {
        writer.Prop("weaponId", buy->WeaponId);
        writer.Prop("quantity", buy->Quantity);
    } else if (const auto* use = dynamic_cast<const UseItemCommand*>(command)) {
        writer.Prop("itemId", use->ItemId);
        // A negative seat means no target and is omitted; ParseUseItem restores -1 when the key is
        // absent, so the value survives a round trip. Seat 0 is written.
        if (use->TargetSeat >= 0) {
            writer.Prop("targetSeat", use->TargetSeat);
        }
        if (use->TargetCell.has_value()) {
            writer.Name("targetCell").Cell(*use->TargetCell);
        }
    } else if (const auto* transfer = dynamic_cast<const TransferCreditsCommand*>(command)) {
        writer.Prop("toSeat", transfer->ToSeat);
        writer.Prop("amount", transfer->Amount);
    }
    writer.EndObject();
}

std::string Write(const CommandEnvelope& envelope) {
    JsonWriter writer;
    writer.BeginObject();
    writer.Prop("commandId", envelope.CommandId);
    writer.Prop("expectedVersion", envelope.ExpectedVersion);
    writer.Prop("turnNo", envelope.TurnNo);
    writer.Prop("controlEpoch", envelope.ControlEpoch);
    writer.Name("type");
    // An envelope without a command still gets both keys, as a null type and an empty payload. The
    // command's seat is never written.
    if (envelope.Command != nullptr) {
        writer.Value(CommandTypeName(envelope.Command->Type()));
    } else {
        writer.Null();
    }
    writer.Name("payload");
    WritePayload(writer, envelope.Command.get());
    writer.EndObject();
    return writer.ToString();
}

std::unique_ptr<UseItemCommand> ParseUseItem(JsonFields& fields, const JsonObject* payload) {
    auto command = std::make_unique<UseItemCommand>();
    command->ItemId = fields.String(payload, "itemId", true);
    // Both targets are optional, as an item may be used without either. The defaults mirror what
    // WritePayload omits.
    command->TargetSeat = fields.Int(payload, "targetSeat", -1, false);
    command->TargetCell = fields.Cell(payload, "targetCell", false);
    return command;
}

std::unique_ptr<GameCommand> ParsePayload(JsonFields& fields, const std::optional<std::string>& type,
                                          const JsonObject* payload) {
    const std::optional<CommandType> kind = type.has_value() ? ParseCommandType(*type) : std::optional<CommandType>();
    // An absent type ends here as well, with an empty name in the message. This throw leaves
    // before Parse looks at the gathered problems, so a bad type takes precedence over a bad
    // turnNo.
    if (!kind.has_value()) {
        throw FormatError(fmt::format("Unknown command type '{}'", type.value_or("")));
    }
    switch (*kind) {
        case CommandType::Move:
            return ParseMove(fields, payload);
        case CommandType::Fire:
            return ParseFire(fields, payload);
        case CommandType::Pass:
            return std::make_unique<PassCommand>();
        case CommandType::Surrender:
            return std::make_unique<SurrenderCommand>();
        case CommandType::Buy:
            return ParseBuy(fields, payload);
        case CommandType::FinishShopping:
            return std::make_unique<FinishShoppingCommand>();
        case CommandType::UseItem:
            return ParseUseItem(fields, payload);
        case CommandType::TransferCredits:
            return ParseTransfer(fields, payload);
    }
    // Reached only if CommandType has a value without a case above. Dereferencing type is valid
    // because kind was derived from it.
    throw FormatError(fmt::format("Unknown command type '{}'", *type));
}

CommandEnvelope Parse(std::string_view text, int32_t seat) {
    // object and payload are borrowed pointers into this tree, so root has to outlive the reading
    // below.
    const JsonValue root = MiniJson::Parse(text);
    const JsonObject* object = root.AsObject();
    if (object == nullptr) {
        throw FormatError("Command must be an object");
    }
    JsonFields fields;
    CommandEnvelope envelope;
    envelope.CommandId = fields.String(object, "commandId", false);
    envelope.ExpectedVersion = fields.Long(object, "expectedVersion", 0, false);
    envelope.TurnNo = fields.Int(object, "turnNo", 0, false);
    envelope.ControlEpoch = fields.Int(object, "controlEpoch", 0, false);
    const std::optional<std::string> type = fields.String(object, "type", true);
    static const JsonObject emptyPayload;
    const JsonObject* payload = fields.Object(object, "payload", false);
    // A missing payload is replaced by a shared empty object, so the parsers get a non-null
    // pointer. A pass command can thus leave the payload out, while a fire command has its
    // required fields looked up in an empty object.
    envelope.Command = ParsePayload(fields, type, payload != nullptr ? payload : &emptyPayload);
    // Only the first problem reaches the caller; the partly filled envelope is discarded by the
    // throw.
    if (fields.HasProblems()) {
        throw FormatError(fields.Problems().front().Message);
    }
    // The seat comes from the caller alone, and no seat key is read from the text. Command is
    // non-null here because ParsePayload either returns an object or throws.
    envelope.Command->Seat = seat;
    return envelope;
}

}  // namespace tarvik::CommandJson

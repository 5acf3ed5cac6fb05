/*
 * Pins the JSON form of game commands in both directions, down to key order and error wording. The
 * helpers wrap a command in an envelope with fixed numbers, so expected texts differ only in
 * command, id and payload. The seat is not part of the text: the caller of Parse supplies it, and
 * the round trip test relies on that. Error cases compare whole messages, which also fixes the
 * order in which the parser checks things.
 */
#include "core/contracts/command_json.h"

#include <gtest/gtest.h>

#include "core/contracts/errors.h"

namespace tarvik {
namespace {

std::string WriteCommand(std::unique_ptr<GameCommand> command, std::optional<std::string> id = std::nullopt) {
    CommandEnvelope envelope;
    envelope.CommandId = std::move(id);
    envelope.ExpectedVersion = 12;
    envelope.TurnNo = 3;
    envelope.ControlEpoch = 1;
    envelope.Command = std::move(command);
    return CommandJson::Write(envelope);
}

std::string PayloadOf(std::unique_ptr<GameCommand> command) {
    const std::string text = WriteCommand(std::move(command));
    // The offset 10 is the length of the quoted key with its colon. The payload is the last key of
    // the envelope, so the result also holds the closing brace of the envelope, which is why each
    // expected text below ends with one brace too many.
    return text.substr(text.find("\"payload\":") + 10);
}

std::string ParseError(std::string_view text) {
    try {
        (void)CommandJson::Parse(text, 0);
    } catch (const FormatError& error) {
        return error.what();
    }
    // A text that parses gives this marker, so a missing failure shows up as a readable mismatch
    // with the expected message.
    return "(parsed)";
}

TEST(CommandJsonTest, WritesEveryCommandWithItsKeysInOrder) {
    EXPECT_EQ(WriteCommand(std::make_unique<FireCommand>(0, "standard", 450, 300, 70)),
              R"({"commandId":null,"expectedVersion":12,"turnNo":3,"controlEpoch":1,"type":"Fire",)"
              R"("payload":{"weaponId":"standard","yaw10":450,"pitch10":300,"power":70}})");
    auto move = std::make_unique<MoveCommand>(1, std::vector<CellKey>{{1, 2, 3}, {-1, 0, 4}});
    move->UseItem = "boots";
    EXPECT_EQ(PayloadOf(std::move(move)), R"({"path":[[1,2,3],[-1,0,4]],"useItem":"boots"}})");
    EXPECT_EQ(PayloadOf(std::make_unique<MoveCommand>()), R"({"path":[]}})");
    // Target seat -1 and an empty cell mean no target, and both keys are left out. Seat 0 in the
    // next check is a real target and must be written, so a test for a value above zero would lose
    // it.
    EXPECT_EQ(PayloadOf(std::make_unique<UseItemCommand>(0, "drone", -1, std::nullopt)), R"({"itemId":"drone"}})");
    EXPECT_EQ(PayloadOf(std::make_unique<UseItemCommand>(0, "lift", 0, CellKey(1, 1, 2))),
              R"({"itemId":"lift","targetSeat":0,"targetCell":[1,1,2]}})");
    EXPECT_EQ(PayloadOf(std::make_unique<BuyCommand>(0, "mortar", 2)), R"({"weaponId":"mortar","quantity":2}})");
    EXPECT_EQ(PayloadOf(std::make_unique<TransferCreditsCommand>(0, 3, 50)), R"({"toSeat":3,"amount":50}})");
    // Unlike the optional targets, a missing weapon keeps its key and is written as null.
    EXPECT_EQ(PayloadOf(std::make_unique<FireCommand>(0, std::nullopt, 0, 0, 0)),
              R"({"weaponId":null,"yaw10":0,"pitch10":0,"power":0}})");
    EXPECT_EQ(WriteCommand(std::make_unique<FinishShoppingCommand>(), "c1"),
              R"({"commandId":"c1","expectedVersion":12,"turnNo":3,"controlEpoch":1,"type":"FinishShopping",)"
              R"("payload":{}})");
    EXPECT_EQ(PayloadOf(std::make_unique<PassCommand>(2)), "{}}");
    EXPECT_EQ(PayloadOf(std::make_unique<SurrenderCommand>(2)), "{}}");
    // An envelope without a command still writes an empty payload object.
    EXPECT_EQ(PayloadOf(nullptr), "{}}");
}

TEST(CommandJsonTest, ParseThenWriteGivesTheSameText) {
    std::vector<std::unique_ptr<GameCommand>> commands;
    auto move = std::make_unique<MoveCommand>(0, std::vector<CellKey>{{0, -1, 2}});
    move->UseItem = "boots";
    commands.push_back(std::move(move));
    commands.push_back(std::make_unique<FireCommand>(0, "drill", -1800, 900, 100));
    commands.push_back(std::make_unique<PassCommand>(0));
    commands.push_back(std::make_unique<SurrenderCommand>(0));
    commands.push_back(std::make_unique<BuyCommand>(0, "mortar", 3));
    commands.push_back(std::make_unique<FinishShoppingCommand>());
    commands.push_back(std::make_unique<UseItemCommand>(0, "lift", 2, CellKey(4, -4, 1)));
    commands.push_back(std::make_unique<TransferCreditsCommand>(0, 1, 25));
    for (auto& command : commands) {
        // The type is read first because the next line moves the command away and leaves the
        // pointer null.
        const CommandType type = command->Type();
        const std::string text = WriteCommand(std::move(command), "8f1c2b7e-0000-4000-8000-000000000001");
        const CommandEnvelope parsed = CommandJson::Parse(text, 5);
        EXPECT_EQ(parsed.Command->Type(), type);
        // The commands were built for seat 0 or the default seat, yet the parsed one has seat 5
        // and still writes the same text.
        EXPECT_EQ(parsed.Command->Seat, 5);
        EXPECT_EQ(CommandJson::Write(parsed), text);
    }
}

TEST(CommandJsonTest, ParseAppliesDefaultsAndTheSeat) {
    const CommandEnvelope envelope = CommandJson::Parse(R"({"type":"UseItem","payload":{"itemId":"x"}})", 3);
    EXPECT_EQ(envelope.CommandId, std::nullopt);
    EXPECT_EQ(envelope.ExpectedVersion, 0);
    const auto& use = dynamic_cast<const UseItemCommand&>(*envelope.Command);
    EXPECT_EQ(use.Seat, 3);
    // A missing target is read back as -1, the same value that the writer leaves out.
    EXPECT_EQ(use.TargetSeat, -1);
    EXPECT_EQ(use.TargetCell, std::nullopt);
    // A command without fields may lack its payload altogether, while Move with an empty payload
    // fails below for want of its path.
    EXPECT_NO_THROW((void)CommandJson::Parse(R"({"type":"Pass"})", 0));
}

TEST(CommandJsonTest, FailsWithTheFirstProblemOrTheTypeError) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    // The type is checked before the version: with type 5 and version 1.0 the complaint is about
    // the type, and the same version is reported only once the type is known. A type that is
    // missing or not a string is shown as ''. In the Fire case without a weapon, weaponId is named
    // although pitch10 and power are missing too.
    const Case cases[] = {
        {R"({"type":"Move","payload":{"path":[[1,2],[1,2,3,4]]}})", "Path cell must be an array of 3 integers"},
        {R"({"type":"Move","payload":{"path":[[1,2,"x"]]}})", "Path cell must contain integers only"},
        {R"({"type":"Move","payload":{}})", "Missing array 'path'"},
        {R"({"type":"Buy","payload":{"weaponId":"a"}})", "Missing integer 'quantity'"},
        {R"({"type":"Fire","payload":{"yaw10":1}})", "Missing string 'weaponId'"},
        {R"({"type":"Fire","payload":{"weaponId":"a","yaw10":1.5,"pitch10":0,"power":0}})",
         "Field 'yaw10' must be a 32-bit integer"},
        {R"({"type":"UseItem","payload":{"itemId":"a","targetCell":[1]}})",
         "Field 'targetCell' must be an array of 3 integers"},
        {R"({"payload":{}})", "Unknown command type ''"},
        {R"({"type":5,"expectedVersion":1.0})", "Unknown command type ''"},
        {R"({"type":"fire"})", "Unknown command type 'fire'"},
        {R"({"type":"Pass","expectedVersion":1.0})", "Field 'expectedVersion' must be an integer"},
        {R"({"type":"Pass","payload":[]})", "Field 'payload' must be an object"},
        {"[1]", "Command must be an object"},
        {"null", "Command must be an object"},
        {"{", "Expected property name at position 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseError(c.Text), c.Message) << c.Text;
    }
}

TEST(GameCommandTest, StartValuesAndClones) {
    const FireCommand fire;
    EXPECT_EQ(fire.WeaponId, "standard");
    EXPECT_EQ(BuyCommand().Quantity, 1);
    EXPECT_EQ(TransferCreditsCommand().ToSeat, -1);
    const MoveCommand move(2, {{1, 2, 3}});
    const std::unique_ptr<GameCommand> copy = move.Clone();
    EXPECT_EQ(copy->Seat, 2);
    // The clone comes back as a pointer to the base class, so the cast also checks that it kept
    // its concrete type; a wrong type would throw here.
    EXPECT_EQ(dynamic_cast<const MoveCommand&>(*copy).Path, move.Path);
    EXPECT_EQ(CommandTypeName(CommandType::TransferCredits), "TransferCredits");
    EXPECT_EQ(ParseCommandType("UseItem"), CommandType::UseItem);
    EXPECT_EQ(ParseCommandType("useitem"), std::nullopt);
}

}  // namespace
}  // namespace tarvik

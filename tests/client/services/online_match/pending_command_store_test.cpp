/*
 * Checks that a submitted but unconfirmed command can be kept in the preferences, one entry per
 * user, and read back intact. The tests write an entry either through the store's own Save or as
 * raw JSON under the user's key, then judge Load by two results: the command it returns and
 * whether the entry is still there. Each test runs in its own temporary data folder, so entries do
 * not leak between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "client/services/online/match/pending_command.h"
#include "client/services/online/online_log.h"
#include "core/contracts/command_envelope.h"
#include "core/contracts/command_json.h"
#include "core/contracts/game_command.h"
#include "core/json/json_writer.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class PendingCommandStoreTest : public test::HostTest {
protected:
    // The order matters: the folders are redirected before the preferences reload, so the reload
    // no longer works from the previous location. Removing the folder first clears what an aborted
    // run of the same test may have left.
    void SetUp() override {
        HostTest::SetUp();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-pending-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_data);
        Folders::Override(_data / "data", _data / "cache");
        Preferences::Reload();
        OnlineLog::Reset();
    }
    void TearDown() override {
        // The override is lifted and the preferences reloaded before the folder is deleted, so
        // later tests do not start from this test's entries.
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
        HostTest::TearDown();
    }

    /// A fire command made for version 12 with epoch 3, as Submit builds it.
    static PendingCommand Fire(const std::string& commandId = "0f8fad5b-d9cb-469f-a165-70867728950e") {
        CommandEnvelope envelope;
        envelope.CommandId = commandId;
        envelope.ExpectedVersion = 12;
        envelope.TurnNo = 4;
        envelope.ControlEpoch = 3;
        envelope.Command = std::make_unique<FireCommand>(1, "standard", 450, 300, 70);
        PendingCommand p;
        p.MatchId = "Match-A";
        p.CommandId = commandId;
        p.Body = CommandJson::Write(envelope);
        // Version 12 and epoch 3 repeat what the envelope wrote into the body. The copies must
        // agree, because Load rejects an entry whose fields differ from its body.
        p.ExpectedVersion = 12;
        p.ControlEpoch = 3;
        return p;
    }

    /// Writes an entry as a damaged or foreign store would hold it.
    static void Store(std::string_view user, std::string_view json) {
        Preferences::SetString(PendingCommandStore::KeyOf(user), json);
    }

private:
    std::filesystem::path _data;
};

TEST_F(PendingCommandStoreTest, ACommandSurvivesARestartWithItsBodyUnchanged) {
    PendingCommand saved = Fire();
    // Saved as "User-ANN", loaded as "user-ann" and cleared as "USER-ANN": all three must reach
    // the one lower-case key.
    PendingCommandStore::Save(&saved, "User-ANN");
    EXPECT_EQ(PendingCommandStore::KeyOf("User-ANN"), "Tarvik.Online.PendingCommand.user-ann");

    Preferences::Reload();  // as after a restart: only what was flushed is left
    std::shared_ptr<PendingCommand> loaded = PendingCommandStore::Load("Match-A", "user-ann");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->MatchId, "Match-A");
    EXPECT_EQ(loaded->CommandId, saved.CommandId);
    EXPECT_EQ(loaded->Body, saved.Body);
    EXPECT_EQ(loaded->ExpectedVersion, 12);
    EXPECT_EQ(loaded->ControlEpoch, 3);
    EXPECT_EQ(loaded->Attempts, 0);
    ASSERT_NE(loaded->Command, nullptr);
    EXPECT_EQ(loaded->Command->Type(), CommandType::Fire);
    EXPECT_EQ(loaded->Command->Seat, 0);  // the seat is not part of the body

    PendingCommandStore::Clear("USER-ANN");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("user-ann")));
    EXPECT_EQ(PendingCommandStore::Load("Match-A", "user-ann"), nullptr);
}

TEST_F(PendingCommandStoreTest, AnEntryOfAnotherMatchOrUserYieldsNothingAndStays) {
    PendingCommand saved = Fire();
    PendingCommandStore::Save(&saved, "user-ann");
    EXPECT_EQ(PendingCommandStore::Load("match-a", "user-ann"), nullptr);  // the match id is compared exactly
    EXPECT_EQ(PendingCommandStore::Load("Match-B", "user-ann"), nullptr);
    EXPECT_EQ(PendingCommandStore::Load("Match-A", "user-bob"), nullptr);
    EXPECT_EQ(PendingCommandStore::Load("Match-A", ""), nullptr);
    // None of the four misses above may delete the entry, since it still belongs to user-ann's
    // Match-A.
    EXPECT_TRUE(Preferences::Has(PendingCommandStore::KeyOf("user-ann")));

    // A null command or an empty user id must be a no-op; the load that follows proves that the
    // entry survived all three calls.
    PendingCommandStore::Save(nullptr, "user-ann");
    PendingCommandStore::Save(&saved, "");
    PendingCommandStore::Clear("");
    EXPECT_NE(PendingCommandStore::Load("Match-A", "user-ann"), nullptr);
}

TEST_F(PendingCommandStoreTest, AnEntryThatDisagreesWithItsBodyIsDeleted) {
    PendingCommand saved = Fire();
    const std::string key = PendingCommandStore::KeyOf("user-ann");
    struct Case {
        const char* Name;
        std::string Entry;
        bool Deleted;
    };
    // User and match are fixed to those Load asks for, so a rejection can only come from the four
    // arguments.
    auto entry = [&](std::string_view commandId, int64_t version, int32_t epoch, std::string_view body) {
        JsonWriter writer;
        writer.BeginObject()
            .Prop("userId", "user-ann")
            .Prop("matchId", "Match-A")
            .Prop("commandId", commandId)
            .Prop("expectedVersion", version)
            .Prop("controlEpoch", epoch)
            .Prop("body", body)
            .EndObject();
        return writer.ToString();
    };
    // An entry that parses and has all its fields is deleted when its body is unreadable or
    // contradicts them, such as version 11 beside a body made for 12. An entry that is not a JSON
    // object, or has an empty id or body, yields nothing but stays.
    const Case cases[] = {
        {"other command id", entry("1c4f1a52-0c59-4e1b-9d5b-3a2b9f0c7e22", 12, 3, saved.Body), true},
        {"other version", entry(saved.CommandId, 11, 3, saved.Body), true},
        {"other epoch", entry(saved.CommandId, 12, 4, saved.Body), true},
        {"unreadable body", entry(saved.CommandId, 12, 3, "{\"type\":\"Teleport\"}"), true},
        {"body not JSON", entry(saved.CommandId, 12, 3, "{{{"), true},
        {"empty command id", entry("", 12, 3, saved.Body), false},
        {"empty body", entry(saved.CommandId, 12, 3, ""), false},
        {"entry not JSON", "not json", false},
        {"entry an array", "[1,2]", false},
    };
    for (const Case& c : cases) {
        // Each case overwrites the entry before it, so a kept entry does not affect the next case.
        Store("user-ann", c.Entry);
        EXPECT_EQ(PendingCommandStore::Load("Match-A", "user-ann"), nullptr) << c.Name;
        EXPECT_EQ(Preferences::Has(key), !c.Deleted) << c.Name;
    }
    // The id is compared ignoring letter case.
    Store("user-ann", entry("0F8FAD5B-D9CB-469F-A165-70867728950E", 12, 3, saved.Body));
    EXPECT_NE(PendingCommandStore::Load("Match-A", "user-ann"), nullptr);
}

}  // namespace
}  // namespace tarvik

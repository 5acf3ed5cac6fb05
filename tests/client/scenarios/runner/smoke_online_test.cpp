/*
 * Checks the parts of the online smoke scenario that work without a server. The static helpers of
 * SmokeRunner read launch arguments, shorten match ids and make chat nonces, and the scenario
 * table must point to the right routines. The last test gives a runner a temporary folder and a
 * client made without a connection, then changes the client's status by hand to see how a
 * left-over match is reported.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "client/scenarios/smoke_scenario.h"
#include "client/services/online/match/online_match_client.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

using Args = std::vector<std::string>;

TEST(SmokeOnlineArgs, DevLoginNeedsBothArgumentsAfterTheSwitch) {
    // The two values are taken by position right after the switch, and the arguments around them
    // are ignored.
    const auto both = SmokeRunner::DevLoginArgs(Args{"-x", "-tarvik-online-dev-login", "smoke", "secret", "-y"});
    EXPECT_EQ(both.first, "smoke");
    EXPECT_EQ(both.second, "secret");
    // With one value missing neither is returned, so a caller cannot end up with a name and no
    // password.
    for (const Args& args :
         {Args{"-tarvik-online-dev-login"}, Args{"-a", "-tarvik-online-dev-login", "smoke"}, Args{}}) {
        const auto none = SmokeRunner::DevLoginArgs(args);
        EXPECT_EQ(none.first, std::nullopt) << args.size() << " arguments";
        EXPECT_EQ(none.second, std::nullopt) << args.size() << " arguments";
    }
}

TEST(SmokeOnlineArgs, IntArgTakesOnlyWholeIntegers) {
    // The whole text has to be the number: trailing letters, a leading blank and a value too large
    // for an int such as 99999999999 all give no value, not a partial or clipped one.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"4", 4},
                 {"0", 0},
                 {"-3", -3},
                 {"four", std::nullopt},
                 {"4x", std::nullopt},
                 {"", std::nullopt},
                 {" 4", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& row : cases) {
        EXPECT_EQ(SmokeRunner::IntArg(Args{"-tarvik-online-players", row.text}, "-tarvik-online-players"), row.value)
            << "'" << row.text << "'";
    }
    // The switch stands last, with no argument after it to read.
    EXPECT_EQ(SmokeRunner::IntArg(Args{"-tarvik-online-players"}, "-tarvik-online-players"), std::nullopt);
}

TEST(SmokeOnlineArgs, HasFlagMatchesExactly) {
    const Args args = {"-tarvik-online-teams=1", "-TARVIK-ONLINE-TEAMS", "-tarvik-online-teams"};
    EXPECT_TRUE(SmokeRunner::HasFlag(args, "-tarvik-online-teams"));
    // Leaves out the third entry, so what remains is a form with "=1" and one in capitals; neither
    // may match.
    EXPECT_FALSE(SmokeRunner::HasFlag(Args(args.begin(), args.begin() + 2), "-tarvik-online-teams"));
}

TEST(SmokeOnlineArgs, IdShortCutsLongIdsToEight) {
    // Twelve characters are cut to the first 8, exactly 8 stay as they are, and a missing id stays
    // missing instead of becoming empty text.
    EXPECT_EQ(SmokeRunner::OnlineIdShort(std::string("0123456789ab")), "01234567");
    EXPECT_EQ(SmokeRunner::OnlineIdShort(std::string("01234567")), "01234567");
    EXPECT_EQ(SmokeRunner::OnlineIdShort(std::string("abc")), "abc");
    EXPECT_EQ(SmokeRunner::OnlineIdShort(std::nullopt), std::nullopt);
}

TEST(SmokeOnlineArgs, ChatNonceIsNAndFiveDigits) {
    for (int i = 0; i < 50; ++i) {
        const std::string nonce = SmokeRunner::NewChatNonce();
        ASSERT_EQ(nonce.size(), 6u) << nonce;
        EXPECT_EQ(nonce[0], 'n');
        // Drops the leading letter; the rest has to lie between 10000 and 99998, which keeps the
        // nonce at 6 characters without padding.
        const int value = std::stoi(nonce.substr(1));
        EXPECT_GE(value, 10000);
        EXPECT_LT(value, 99999);
    }
}

TEST(SmokeOnlineTable, KeyboardEndsWithTheOnlineScreenCheckAndOnlineIsBuilt) {
    const SmokeScenario* keyboard = SmokeScenarios::Find("keyboard");
    ASSERT_NE(keyboard, nullptr);
    // Compares member function pointers, so the entry must name this very routine and not one that
    // merely does the same.
    EXPECT_EQ(keyboard->Then, &SmokeRunner::OnlineScreenCheck);
    const SmokeScenario* online = SmokeScenarios::Find("online");
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(online->Run, &SmokeRunner::OnlineMatch);
    EXPECT_FLOAT_EQ(online->TimeLimitSeconds, 900.0f);
}

class SmokeLeftoverTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The test's own name is part of the folder, so tests of this fixture do not share files.
        Dir = std::filesystem::temp_directory_path() /
              ("tarvik-smoke-online-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        // The host is torn down before the folder goes, as the runner was given that folder.
        HostTest::TearDown();
        std::filesystem::remove_all(Dir);
    }
    std::filesystem::path Dir;
};

// A left-over match that is still running after the surrender must not read as cleaned up.
TEST_F(SmokeLeftoverTest, LeftoverPassesOnlyWhenTheMatchEnded) {
    SmokeRunner& runner = Scene::Create("TarvikSmoke").Add<SmokeRunner>(Dir.string(), "online");
    const std::shared_ptr<OnlineMatchClient> client = OnlineMatchClient::Create(nullptr, "0123456789abcdef");
    ASSERT_TRUE(client->Active());
    // The same match is checked twice. While it is active the call records a failure, and after
    // the status turns to "ended" it records a pass.
    runner.CheckLeftover(client.get(), client->MatchId);
    client->Status = "ended";
    runner.CheckLeftover(client.get(), client->MatchId);
    // Without a client nothing shows that the match ended, so this counts as a failure. Its id has
    // fewer than 8 characters and appears uncut.
    runner.CheckLeftover(nullptr, "gone");

    const SmokeReport& report = runner.Report();
    ASSERT_EQ(report.scenarioChecks.size(), 1u);
    EXPECT_EQ(report.scenarioChecks[0], "left over match 01234567 surrendered");
    ASSERT_EQ(report.scenarioFailures.size(), 2u);
    EXPECT_EQ(report.scenarioFailures[0], "left over match 01234567 still running after the surrender");
    EXPECT_EQ(report.scenarioFailures[1], "left over match gone still running after the surrender");
}

}  // namespace
}  // namespace tarvik::test

/*
 * Checks how AI and human seats get their short spoken lines. A hash of version, seat, trigger and
 * one more number replaces random choice, so the same action gives the same line, and tests search
 * for a version with the hash they need. Pick decides on a line from that hash, the persona and
 * the health; Say adds the quip mode, a quiet time per seat and the contest for two bubbles.
 * Settings and roster are static, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include "client/services/feel/ai_personas.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/quip_director.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

class QuipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::DeleteAll();
        FeelSettings::ResetForTests();
        AiPersonas::SetRoster(nullptr);
    }
    void TearDown() override {
        FeelSettings::ResetForTests();
        // A test may have set the address of a local roster, which is gone once its body ends.
        AiPersonas::SetRoster(nullptr);
    }

    /// The first version whose hash for the seat and trigger satisfies the test.
    template <class Test>
    static int64_t VersionWhere(int seat, QuipTrigger trigger, Test test) {
        // The search has no upper limit, so a condition that no hash meets would never return.
        for (int64_t version = 1;; ++version) {
            // The last hash argument is fixed at 1. Callers must pass the same 1, seat and trigger
            // on, or the version found loses its meaning.
            if (test(QuipDirector::Hash(version, seat, trigger, 1))) {
                return version;
            }
        }
    }

    QuipDirector director;
};

TEST_F(QuipTest, HashIsFnv1aOverTwentyBytes) {
    uint32_t h = 2166136261u;
    auto fold = [&h](uint32_t v) {
        // Bytes go in from low to high, four for each of the five values.
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xffu)) * 16777619u;
        }
    };
    // Wider than 32 bits, so both halves matter: 0x3456789A is folded first, then 0x12.
    int64_t version = 0x123456789ALL;
    fold(static_cast<uint32_t>(version));
    fold(static_cast<uint32_t>(version >> 32));
    fold(3);
    fold(6);
    // A negative number is folded as its two's complement bits, 0xFFFFFFFE.
    fold(static_cast<uint32_t>(-2));
    EXPECT_EQ(QuipDirector::Hash(version, 3, QuipTrigger::NearMiss, -2), h);
}

TEST_F(QuipTest, RoutineChanceFollowsChattiness) {
    // Captain talks at 46 %, a seat without persona at 35 %.
    int64_t v46 = VersionWhere(2, QuipTrigger::Fire, [](uint32_t h) { return h % 100 == 45; });
    // The remainder must be below the chance: 45 passes at 46 %, 46 does not.
    EXPECT_TRUE(QuipDirector::Pick(2, QuipTrigger::Fire, v46, 2, 1, 100).has_value());
    int64_t v47 = VersionWhere(2, QuipTrigger::Fire, [](uint32_t h) { return h % 100 == 46; });
    EXPECT_FALSE(QuipDirector::Pick(2, QuipTrigger::Fire, v47, 2, 1, 100).has_value());
    int64_t plain = VersionWhere(2, QuipTrigger::Fire, [](uint32_t h) { return h % 100 == 35; });
    EXPECT_FALSE(QuipDirector::Pick(-1, QuipTrigger::Fire, plain, 2, 1, 100).has_value());
    // Kills skip the chance test.
    int64_t silent = VersionWhere(2, QuipTrigger::Kill, [](uint32_t h) { return h % 100 == 99; });
    EXPECT_TRUE(QuipDirector::Pick(2, QuipTrigger::Kill, silent, 2, 1, 100).has_value());
}

TEST_F(QuipTest, LowHealthUsesTheThirdLine) {
    // A remainder below 28 passes this persona's chance test, so the checks below differ by health
    // alone.
    int64_t v = VersionWhere(1, QuipTrigger::Fire, [](uint32_t h) { return h % 100 < 28; });
    uint32_t h = QuipDirector::Hash(v, 1, QuipTrigger::Fire, 1);
    std::string healthy = QuipLines::Key(1, QuipTrigger::Fire, static_cast<int>((h >> 8) & 1u));
    EXPECT_EQ(QuipDirector::Pick(1, QuipTrigger::Fire, v, 1, 1, 20), QuipLines::Key(1, QuipTrigger::Fire, 2));
    // Health 0 does not count as low and gets the ordinary line, as does 40; 20 is low.
    EXPECT_EQ(QuipDirector::Pick(1, QuipTrigger::Fire, v, 1, 1, 0), healthy);
    EXPECT_EQ(QuipDirector::Pick(1, QuipTrigger::Fire, v, 1, 1, 40), healthy);
}

TEST_F(QuipTest, ModesQuietTimeAndBubbles) {
    const glm::vec3 anchor{1.0f, 2.0f, 3.0f};
    const Color human{0.1f, 0.2f, 0.3f, 1.0f};
    EXPECT_FALSE(director.Say(0, false, QuipTrigger::Kill, 1, 1, 100, anchor, human, 0.0f));  // AiOnly
    FeelSettings::SetQuips(QuipMode::On);
    ASSERT_TRUE(director.Say(0, false, QuipTrigger::Kill, 1, 1, 100, anchor, human, 0.0f));
    EXPECT_EQ(director.At(0).Color, human);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix. A
    // human has no persona and speaks the plain lines.
    EXPECT_EQ(director.At(0).Text.rfind("quip.plain.kill.", 0), 0u);

    int64_t talk = VersionWhere(1, QuipTrigger::Hurt, [](uint32_t h) { return h % 100 < 28; });
    ASSERT_TRUE(director.Say(1, true, QuipTrigger::Death, talk, 1, 100, anchor, human, 0.0f));
    EXPECT_EQ(director.At(1).Color, AiPersonas::For(1).Color);
    // Seat 1 last spoke at 0, so 2.4 is too early, and 2.5 is the first moment a routine line may
    // follow.
    EXPECT_FALSE(director.Say(1, true, QuipTrigger::Hurt, talk, 1, 100, anchor, human, 2.4f));  // quiet
    EXPECT_TRUE(director.Say(1, true, QuipTrigger::Hurt, talk, 1, 100, anchor, human, 2.5f));
    EXPECT_EQ(director.At(1).Priority, 1);  // its own bubble, priority not compared

    // Both live at 3 and 1: a third seat's routine line takes the priority-1 bubble; at 3 and 3 it is refused.
    int64_t third = VersionWhere(2, QuipTrigger::Fire, [](uint32_t h) { return h % 100 < 46; });
    ASSERT_TRUE(director.Say(2, true, QuipTrigger::Fire, third, 1, 100, anchor, human, 2.6f));
    EXPECT_EQ(director.At(1).Seat, 2);
    // Seat 2 spoke at this very moment, yet its Win line passes: the quiet time does not hold it
    // back. It raises bubble 1 to priority 3.
    ASSERT_TRUE(director.Say(2, true, QuipTrigger::Win, third, 1, 100, anchor, human, 2.6f));
    int64_t fourth = VersionWhere(3, QuipTrigger::Fire, [](uint32_t h) { return h % 100 < 32; });
    EXPECT_FALSE(director.Say(3, true, QuipTrigger::Fire, fourth, 1, 100, anchor, human, 2.7f));
    // An equal priority replaces the first of the two.
    ASSERT_TRUE(director.Say(3, true, QuipTrigger::Kill, fourth, 1, 100, anchor, human, 2.7f));
    EXPECT_EQ(director.At(0).Seat, 3);
    // Seat 8 is out of range and refused, even with a Win line.
    EXPECT_FALSE(director.Say(8, true, QuipTrigger::Win, 1, 1, 100, anchor, human, 9.0f));

    // Bubble 0 was last filled at 2.7. The margin of 0.01 on either side keeps float rounding out
    // of the check.
    director.Tick(2.7f + QuipDirector::Life - 0.01f);
    EXPECT_TRUE(director.At(0).Live);
    director.Tick(2.7f + QuipDirector::Life + 0.01f);
    EXPECT_FALSE(director.At(0).Live);
    EXPECT_FALSE(director.At(1).Live);
    director.Clear();
    EXPECT_FALSE(director.At(0).Live);
    EXPECT_FALSE(director.At(1).Live);
}

TEST_F(QuipTest, RosterAndWrapping) {
    // Seats wrap over eight personas: -3 becomes 5 and 9 becomes 1.
    EXPECT_EQ(AiPersonas::IndexOfSeat(-3), 5);
    EXPECT_EQ(AiPersonas::IndexOfSeat(9), 1);
    std::vector<std::string> roster{"guru", "", "nobody"};
    AiPersonas::SetRoster(&roster);
    EXPECT_EQ(AiPersonas::IndexOfSeat(0), 7);
    // An empty roster entry leaves the seat its default persona.
    EXPECT_EQ(AiPersonas::IndexOfSeat(1), 1);
    EXPECT_EQ(AiPersonas::IndexOfSeat(2), 2);  // unknown code: the default
    EXPECT_EQ(AiPersonas::IndexOfCode(""), -1);
    EXPECT_EQ(AiPersonas::TryNameKey(-1), std::nullopt);
    EXPECT_EQ(QuipLines::Key(-1, QuipTrigger::Win, 4), "quip.plain.win.1");
    // Line numbers wrap over three in both directions: 4 gives 1 and -1 gives 2. Trigger 11 reads
    // as win.
    EXPECT_EQ(QuipLines::Key(3, static_cast<QuipTrigger>(11), -1), "quip.peanut.win.2");
}

}  // namespace
}  // namespace tarvik

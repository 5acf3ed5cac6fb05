/*
 * Checks how command-line switches turn into a RecordOptions value, and when they give no value at
 * all. Parse hands a list of arguments and the encoder variable's value to FromArgs; the tests
 * then compare the resulting fields and paths. Safe, which cleans names, is also called directly.
 * The tests share no state, so their order does not matter.
 */
#include "client/app/recording/record_options.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// The encoder variable's value comes in as an argument, so a test chooses it without changing the
// process environment.
std::optional<RecordOptions> Parse(std::vector<std::string> args, std::optional<std::string> ffmpeg = "") {
    return RecordOptions::FromArgs(args, std::move(ffmpeg));
}

TEST(RecordOptions, RecordingNeedsAFolder) {
    EXPECT_FALSE(Parse({}));
    EXPECT_FALSE(Parse({"-tarvik-record"}));
    EXPECT_FALSE(Parse({"-tarvik-record", ""}));
    // Another switch after it means no folder was given.
    EXPECT_FALSE(Parse({"-tarvik-record", "-tarvik-record-fps", "30"}));
    std::optional<RecordOptions> on = Parse({"-tarvik-record", "out"});
    ASSERT_TRUE(on);
    // A relative folder is resolved against the working directory and normalised, so the expected
    // text is built at run time: run from /work, it is /work/out.
    EXPECT_EQ(on->Directory, (std::filesystem::current_path() / "out").lexically_normal().string());
    EXPECT_EQ(on->VideoPath(), on->Directory + "/session.mp4");
    EXPECT_EQ(on->FramesDir(), on->Directory + "/session-frames");
    EXPECT_EQ(on->AudioPath(), on->Directory + "/session.wav");
    EXPECT_EQ(on->MarksPath(), on->Directory + "/session.marks.json");
    EXPECT_EQ(on->Fps, 60);
    EXPECT_EQ(on->Preset, "medium");
    EXPECT_EQ(on->Crf, 18);
    EXPECT_EQ(on->VFlip, -1);
    EXPECT_TRUE(on->Audio);
    EXPECT_FALSE(on->Offscreen);
    EXPECT_FALSE(on->Cinematic);
}

TEST(RecordOptions, NumbersAreClampedAndBadOnesGiveTheDefault) {
    struct Case {
        std::string Fps, Crf, VFlip;
        int WantFps, WantCrf, WantVFlip;
    };
    // Out-of-range numbers move to the nearest limit: fps 10 to 120, crf 0 to 51, vflip -1 to 1.
    // Text that cannot be read as a whole decimal number gives the default instead. 99999999999
    // does not fit an int, so it gives 60 and not the limit 120. Blanks around a number and a
    // leading plus are accepted; a blank inside, as in "- 1", is not.
    const std::vector<Case> cases = {
        {"5", "60", "-3", 10, 51, -1},
        {"500", "-1", "7", 120, 0, 1},
        {"30", "23", "0", 30, 23, 0},
        {"abc", "1.5", "", 60, 18, -1},
        {"+24", " 20 ", "1x", 24, 20, -1},
        {"99999999999", "0x10", "--1", 60, 18, -1},
        {"\t40\n", "\r\n12", "- 1", 40, 12, -1},
    };
    for (const Case& c : cases) {
        std::optional<RecordOptions> o = Parse({"-tarvik-record", "/tmp/r", "-tarvik-record-fps", c.Fps,
                                                "-tarvik-record-crf", c.Crf, "-tarvik-record-vflip", c.VFlip});
        ASSERT_TRUE(o);
        EXPECT_EQ(o->Fps, c.WantFps) << c.Fps;
        EXPECT_EQ(o->Crf, c.WantCrf) << c.Crf;
        EXPECT_EQ(o->VFlip, c.WantVFlip) << c.VFlip;
    }
}

TEST(RecordOptions, NamesAndPresetsAreMadeSafe) {
    EXPECT_EQ(RecordOptions::Safe("my clip/v2;x"), "my_clip_v2_x");
    EXPECT_EQ(RecordOptions::Safe("Duel-3.final"), "Duel-3.final");
    EXPECT_EQ(RecordOptions::Safe(""), "session");
    EXPECT_EQ(RecordOptions::Safe("\"$(rm)\""), "___rm__");
    // Letters and digits of any script stay; a character that takes two UTF-16 units gets a mark for each.
    EXPECT_EQ(RecordOptions::Safe("결승 ٣"), "결승_٣");
    EXPECT_EQ(RecordOptions::Safe("a\u00A0b"), "a_b");
    EXPECT_EQ(RecordOptions::Safe("\U0001F600x"), "__x");

    std::optional<RecordOptions> o =
        Parse({"-tarvik-record", "/tmp/r", "-tarvik-record-name", "a b", "-tarvik-record-preset", "very fast;rm"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Name, "a_b");
    EXPECT_EQ(o->Preset, "very_fast_rm");
}

TEST(RecordOptions, TheNameFallsBackToTheScenario) {
    struct Case {
        std::vector<std::string> Extra;
        std::string Want;
    };
    // Order of choice: the given name, then the smoke run's scenario, then duel for a smoke run
    // with a folder but no scenario. A -tarvik-smoke without a folder does not count here, so the
    // name stays session.
    const std::vector<Case> cases = {
        {{"-tarvik-record-name", "clip", "-tarvik-smoke-scenario", "teams"}, "clip"},
        {{"-tarvik-smoke", "/tmp/s", "-tarvik-smoke-scenario", "teams"}, "teams"},
        {{"-tarvik-smoke", "/tmp/s"}, "duel"},
        {{"-tarvik-smoke"}, "session"},
        {{}, "session"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-tarvik-record", "/tmp/r"};
        args.insert(args.end(), c.Extra.begin(), c.Extra.end());
        std::optional<RecordOptions> o = Parse(args);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->Name, c.Want);
    }
}

TEST(RecordOptions, SwitchesAndTheEncoderVariable) {
    // These three switches take no value, so one may directly follow another.
    std::optional<RecordOptions> o = Parse(
        {"-tarvik-record", "/tmp/r", "-tarvik-record-no-audio", "-tarvik-record-offscreen", "-tarvik-record-cinematic"},
        "/opt/enc");
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->Audio);
    EXPECT_TRUE(o->Offscreen);
    EXPECT_TRUE(o->Cinematic);
    EXPECT_EQ(o->FfmpegPath, "/opt/enc");
    // The switch wins over the variable.
    o = Parse({"-tarvik-record", "/tmp/r", "-tarvik-record-ffmpeg", "/usr/bin/enc"}, "/opt/enc");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->FfmpegPath, "/usr/bin/enc");
}

}  // namespace
}  // namespace tarvik

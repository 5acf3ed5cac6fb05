/*
 * Serialises SmokeReport values with ToJson and checks the text itself, then checks the
 * HudChecksPassed verdict. Keys lists the top-level names in order and LineOf returns what follows
 * one name; both scan the text instead of parsing JSON. They rely on a layout of one entry per
 * line, indented by two spaces, so a layout change breaks these tests even when the JSON stays
 * valid.
 */
#include "client/scenarios/smoke_report.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarvik::test {
namespace {

// Keeps order and duplicates, so comparing the result pins the sequence and not just the set of
// names. Lines that do not start with exactly two spaces and a quote, such as the braces, are
// skipped.
std::vector<std::string> Keys(const std::string& json) {
    std::vector<std::string> keys;
    const std::regex line("^  \"([A-Za-z0-9]+)\": ");
    std::size_t start = 0;
    while (start < json.size()) {
        std::size_t end = json.find('\n', start);
        // With no newline left, end is npos; the length is then far too large and substr cuts it
        // at the end of the text.
        std::string text = json.substr(start, end - start);
        std::smatch match;
        if (std::regex_search(text, match, line)) {
            keys.push_back(match[1]);
        }
        // npos + 1 would wrap to 0 and scan the text again for ever, so the last line jumps to the
        // end instead.
        start = end == std::string::npos ? json.size() : end + 1;
    }
    return keys;
}

// The trailing comma belongs to the result: a draw line gives "false," and not "false". A missing
// key gives an empty string, which none of the expectations here accept.
std::string LineOf(const std::string& json, const std::string& key) {
    const std::string lead = "  \"" + key + "\": ";
    std::size_t at = json.find(lead);
    if (at == std::string::npos) {
        return {};
    }
    std::size_t end = json.find('\n', at);
    return json.substr(at + lead.size(), end - at - lead.size());
}

TEST(SmokeReportTest, AFreshReportHasEveryKeyInOrderAndEndsWithTheScreenshots) {
    const std::string json = SmokeReport().ToJson();
    // The comparison covers presence and position, so a key added to ToJson must be added here at
    // the same place.
    const std::vector<std::string> expected = {"scenario",
                                               "scenarioChecks",
                                               "scenarioFailures",
                                               "engineVersion",
                                               "platform",
                                               "screen",
                                               "seed",
                                               "map",
                                               "finished",
                                               "timedOut",
                                               "fatal",
                                               "turnsPlayed",
                                               "commandsAccepted",
                                               "commandsRejected",
                                               "fires",
                                               "moves",
                                               "passes",
                                               "eventsCount",
                                               "changedCells",
                                               "falls",
                                               "eliminations",
                                               "draw",
                                               "winnerSeat",
                                               "resultReason",
                                               "realSeconds",
                                               "warningCount",
                                               "errorCount",
                                               "errors",
                                               "materialIssues",
                                               "flightShooterSeat",
                                               "flightTargetSeat",
                                               "flightWillHit",
                                               "flightPreShotHp",
                                               "flightHudHp",
                                               "flightAuthHp",
                                               "flightPreShotTurn",
                                               "flightHudTurn",
                                               "flightAuthTurn",
                                               "flightReplayTick",
                                               "flightImpactTick",
                                               "flightShellPx",
                                               "flightShellOnScreen",
                                               "flightHudOk",
                                               "impactReplaying",
                                               "impactHudHp",
                                               "impactHudTurn",
                                               "impactHudOk",
                                               "hudChecks",
                                               "hudFailures",
                                               "pauseCheck",
                                               "skipCheck",
                                               "screenshots"};
    EXPECT_EQ(Keys(json), expected) << "no perf key without sampled frames";
    EXPECT_EQ(json.substr(0, 2), "{\n");
    EXPECT_TRUE(json.ends_with("  \"screenshots\": []\n}\n")) << json;
    EXPECT_EQ(LineOf(json, "scenario"), "\"duel\",");
    // Unset values keep their key and show a stand-alone form: null for the fatal text, -1 for a
    // seat, [] for a list.
    EXPECT_EQ(LineOf(json, "fatal"), "null,");
    EXPECT_EQ(LineOf(json, "winnerSeat"), "-1,");
    EXPECT_EQ(LineOf(json, "flightShooterSeat"), "-1,");
    EXPECT_EQ(LineOf(json, "errors"), "[],");
    EXPECT_EQ(LineOf(json, "draw"), "false,");
}

TEST(SmokeReportTest, TextsAreEscapedAndNumbersKeepTheirDecimals) {
    SmokeReport report;
    report.scenario = "a\"b\nc";
    // The hex escape ends before y, which is not a hex digit, so the text holds the single control
    // byte 1 followed by y.
    report.errors = {std::string("Error: x\x01y\t\\ 한글"), "two"};
    report.realSeconds = 12.345f;
    report.flightReplayTick = 54.0f;
    report.flightShellPx = -3.26f;
    report.turnsPlayed = -7;
    report.finished = true;
    const std::string json = report.ToJson();
    // The newline has to come out as backslash and n: a raw one would split the entry over two
    // lines and LineOf would return only the first part.
    EXPECT_EQ(LineOf(json, "scenario"), "\"a\\\"b\\nc\",");
    EXPECT_EQ(LineOf(json, "errors"), "[\"Error: x\\u0001y\\t\\\\ 한글\", \"two\"],");
    // These floats are rounded to one decimal, and a whole number keeps its zero: 12.345 gives
    // 12.3, 54 gives 54.0 and -3.26 gives -3.3.
    EXPECT_EQ(LineOf(json, "realSeconds"), "12.3,");
    EXPECT_EQ(LineOf(json, "flightReplayTick"), "54.0,");
    EXPECT_EQ(LineOf(json, "flightShellPx"), "-3.3,");
    EXPECT_EQ(LineOf(json, "turnsPlayed"), "-7,");
    EXPECT_EQ(LineOf(json, "finished"), "true,");
    EXPECT_EQ(SmokeReport::Str(std::string_view("\r\x1f")), "\"\\r\\u001f\"");
}

TEST(SmokeReportTest, PerformanceKeysAppearOnlyWithSampledFrames) {
    SmokeReport report;
    // The frame count is what brings the perf keys in; values left unset, such as perfGcPerMinute,
    // are then written as zero.
    report.perfFrames = 120;
    report.perfAvgMs = 16.666f;
    report.perfLabel = "duel";
    std::string json = report.ToJson();
    std::vector<std::string> keys = Keys(json);
    auto first = std::find(keys.begin(), keys.end(), "perfLabel");
    ASSERT_NE(first, keys.end());
    // The perf block sits between skipCheck and screenshots, so the screenshots stay last and the
    // second key from the end is the last perf key.
    EXPECT_EQ(*(first - 1), "skipCheck");
    EXPECT_EQ(keys[keys.size() - 2], "perfIdleNoGuiAllocMeanBytes") << "no attribution list when it is empty";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "perfAttribution"), 0);
    // Perf values carry two decimals, unlike the single one of realSeconds: 16.666 becomes 16.67.
    EXPECT_EQ(LineOf(json, "perfAvgMs"), "16.67,");
    EXPECT_EQ(LineOf(json, "perfGcPerMinute"), "0.00,");

    report.perfAttribution = {"tags 0.10"};
    keys = Keys(report.ToJson());
    EXPECT_EQ(keys[keys.size() - 2], "perfAttribution");
}

TEST(SmokeReportTest, HudChecksPassOnlyWhenEveryPartIsGood) {
    SmokeReport good;
    good.flightHudOk = true;
    good.impactHudOk = true;
    good.pauseCheck = "ok";
    good.skipCheck = "ok";
    EXPECT_TRUE(good.HudChecksPassed());

    SmokeReport fresh;
    EXPECT_FALSE(fresh.HudChecksPassed()) << "a probe that never ran does not pass";
    for (int broken = 0; broken < 5; ++broken) {
        // Each round starts from a new copy of the passing report, so exactly one part is broken
        // at a time. The loop bound must match the switch: a further part needs its own case, or
        // its round would only repeat the default one.
        SmokeReport r = good;
        switch (broken) {
            case 0:
                r.flightHudOk = false;
                break;
            case 1:
                r.impactHudOk = false;
                break;
            case 2:
                // One recorded failure is enough to refuse the report, even with both HUD flags
                // true.
                r.hudFailures.push_back("turn 3: HUD still replaying after replay end");
                break;
            case 3:
                r.pauseCheck = "replay advanced while paused";
                break;
            default:
                // An unset check counts the same as a failed one; only the text "ok" passes.
                r.skipCheck.reset();
        }
        EXPECT_FALSE(r.HudChecksPassed()) << broken;
    }
}

}  // namespace
}  // namespace tarvik::test

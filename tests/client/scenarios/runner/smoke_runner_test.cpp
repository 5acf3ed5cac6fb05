/*
 * Tests the SmokeRunner parts that need no full match: argument parsing, log counting, exit codes,
 * report writing, waits and pixel tests. Most tests build a runner directly on a scene object
 * through MakeRunner, call it or step frames, and read the outcome from its Report, the quit
 * request and the files in a temporary folder. Check, OnLog and Finish all work on that one
 * report, and the exit code is derived from it. The pixel tests call static functions and use no
 * fixture.
 */
#include "client/scenarios/smoke_runner.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "client/match/maps/game_launch_options.h"
#include "client/scenarios/smoke_scenario.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

// Binary mode keeps the bytes as written, so the text can be compared with the logged JSON. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test an output folder of its own, which exists and is empty when the body starts.
// Tests of failing writes replace that folder with a plain file.
class SmokeRunnerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Dir = std::filesystem::temp_directory_path() /
              ("tarvik-smoke-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        CommandLine::SetArgs({});
        GameLaunchOptions::Reset();
        HostTest::TearDown();
        // Works for a folder, a plain file in its place, or nothing at all, so a test that stops
        // early still cleans up.
        std::filesystem::remove_all(Dir);
    }

    // Bypasses Init, so no switch is needed and the launch options stay untouched. The scene
    // object owns the runner; the reference must not be used after that object is gone.
    SmokeRunner& MakeRunner(std::string scenario = "duel") {
        return Scene::Create("TarvikSmoke").Add<SmokeRunner>(Dir.string(), std::move(scenario));
    }

    std::filesystem::path Dir;
};

TEST_F(SmokeRunnerTest, ArgValueTakesTheArgumentAfterTheFirstExactMatch) {
    // The switch occurs twice: the first one wins, so the answer is "-odd" and never "second".
    const std::vector<std::string> args = {"-x", "-tarvik-smoke", "-odd", "-tarvik-smoke", "second", "-last"};
    EXPECT_EQ(SmokeRunner::ArgValue(args, "-tarvik-smoke"), "-odd") << "taken whatever it looks like";
    EXPECT_EQ(SmokeRunner::ArgValue(args, "-last"), std::nullopt) << "last argument";
    EXPECT_EQ(SmokeRunner::ArgValue(args, "-TARVIK-SMOKE"), std::nullopt) << "case matters";
    EXPECT_EQ(SmokeRunner::ArgValue(args, "-missing"), std::nullopt);
}

TEST_F(SmokeRunnerTest, InitMakesARunnerOnlyForASwitchFollowedByADirectory) {
    // No switch, a switch with nothing after it, and a switch with an empty value all have to
    // leave the scene and the launch options alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-tarvik-smoke"}, {"-tarvik-smoke", ""}}) {
        CommandLine::SetArgs(args);
        EXPECT_EQ(SmokeRunner::Init(), nullptr);
        EXPECT_EQ(Scene::Find("TarvikSmoke"), nullptr);
        EXPECT_FALSE(GameLaunchOptions::SuppressGuide());
    }

    CommandLine::SetArgs({"-tarvik-smoke", "out/run"});
    SmokeRunner* runner = SmokeRunner::Init();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(&runner->Object(), Scene::Find("TarvikSmoke"));
    EXPECT_EQ(runner->Report().scenario, "duel");
    // The relative argument is turned into a full path, so the check can only look at how it ends.
    EXPECT_TRUE(std::filesystem::path(runner->Dir()).is_absolute());
    EXPECT_TRUE(runner->Dir().ends_with("out/run"));
    EXPECT_TRUE(GameLaunchOptions::SuppressGuide());
    EXPECT_FALSE(GameLaunchOptions::PlayOpeningInSmoke());
    EXPECT_TRUE(LoggedLine(LogLevel::Info, "[Smoke] enabled, output " + runner->Dir()));
    // The first runner is destroyed and a frame passes before Init is called again, so the second
    // half looks at a new runner.
    runner->Object().Destroy();
    Frames(1);

    CommandLine::SetArgs({"-tarvik-smoke", Dir.string(), "-tarvik-smoke-scenario", "opening"});
    runner = SmokeRunner::Init();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->Report().scenario, "opening");
    // The duel default above left this off; naming the opening scenario turns it on.
    EXPECT_TRUE(GameLaunchOptions::PlayOpeningInSmoke());
}

TEST_F(SmokeRunnerTest, LoggedErrorsAreCountedAndTheFirstFortyKept) {
    SmokeRunner& runner = MakeRunner();
    runner.OnLog("boom", "", SmokeLogType::Exception);
    // Only the first line of the second argument is kept, joined with " @ "; when that argument is
    // empty, as for boom, nothing is added.
    runner.OnLog("bad", "first line\nsecond line", SmokeLogType::Assert);
    runner.OnLog("careful", "", SmokeLogType::Warning);
    runner.OnLog("chatter", "", SmokeLogType::Plain);
    // These go through the host log and not through OnLog directly, which shows that the runner
    // listens to it.
    Log::Error("from the host");
    Log::Warning("also from the host");
    Log::Info("[Smoke] a plain line");
    for (int i = 0; i < 40; ++i) {
        runner.OnLog("more " + std::to_string(i), "", SmokeLogType::Error);
    }
    const SmokeReport& report = runner.Report();
    // Exception, assert, host error and the 40 in the loop make 43. The count goes on past the cap
    // of 40 stored texts: three come from before the loop, so index 39 holds number 36. Plain and
    // info lines count as neither errors nor warnings.
    EXPECT_EQ(report.errorCount, 43);
    ASSERT_EQ(report.errors.size(), 40u);
    EXPECT_EQ(report.errors[0], "Exception: boom");
    EXPECT_EQ(report.errors[1], "Assert: bad @ first line");
    EXPECT_EQ(report.errors[2], "Error: from the host");
    EXPECT_EQ(report.errors[39], "Error: more 36");
    EXPECT_EQ(report.warningCount, 2);
}

TEST_F(SmokeRunnerTest, TheExitCodeFollowsTheReport) {
    // Edit changes a default report and Code is the exit code expected for the result.
    struct Case {
        const char* Name;
        std::function<void(SmokeReport&)> Edit;
        int Code;
    };
    // The smallest report that passes as a duel; the scenario name is already "duel" by default.
    // The cases below apply it first and then spoil or change one thing.
    auto passingDuel = [](SmokeReport& r) {
        r.finished = true;
        r.flightHudOk = r.impactHudOk = true;
        r.pauseCheck = r.skipCheck = "ok";
    };
    // Two rules show here. A duel needs to be finished with good HUD checks, while another
    // scenario needs at least one passed check and no failed one, whether or not it finished or
    // timed out. An error, a material issue or a fatal text fails an otherwise passing duel;
    // warnings do not.
    const std::vector<Case> cases = {
        {"passing duel", passingDuel, 0},
        {"duel with a warning", [&](SmokeReport& r) { passingDuel(r), r.warningCount = 3; }, 0},
        {"duel not finished", [&](SmokeReport& r) { passingDuel(r), r.finished = false; }, 1},
        {"duel without HUD checks", [](SmokeReport& r) { r.finished = true; }, 1},
        {"duel with an error", [&](SmokeReport& r) { passingDuel(r), r.errorCount = 1; }, 1},
        {"duel with a material issue", [&](SmokeReport& r) { passingDuel(r), r.materialIssues = {"x: null material"}; },
         1},
        {"fatal", [&](SmokeReport& r) { passingDuel(r), r.fatal = "map not ready: "; }, 1},
        {"scenario with no check", [](SmokeReport& r) { r.scenario = "teams"; }, 1},
        {"scenario that passed", [](SmokeReport& r) { r.scenario = "teams", r.scenarioChecks = {"a"}; }, 0},
        {"scenario that timed out",
         [](SmokeReport& r) { r.scenario = "teams", r.scenarioChecks = {"a"}, r.timedOut = true; }, 0},
        {"scenario with a failure",
         [](SmokeReport& r) { r.scenario = "teams", r.scenarioChecks = {"a"}, r.scenarioFailures = {"b"}; }, 1},
    };
    SmokeRunner& runner = MakeRunner();
    for (const Case& c : cases) {
        // A full reset keeps one case from leaking into the next. It also resets the scenario
        // name, so the exit code depends on the name in the report.
        runner.Report() = SmokeReport();
        c.Edit(runner.Report());
        EXPECT_EQ(runner.ExitCode(), c.Code) << c.Name;
    }
}

TEST_F(SmokeRunnerTest, ChecksGoToTheirListsAndShotsAreNumbered) {
    SmokeRunner& runner = MakeRunner();
    runner.Check(true, "x");
    runner.Check(false, "x");
    // The same label may land in both lists; a later failure does not remove the earlier pass.
    EXPECT_EQ(runner.Report().scenarioChecks, std::vector<std::string>{"x"});
    EXPECT_EQ(runner.Report().scenarioFailures, std::vector<std::string>{"x"});
    // Numbers are padded to two digits but not cut: 1 gives 01, while 100 keeps all three.
    EXPECT_EQ(runner.ShotPath(1, "title"), (Dir / "01-title.png").string());
    EXPECT_EQ(runner.ShotPath(99, "a"), (Dir / "99-a.png").string());
    EXPECT_EQ(runner.ShotPath(100, "impact"), (Dir / "100-impact.png").string());
}

TEST_F(SmokeRunnerTest, TheScenarioTableMatchesNamesExactly) {
    EXPECT_EQ(SmokeScenarios::All().size(), 36u);
    EXPECT_EQ(SmokeScenarios::Find("Teams"), nullptr);
    ASSERT_NE(SmokeScenarios::Find("teams"), nullptr);
    EXPECT_FLOAT_EQ(SmokeScenarios::Find("teams")->TimeLimitSeconds, 420.0f);
    EXPECT_TRUE(SmokeScenarios::Find("daily")->KeepsDefaultLimit);
    ASSERT_NE(SmokeScenarios::Find("shake"), nullptr);
    EXPECT_NE(SmokeScenarios::Find("shake")->Run, nullptr);
    int withoutTitle = 0;
    for (const SmokeScenario& row : SmokeScenarios::All()) {
        withoutTitle += row.TitleShot ? 0 : 1;
    }
    // The count and the list of names below guard each other: ten rows skip the title picture and
    // ten names are listed, so an eleventh such row fails here until the list is extended too.
    EXPECT_EQ(withoutTitle, 10);
    for (std::string_view name :
         {"pip", "audio", "randommap", "occlusion", "disaster", "sky", "quit", "envdamage", "signin", "celltap"}) {
        EXPECT_FALSE(SmokeScenarios::TakesTitleShot(name)) << name;
    }
    EXPECT_TRUE(SmokeScenarios::TakesTitleShot("duel"));
    EXPECT_TRUE(SmokeScenarios::TakesTitleShot("no such scenario")) << "taken before the name is looked up";
}

TEST_F(SmokeRunnerTest, FinishWritesTheReportOnceAndQuitsWithItsCode) {
    SmokeRunner& runner = MakeRunner("teams");
    runner.Check(true, "one check");
    // No fatal text is given, so the code comes from the report alone: a teams run with one passed
    // check ends with 0.
    runner.Finish(std::nullopt);
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_EQ(runner.FinishedWith(), 0);
    const std::string json = ReadFile(Dir / "smoke-report.json");
    EXPECT_TRUE(json.starts_with("{\n  \"scenario\": \"teams\",\n")) << json;
    EXPECT_TRUE(LoggedLine(LogLevel::Info, "[Smoke] done: " + json));

    // A second call that acted would put this text into the file as the fatal reason, which the
    // unchanged file rules out.
    runner.Finish("too late");
    EXPECT_EQ(ReadFile(Dir / "smoke-report.json"), json) << "only the first call acts";
}

TEST_F(SmokeRunnerTest, AReportThatCannotBeWrittenFailsTheRun) {
    std::filesystem::remove_all(Dir);
    // With a plain file at the folder's path, no report can be created beneath it.
    std::ofstream(Dir.string()) << "a file where the folder should be";
    SmokeRunner& runner = MakeRunner("teams");
    runner.Check(true, "one check");
    runner.Finish(std::nullopt);
    // The same report ended with 0 when it could be written; here the failed write is counted as
    // an error and turns the code into 1.
    EXPECT_EQ(runner.FinishedWith(), 1);
    EXPECT_EQ(runner.Report().errorCount, 1);
    std::filesystem::remove(Dir);
}

// Suspends once before throwing, so the exception appears while frames are being stepped and not
// inside the call that starts the routine.
Routine FailsOnItsSecondFrame() {
    co_await Wait::NextFrame();
    throw std::runtime_error("scenario broke");
}

TEST_F(SmokeRunnerTest, AFailingScenarioRoutineStillWritesTheReportAndFails) {
    SmokeRunner& runner = MakeRunner("teams");
    // With a passed check, teams would exit with 0, so the 1 below can only come from the failure.
    runner.Check(true, "done before the failure");
    // RunGuarded turns the exception into a logged error and a fatal text, then finishes the run,
    // so the report is written in spite of it.
    runner.StartRoutine(runner.RunGuarded(FailsOnItsSecondFrame()));
    Frames(3);
    ASSERT_TRUE(runner.Finished());
    EXPECT_EQ(runner.FinishedWith(), 1);
    EXPECT_EQ(runner.Report().fatal, "scenario routine failed");
    ASSERT_FALSE(runner.Report().errors.empty());
    EXPECT_EQ(runner.Report().errors[0], "Error: runtime_error: scenario broke");
    EXPECT_TRUE(std::filesystem::exists(Dir / "smoke-report.json"));
    EXPECT_TRUE(App::QuitRequested());
}

TEST_F(SmokeRunnerTest, AScreenshotThatCannotBeWrittenIsLoggedAndNotListed) {
    // A file where the output folder should be: no picture can be written there (nor, without a graphics context,
    // taken at all).
    std::filesystem::remove_all(Dir);
    std::ofstream(Dir.string()) << "not a folder";
    SmokeRunner& runner = MakeRunner();
    RoutineHandle shot = runner.StartRoutine(runner.Shot("title"));
    Frames(3);
    EXPECT_FALSE(shot.Running());
    EXPECT_TRUE(runner.Report().screenshots.empty());
    const std::string lead = "Error: [Smoke] screenshot " + (Dir / "01-title.png").string() + " failed: ";
    // Compares only the start of the text, because the reason after it depends on what made the
    // picture fail, and searches the whole list because other errors may be logged too.
    EXPECT_EQ(std::count_if(runner.Report().errors.begin(), runner.Report().errors.end(),
                            [&](const std::string& e) { return e.starts_with(lead); }),
              1);
    EXPECT_FALSE(std::filesystem::exists(Dir / "01-title.png"));
    std::filesystem::remove(Dir);
}

TEST_F(SmokeRunnerTest, WaitUntilEndsAtOnceOrOnRealTime) {
    SmokeRunner& runner = MakeRunner();
    RoutineHandle ready = runner.StartRoutine(runner.WaitUntil([] { return true; }, 5.0f));
    EXPECT_FALSE(ready.Running()) << "no frame for a condition that already holds";

    // The figures fit 60 frames a second: the limit of 0.5 s is 30 frames, so 20 fall short of it
    // and 40 are past it.
    RoutineHandle never = runner.StartRoutine(runner.WaitUntil([] { return false; }, 0.5f));
    Frames(20);
    EXPECT_TRUE(never.Running());
    Frames(20);
    EXPECT_FALSE(never.Running());

    RoutineHandle wait = runner.StartRoutine(runner.Wait(0.5f));
    // Tighter than above: 29 frames are one too few for half a second and 31 are one more than
    // needed.
    Frames(29);
    EXPECT_TRUE(wait.Running());
    Frames(2);
    EXPECT_FALSE(wait.Running());
}

TEST_F(SmokeRunnerTest, TheRotationProbeAnswersOnARepaint) {
    SmokeRunner& runner = MakeRunner();
    // A starting value unlike the expected answer (1, 0), so an untouched tip can be told from a
    // computed one.
    runner._rotatedWindTip = {0.5f, 0.5f};
    runner._checkWindRotation = true;
    runner.OnGuiPass(false);
    EXPECT_TRUE(runner._checkWindRotation) << "only a repaint pass answers";
    EXPECT_EQ(runner._rotatedWindTip, glm::vec2(0.5f, 0.5f));
    // The repaint stores the tip and clears the request, so one request gets one answer.
    runner.OnGuiPass(true);
    EXPECT_FALSE(runner._checkWindRotation);
    EXPECT_NEAR(runner._rotatedWindTip.x, 1.0f, 1e-5f) << "a quarter turn clockwise points the tip right";
    EXPECT_NEAR(runner._rotatedWindTip.y, 0.0f, 1e-5f);
}

TEST(SmokePixelTest, DifferencesAndColoursAreJudgedOnRedGreenAndBlue) {
    const Color32 black{0, 0, 0, 255};
    const std::vector<Color32> a = {black, black, black, {10, 10, 10, 0}};
    // Against a, the channel differences add up to 12, 13, 0 and 0, and only the 13 counts as a
    // change. The third and fourth pairs differ in alpha alone, and the fifth pixel has no
    // partner.
    const std::vector<Color32> b = {{4, 4, 4, 255}, {4, 4, 5, 255}, {0, 0, 0, 0}, {10, 10, 10, 255}, black};
    EXPECT_EQ(SmokeRunner::DifferentPixels(a, a), 0);
    EXPECT_EQ(SmokeRunner::DifferentPixels(a, b), 1) << "a sum of 12 is not a change; alpha never counts";
    EXPECT_EQ(SmokeRunner::DifferentPixels(b, a), 1) << "over the shorter frame, either way round";
    EXPECT_EQ(SmokeRunner::DifferentPixels({}, b), 0);
    EXPECT_FALSE(SmokeRunner::Changed(black, {4, 4, 4, 0}));
    EXPECT_TRUE(SmokeRunner::Changed(black, {13, 0, 0, 255}));

    // Each channel is judged by itself and not the sum: three times 47 is dark, while a single 48
    // is not.
    EXPECT_TRUE(SmokeRunner::Dark({47, 47, 47, 255}));
    EXPECT_FALSE(SmokeRunner::Dark({48, 0, 0, 255}));

    const Color blue{0.2f, 0.4f, 0.9f, 1.0f};
    const Color red{0.9f, 0.2f, 0.2f, 1.0f};
    const Color even{0.5f, 0.2f, 0.5f, 1.0f};
    EXPECT_TRUE(SmokeRunner::TankColour({50, 100, 200, 255}, blue));
    // Blue is the largest channel here too, but leads green by only 10; the accepted pixel above
    // leads by 100.
    EXPECT_FALSE(SmokeRunner::TankColour({100, 190, 200, 255}, blue)) << "green too close to blue";
    EXPECT_TRUE(SmokeRunner::TankColour({200, 60, 60, 255}, red));
    EXPECT_FALSE(SmokeRunner::TankColour({200, 60, 160, 255}, red));
    EXPECT_TRUE(SmokeRunner::TankColour({200, 60, 60, 255}, even)) << "blue equal to red takes the red test";
}

}  // namespace
}  // namespace tarvik::test

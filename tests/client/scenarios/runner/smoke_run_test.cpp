/*
 * Drives a complete smoke run through command line, runner, boot and frames, then checks the
 * report in memory and on disk. The fixture supplies a graphics context, a fixed time step and an
 * output folder named after the test, and puts the process-wide settings back afterwards.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/match/maps/game_launch_options.h"
#include "client/scenarios/smoke_runner.h"
#include "host/app/app.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {
namespace {

/// A whole run against the real application shell, frame by frame.
class SmokeRunTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(1.0f / 60.0f);
        GameLaunchOptions::Reset();
        Dir = std::filesystem::temp_directory_path() /
              ("tarvik-smoke-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A picture or report left by an earlier run would otherwise satisfy the checks for
        // existing files.
        std::filesystem::remove_all(Dir);
    }
    void TearDown() override {
        GameApp::HideGui = false;
        GameLaunchOptions::Reset();
        CommandLine::SetArgs({});
        Time::SetCaptureStep(std::nullopt);
        HostTest::TearDown();
        Graphics::EndFrame();
        std::filesystem::remove_all(Dir);
    }

    /// Frames until the runner asks to quit, at most `limit`.
    void RunUntilQuit(int limit) {
        // Reaching the limit ends the loop without a failure, so callers must check Finished
        // themselves. At the step of 1/60 s, a limit of 60 * 5 frames stands for five seconds.
        for (int i = 0; i < limit && !App::QuitRequested(); ++i) {
            Frames(1);
        }
    }

    std::filesystem::path Dir;
};

TEST_F(SmokeRunTest, AnUnknownScenarioEndsWithAFatalReportAfterTheTitleShot) {
    // Scenario names are case-sensitive, so the capital T is enough to make this one unknown.
    CommandLine::SetArgs({"-tarvik-smoke", Dir.string(), "-tarvik-smoke-scenario", "Teams"});
    SmokeRunner* runner = SmokeRunner::Init();
    ASSERT_NE(runner, nullptr);
    tarvik::Boot::OnAfterSceneLoad();
    RunUntilQuit(60 * 5);
    ASSERT_TRUE(runner->Finished());
    EXPECT_EQ(runner->FinishedWith(), 1);
    EXPECT_EQ(runner->Report().fatal, "unknown scenario Teams");
    // The title picture is taken before the name is looked up, which is why a run that fails on
    // its name still lists one.
    ASSERT_EQ(runner->Report().screenshots.size(), 1u);
    EXPECT_EQ(runner->Report().screenshots[0], (Dir / "01-title.png").string());
    EXPECT_TRUE(std::filesystem::exists(Dir / "01-title.png"));
    std::ifstream in(Dir / "smoke-report.json");
    std::stringstream json;
    json << in.rdbuf();
    EXPECT_NE(json.str().find("  \"fatal\": \"unknown scenario Teams\",\n"), std::string::npos) << json.str();
}

}  // namespace
}  // namespace tarvik::test

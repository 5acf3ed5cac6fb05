// The update flow against the stand-in server, on each platform's branch: when it checks, how checks and the server's
// 426 combine into prompts, and how an update is carried out (package and installer on the phone, the launcher or the
// download page on Windows, a page reload on the web).
#include "client/services/updates/update_flow.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "client/net/api_error.h"
#include "client/net/json_view.h"
#include "client/net/server_config.h"
#include "client/services/updates/update_checker.h"
#include "client/services/updates/update_policy.h"
#include "client/services/updates/windows_launcher.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/net/url_opener.h"
#include "host/system/folders.h"
#include "host/system/page_navigator.h"
#include "host/system/program_launcher.h"
#include "server/test_server.h"
#include "server/update_routes.h"
#include "update_server_fixture.h"
#include "update_test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Records the page changes in order instead of making them. A reload is stored as the word
// "reload", so a test can tell it from navigating to a path.
class FakePage final : public PageNavigator {
public:
    std::vector<std::string> Visited;
    void Navigate(std::string_view path) override { Visited.emplace_back(path); }
    void Reload() override { Visited.emplace_back("reload"); }
};

// Starts each test as android build 57 with release 58 published, so a plain check finds an
// optional update unless the test changes one side.
class UpdateFlowTest : public test::UpdateServerTest {
protected:
    void SetUp() override {
        UpdateServerTest::SetUp();
        BuildInfo::SetCurrent(Build("android", 57));
        Publish("android", 58);
    }
    // These hooks are global, and some point at a test's local variables, such as the fake page or
    // a captured string. They are reset here so that no later test reaches them.
    void TearDown() override {
        PageNavigator::SetCurrent(nullptr);
        ProgramLauncher::SetStarter(nullptr);
        WindowsLauncher::SetGameFolder(std::nullopt);
        UrlOpener::ResetOpener();
        UpdateServerTest::TearDown();
    }
    [[nodiscard]] std::string FolderPrefix() const override { return "tarvik-flow-"; }

    static BuildInfo Build(std::optional<std::string> platform, std::int32_t number) {
        BuildInfo build;
        build.Version = "0.1.0";
        build.Platform = std::move(platform);
        build.BuildNumber = number;
        return build;
    }
    // Derives the version and path from the build number: 58 gives "0.1.1" and
    // "/downloads/tarvik-58.apk", 60 gives "0.1.3". The package is 64 KiB.
    void Publish(std::string platform, std::int32_t build) {
        std::lock_guard lock(_server.StateMutex());
        test::StandInRelease release;
        release.Platform = std::move(platform);
        release.LatestBuild = build;
        release.LatestVersion = "0.1." + std::to_string(build - 57);
        release.Package = test::PackageBytes(std::size_t{64} * 1024);
        release.PackagePath = "/downloads/tarvik-" + std::to_string(build) + ".apk";
        _state->Publish(release);
    }
    void Withdraw() {
        std::lock_guard lock(_server.StateMutex());
        _state->Releases.clear();
    }
    // Makes the build current and hands the flow an equal one. The platform is copied first and
    // moved second; the other way round, the current build would get a moved-from value.
    std::shared_ptr<UpdateFlow> Flow(std::optional<std::string> platform, std::int32_t number,
                                     std::vector<std::string> args = {}) {
        BuildInfo::SetCurrent(Build(platform, number));
        return UpdateFlow::Create(Build(std::move(platform), number), std::move(args));
    }
    /// Runs frames until the flow has no check, download or re-verification under way. A check gives up after 15 s
    /// of the pinned clock: at 2 ms a frame, that leaves a loaded machine almost 2 s to answer.
    void Settle(UpdateFlow& f) {
        // The limit of 20000 rounds is at least 40 s of real time. A flow that never settles
        // therefore fails the assertions that follow instead of hanging the run.
        for (int i = 0; i < 20000 && (f.Checking() || f.Reverifying() || f.Stage == UpdateStage::Downloading); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(2);
    }
    static ApiError UpgradeError(const std::string& details) {
        ApiError err;
        err.Status = 426;
        err.Code = "UPGRADE_REQUIRED";
        err.Details = JsonView::Parse(details);
        return err;
    }
};

TEST_F(UpdateFlowTest, ChecksRunOnlyForReleaseBuildsOfAKnownPlatform) {
    struct Case {
        std::optional<std::string> platform;
        std::int32_t build;
        std::vector<std::string> args;
        bool enabled;
    };
    // Build 0 or a missing platform turns checks off. A smoke run does so too, unless it also
    // names a scenario. The launcher flag counts only on Windows: the same argument leaves
    // android's checks on.
    const Case cases[] = {
        {"android", 57, {}, true},
        {"android", 0, {}, false},
        {std::nullopt, 57, {}, false},
        {"android", 57, {"-tarvik-smoke", "out"}, false},
        {"android", 57, {"-tarvik-smoke", "out", "-tarvik-smoke-scenario", "update"}, true},
        {"windows", 57, {"-tarvik-launched-by-launcher"}, false},
        {"android", 57, {"-tarvik-launched-by-launcher"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flow(c.platform, c.build, c.args)->ChecksEnabled(), c.enabled)
            << c.platform.value_or("none") << " " << c.build << " " << c.args.size();
    }
}

TEST_F(UpdateFlowTest, ADevelopmentBuildNeverChecksButEvery426PromptsAForcedUpdate) {
    auto f = Flow("android", 0);
    f->Check();
    Settle(*f);
    EXPECT_EQ(_server.RequestCount("/api/v1/client-update"), 0u);
    EXPECT_EQ(f->Stage, UpdateStage::Idle);

    // The 426 is handed to the flow directly, and it prompts even though this build's own checks
    // are off. ForceUpdate is true although the details have no such field: the 426 itself makes
    // the update forced.
    f->OnUpgradeRequired(UpgradeError(R"({"latestBuild":58,"minProtocolVersion":2})"));
    EXPECT_EQ(f->Kind, UpdateKind::Forced);
    EXPECT_TRUE(f->FromServerGate);
    EXPECT_EQ(f->Stage, UpdateStage::Available);
    EXPECT_EQ(f->Revision, 1);
    EXPECT_EQ(f->Message, Loc::T("update.flow.protocol"));
    EXPECT_TRUE(f->Info->ForceUpdate);
    // The same build 58 again, yet Revision goes from 1 to 2. A check that finds a known release
    // again leaves it alone.
    f->OnUpgradeRequired(UpgradeError(R"({"latestBuild":58})"));
    EXPECT_EQ(f->Revision, 2) << "every 426 prompts";
    EXPECT_FALSE(f->CanSkip());
}

TEST_F(UpdateFlowTest, TheSameReleasePromptsOnceASkippedOneNotAgainAndANewerOneDoes) {
    auto f = Flow("android", 57);
    f->Check();
    // The stage changes within Check itself, before a frame has run.
    EXPECT_EQ(f->Stage, UpdateStage::Checking);
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Available);
    EXPECT_EQ(f->Kind, UpdateKind::Optional);
    EXPECT_EQ(f->TargetBuild(), 58);
    EXPECT_EQ(f->Revision, 1);
    const std::optional<test::ServerRequest> request = _server.LastRequest("/api/v1/client-update");
    EXPECT_EQ(request->Query, "platform=android&channel=stable&build=57");
    EXPECT_FALSE(request->Header("Authorization").has_value());
    EXPECT_EQ(request->Header("Accept"), "application/json");

    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Revision, 1) << "the same update found again does not prompt again";

    // Skipping is remembered for build 58 only, which is why the next check finds the same release
    // and still reports no update.
    f->Skip();
    EXPECT_EQ(f->Stage, UpdateStage::UpToDate);
    EXPECT_EQ(f->Kind, UpdateKind::None);
    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Kind, UpdateKind::None) << "the skipped build stays skipped";

    // Build 60 is not the skipped one, so it prompts. Revision goes from 1 to 2, which also shows
    // that neither the skip nor the repeated checks raised it.
    Publish("android", 60);
    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Kind, UpdateKind::Optional);
    EXPECT_EQ(f->TargetBuild(), 60);
    EXPECT_EQ(f->Revision, 2);
    EXPECT_TRUE(_state->Complaints.empty());
}

TEST_F(UpdateFlowTest, FailedChecksKeepAKnownUpdateAndOtherwiseShowOffline) {
    auto f = Flow("android", 57);
    _server.Misbehave(test::Misbehaviour::Answering("/api/v1/client-update", test::ServerResponse::Error(503, "DOWN")));
    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Offline);

    // The 503 was used up by the first check, so this one reaches the real route and finds build
    // 58.
    f->Check();
    Settle(*f);
    ASSERT_EQ(f->Kind, UpdateKind::Optional);
    // A server that never answers: the check gives up after 15 s and the known update stays offered.
    _server.Misbehave(test::Misbehaviour::Hanging("/api/v1/client-update", 1));
    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Available);
    EXPECT_EQ(f->Kind, UpdateKind::Optional);

    // A refusal is only logged.
    _server.Misbehave(test::Misbehaviour::Answering("/api/v1/client-update", test::ServerResponse::Error(403, "NO")));
    f->Check();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Available);
}

TEST_F(UpdateFlowTest, A426WithoutAReleaseWaitsForOneAndRechecksEvery30Seconds) {
    Withdraw();
    auto f = Flow("android", 57);
    // Empty details name no build, so the flow is forced but has nothing to offer yet. The check
    // it starts finds no release, since they were withdrawn, and must not lift the forced state.
    f->OnUpgradeRequired(UpgradeError("{}"));
    EXPECT_TRUE(f->AwaitingRelease());
    Settle(*f);
    EXPECT_EQ(_server.RequestCount("/api/v1/client-update"), 1u) << "a check starts at once";
    EXPECT_EQ(f->Kind, UpdateKind::Forced);
    // The 30 s count from the start of the last check, however long its answer took to come.
    const double checked = Time::RealSinceStartup();
    f->StartUpdate();
    Settle(*f);
    EXPECT_EQ(_server.RequestCount("/api/v1/client-update"), 2u) << "the main action only checks again";
    // The two loops bracket the 30 s with a second on each side: at 29 s there are still two
    // requests, by 31 s there is a third. Tick starts the check and Frames moves the clock on, so
    // both are needed.
    while (Time::RealSinceStartup() - checked < 29.0) {
        f->Tick();
        Frames(1);
    }
    EXPECT_EQ(_server.RequestCount("/api/v1/client-update"), 2u);
    // Publishing alone changes nothing for the flow; it learns of build 59 from the check that
    // falls due in the next loop.
    Publish("android", 59);
    while (Time::RealSinceStartup() - checked < 31.0) {
        f->Tick();
        Frames(1);
    }
    Settle(*f);
    EXPECT_EQ(_server.RequestCount("/api/v1/client-update"), 3u);
    EXPECT_FALSE(f->AwaitingRelease());
    EXPECT_EQ(f->TargetBuild(), 59);
    // An ordinary check would offer build 59 as optional. The earlier 426 keeps the update forced.
    EXPECT_EQ(f->Kind, UpdateKind::Forced);
}

TEST_F(UpdateFlowTest, OnThePhoneThePackageIsDownloadedVerifiedAndHandedToTheInstaller) {
    auto f = Flow("android", 57);
    f->Check();
    Settle(*f);
    f->StartUpdate();
    EXPECT_EQ(f->Stage, UpdateStage::Downloading);
    f->Check();
    EXPECT_FALSE(f->Checking()) << "no check while busy";
    // Applied by hand because Check refuses to start now. Its empty result and kind None would
    // wipe the offered update if it were taken.
    f->Apply(CheckResult{}, UpdateKind::None, UpdateStage::Available);
    EXPECT_EQ(f->Stage, UpdateStage::Downloading) << "a check result arriving now is dropped";
    EXPECT_EQ(f->Kind, UpdateKind::Optional);
    Settle(*f);
    ASSERT_EQ(f->Stage, UpdateStage::Installing) << f->Message;
    ASSERT_EQ(_installer.Installed.size(), 1u);
    const std::string package = _installer.Installed[0];
    EXPECT_TRUE(fs::exists(package));

    // Coming back while the installer ran means it did not finish; a retry reinstalls the kept package.
    f->OnResume();
    EXPECT_EQ(f->Stage, UpdateStage::Failed);
    EXPECT_EQ(f->Message, Loc::T("update.flow.install_incomplete"));
    // Requests are counted by path prefix, so "/downloads" covers the package's full path. An
    // unchanged count after the retry proves that the kept file was used.
    const std::size_t downloads = _server.RequestCount("/downloads");
    f->Retry();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Installing);
    EXPECT_EQ(_installer.Installed.size(), 2u);
    EXPECT_EQ(_server.RequestCount("/downloads"), downloads);

    // The kept package was altered: deleted, and the next retry downloads again.
    test::WriteFile(package, std::string(std::size_t{64} * 1024, 'x'));
    f->Retry();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Failed);
    EXPECT_EQ(f->Message, Loc::T("update.flow.apk_changed"));
    EXPECT_FALSE(fs::exists(package));
    f->Retry();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Installing);
    // Compared with greater-than, because what matters is that a new download took place, not how
    // many requests it needed.
    EXPECT_GT(_server.RequestCount("/downloads"), downloads);
}

TEST_F(UpdateFlowTest, PermissionCancellationAndABrokenInstallerNeverLeaveTheFlowBusy) {
    auto f = Flow("android", 57);
    f->Check();
    Settle(*f);
    // Without the permission the flow stops at NeedPermission and waits; it does not count as
    // failed.
    _installer.Allowed = false;
    f->StartUpdate();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::NeedPermission);
    // Text returned by the installer means that the settings page did not open. It is shown in the
    // message, and the stage stays as it was, so the user can try again.
    _installer.SettingsAnswer = "no settings page";
    f->OpenPermissionSettings();
    EXPECT_EQ(f->Message, Loc::F("update.flow.settings_failed", "no settings page"));
    EXPECT_EQ(f->Stage, UpdateStage::NeedPermission);
    _installer.Allowed = true;
    // The stage decides what coming back means. From NeedPermission, with the permission now
    // granted, the flow goes on to install; from Installing it would report a failure.
    f->OnResume();
    Settle(*f);
    EXPECT_EQ(f->Stage, UpdateStage::Installing);

    auto g = Flow("android", 57);
    g->Check();
    Settle(*g);
    ApkDownload::ResetFolder();
    // The first flow left a finished package for the same build 58. With that gone, the second
    // flow has to send a request, which can then hang.
    fs::remove_all(_root / "data" / "updates");
    _server.Misbehave(test::Misbehaviour::Hanging("/downloads", 1));
    g->StartUpdate();
    Frames(20);
    EXPECT_EQ(g->Stage, UpdateStage::Downloading);
    g->CancelDownload();
    Settle(*g);
    // Cancelling returns to Available with a paused message, not to Failed, so the update can be
    // started again as it is just below.
    EXPECT_EQ(g->Stage, UpdateStage::Available);
    EXPECT_EQ(g->Message, Loc::T("update.paused_dl"));

    // Whatever the broken installer does, the flow has to end in Failed and no longer be busy,
    // since a busy flow refuses new checks.
    _installer.Broken = true;
    ApkDownload::ResetFolder();
    g->StartUpdate();
    Settle(*g);
    EXPECT_EQ(g->Stage, UpdateStage::Failed);
    EXPECT_FALSE(g->Busy());
}

TEST_F(UpdateFlowTest, OnWindowsTheLauncherStartsOrTheDownloadPageOpens) {
    // SetUp publishes for android only, so the Windows flow needs a release of its own.
    Publish("windows", 58);
    auto f = Flow("windows", 57);
    f->Check();
    Settle(*f);
    ASSERT_EQ(f->Kind, UpdateKind::Optional);

    // This folder holds no launcher yet, so the flow falls back to opening the download page, and
    // the game keeps running.
    const fs::path game = _root / "game";
    WindowsLauncher::SetGameFolder(game.string());
    // "true" is the Unix command that does nothing and succeeds, so no browser opens during the
    // test.
    UrlOpener::SetOpener("true");
    f->StartUpdate();
    EXPECT_EQ(f->Message, Loc::T("update.flow.browser"));
    EXPECT_FALSE(App::QuitRequested());

    test::WriteFile(game / "TarvikLauncher.exe", "launcher");
    auto g = Flow("windows", 57);
    g->Check();
    Settle(*g);
    std::string started;
    // An empty answer from the starter means that the program started; any text is the reason it
    // did not. The launcher has to run with the game folder as its working folder.
    ProgramLauncher::SetStarter(
        [&](const std::string& program, const std::vector<std::string>&, const std::string& folder) {
            started = program + " in " + folder;
            return std::string();
        });
    g->StartUpdate();
    EXPECT_EQ(started, (game / "TarvikLauncher.exe").string() + " in " + game.string());
    EXPECT_TRUE(App::QuitRequested());

    // The quit request from the successful start is still set, so this part looks only at the
    // stage and the message.
    ProgramLauncher::SetStarter([](const std::string&, const std::vector<std::string>&, const std::string&) {
        return std::string("access denied");
    });
    g->StartUpdate();
    EXPECT_EQ(g->Stage, UpdateStage::Failed);
    EXPECT_EQ(g->Message, Loc::F("update.flow.launcher_failed", "access denied"));
}

TEST_F(UpdateFlowTest, OnTheWebThePageReloadsToThePointersBuild) {
    {
        // The web build reads a pointer per channel instead of a release. Build 42 is newer than
        // the running 41, so it becomes an optional update.
        std::lock_guard lock(_server.StateMutex());
        _state->WebPointers["stable"] = R"({"build":42,"version":"2.0","path":"/web/42/"})";
    }
    FakePage page;
    PageNavigator::SetCurrent(&page);
    auto f = Flow("webgl", 41);
    f->Check();
    Settle(*f);
    EXPECT_EQ(_server.LastRequest("/web")->Query, "channel=stable");
    ASSERT_EQ(f->Kind, UpdateKind::Optional);
    EXPECT_EQ(f->TargetBuild(), 42);
    f->StartUpdate();
    // The whole list is compared: exactly one navigation, to the pointer's own path, and no plain
    // reload.
    EXPECT_EQ(page.Visited, (std::vector<std::string>{"/web/42/"}));

    {
        std::lock_guard lock(_server.StateMutex());
        // Build 0 counts as no release at all, so the flow ends up to date rather than offline or
        // offering an update.
        _state->WebPointers["stable"] = R"({"build":0})";
    }
    auto g = Flow("webgl", 41);
    g->Check();
    Settle(*g);
    EXPECT_EQ(g->Stage, UpdateStage::UpToDate) << "a pointer without a build is no release";
}

}  // namespace
}  // namespace tarvik

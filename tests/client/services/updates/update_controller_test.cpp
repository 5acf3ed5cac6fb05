// The update controller's prompting: each new revision opens the screen once, the scenario runner can hold it, a
// forced update blocks on a known platform and can be closed only where no platform update exists; and the content
// refresh that each sign-in starts.
#include "client/app/updates/update_controller.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/net/build_info.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/online_session.h"
#include "client/services/updates/content_refresh.h"
#include "client/services/updates/update_flow.h"
#include "host/app/launch_options.h"
#include "host/net/http_client.h"
#include "host/scene/scene_object.h"
#include "server/test_server.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class UpdateControllerTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _saved = BuildInfo::Current();
        CommandLine::SetArgs({});
    }
    void TearDown() override {
        UpdateController::HoldPrompt = false;
        BuildInfo::SetCurrent(_saved);
        HostTest::TearDown();
    }
    UpdateController& Make(std::optional<std::string> platform) {
        BuildInfo build;
        build.BuildNumber = 0;  // no check goes out
        build.Platform = std::move(platform);
        BuildInfo::SetCurrent(build);
        return Scene::Create("updates").Add<UpdateController>();
    }
    static void Offer(UpdateFlow& f, UpdateKind kind) {
        UpdateInfo info;
        info.LatestBuild = 58;
        f.Info = info;
        f.Kind = kind;
        f.Stage = UpdateStage::Available;
        f.Revision += 1;
    }

    BuildInfo _saved;
};

TEST_F(UpdateControllerTest, EachNewRevisionOpensTheScreenOnceAndAHeldPromptWaits) {
    UpdateController& c = Make("android");
    Frames(1);
    EXPECT_FALSE(c.IsOpen());
    UpdateController::HoldPrompt = true;
    Offer(c.Flow(), UpdateKind::Optional);
    Frames(2);
    EXPECT_FALSE(c.IsOpen()) << "held by the scenario runner";
    UpdateController::HoldPrompt = false;
    Frames(1);
    EXPECT_TRUE(c.IsOpen());
    EXPECT_TRUE(c.Blocking());

    c.Dismiss();
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.Flow().Kind, UpdateKind::None) << "dismissing an optional update skips it";
    Frames(2);
    EXPECT_FALSE(c.IsOpen()) << "the same revision does not prompt again";
}

TEST_F(UpdateControllerTest, TheServerGateBlocksAndOnlyThisDesktopMayCloseAForcedUpdate) {
    UpdateController& phone = Make("android");
    UpdateController::HoldPrompt = true;
    ApiError err;
    err.Status = 426;
    ApiClient::UpgradeRequired().Raise(err);
    EXPECT_TRUE(phone.Blocking()) << "forced and known platform: blocking even while the prompt is held";
    UpdateController::HoldPrompt = false;
    Frames(1);
    phone.Dismiss();
    EXPECT_TRUE(phone.Blocking());
    EXPECT_EQ(phone.Flow().Kind, UpdateKind::Forced);

    Scene::Clear();
    UpdateController& desktop = Make(std::nullopt);
    Offer(desktop.Flow(), UpdateKind::Forced);
    Frames(1);
    EXPECT_TRUE(desktop.IsOpen());
    desktop.Dismiss();
    EXPECT_FALSE(desktop.Blocking());
    EXPECT_EQ(desktop.Flow().Kind, UpdateKind::None);

    // While downloading nothing closes.
    Offer(desktop.Flow(), UpdateKind::Optional);
    Frames(1);
    desktop.Flow().Stage = UpdateStage::Downloading;
    desktop.Dismiss();
    EXPECT_TRUE(desktop.IsOpen());
}

class FixedToken final : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token"));
    }
};

TEST_F(UpdateControllerTest, EachSignInRefreshesTheContentOnce) {
    // A server without the content routes: each refresh asks for the map list once and ends on its 404.
    test::TestServer server;
    ServerConfig config;
    config.apiBaseUrl = server.Origin();
    const std::shared_ptr<OnlineSession> session = OnlineSession::Create(config, std::make_shared<FixedToken>());
    UpdateController& c = Make("android");
    // Its own frames would look for the online hub, which this controller has none of, and see a sign-out.
    c.SetEnabled(false);
    const auto settle = [&] {
        for (int i = 0; i < 4000 && c.Content().Running(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    };

    c.TrackSignIn(session);
    EXPECT_FALSE(c.Content().Running()) << "signed out: nothing to refresh";
    session->Profile = PlayerProfile{};
    c.TrackSignIn(session);
    EXPECT_TRUE(c.Content().Running());
    // Signed out and in again before the first refresh ended: it is not started a second time.
    session->Profile.reset();
    c.TrackSignIn(session);
    session->Profile = PlayerProfile{};
    c.TrackSignIn(session);
    settle();
    ASSERT_FALSE(c.Content().Running());
    EXPECT_EQ(server.RequestCount("/api/v1/maps"), 1u);

    c.TrackSignIn(session);
    settle();
    EXPECT_EQ(server.RequestCount("/api/v1/maps"), 1u) << "staying signed in refreshes nothing more";

    session->Profile.reset();
    c.TrackSignIn(session);
    session->Profile = PlayerProfile{};
    c.TrackSignIn(session);
    settle();
    EXPECT_EQ(server.RequestCount("/api/v1/maps"), 2u) << "the next sign-in refreshes again";
    Scene::Clear();
    HttpClient::Shutdown();
}

}  // namespace
}  // namespace tarvik

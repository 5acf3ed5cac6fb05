// The update controller's prompting: each new revision opens the screen once, the scenario runner can hold it, a
// forced update blocks on a known platform and can be closed only where no platform update exists.
#include "client/updates/update_controller.h"

#include <gtest/gtest.h>

#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/updates/build_info.h"
#include "client/updates/update_flow.h"
#include "host/app/launch_options.h"
#include "host/scene/scene_object.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// Make replaces the process-wide build info, so the old value is kept in _saved and put back
// afterwards. HoldPrompt is static too and is cleared in TearDown, or a held prompt would stop the
// screen from opening in later tests.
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
    // The build info has to be in place before the controller is added to the scene. A platform of
    // nullopt gives the desktop case, where no platform update exists.
    UpdateController& Make(std::optional<std::string> platform) {
        BuildInfo build;
        build.BuildNumber = 0;  // no check goes out
        build.Platform = std::move(platform);
        BuildInfo::SetCurrent(build);
        return Scene::Create("updates").Add<UpdateController>();
    }
    // Raises Revision last, after the other fields are filled in. The revision and not the build
    // number makes an offer new: the desktop test below offers build 58 twice and the screen opens
    // both times.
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
    // Waiting must not use up the revision: after two held frames, the first free frame still
    // opens the screen.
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
    // Raising the event by hand takes the place of a 426 answer from the server. No frame runs
    // before the check, so the flow must turn forced inside the handler.
    ApiClient::UpgradeRequired().Raise(err);
    EXPECT_TRUE(phone.Blocking()) << "forced and known platform: blocking even while the prompt is held";
    UpdateController::HoldPrompt = false;
    Frames(1);
    phone.Dismiss();
    EXPECT_TRUE(phone.Blocking());
    EXPECT_EQ(phone.Flow().Kind, UpdateKind::Forced);

    // The phone controller belongs to the cleared scene, so phone must not be used below here.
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
    // Set directly while the screen is open; the stage alone makes Dismiss refuse, even for an
    // optional update.
    desktop.Flow().Stage = UpdateStage::Downloading;
    desktop.Dismiss();
    EXPECT_TRUE(desktop.IsOpen());
}

}  // namespace
}  // namespace tarvik

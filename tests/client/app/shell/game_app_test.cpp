/*
 * Drives the application object through boot, matches, rounds, the shop, exits to the title and
 * rematches, and checks both the game state and what stays behind in the scene. The fixture
 * prepares a headless GL context and a fixed time step, but each test boots the app itself, so it
 * can first arrange scene objects or launch options. Practice gives a repeatable match, Frames
 * advances the game, and PlayOut runs a battle's playback to its end. The last test compares heap
 * use across many rematches.
 */
#include "client/app/game_app.h"

#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/tarvik_boot.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_bank.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/gpu/graphics.h"
#include "host/render/shading/light.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {
namespace {

class GameAppTest : public HostTest {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(Step);
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
    }

    void TearDown() override {
        // This flag is static and outlives the application object, so it is put back for whichever
        // test runs next.
        GameApp::HideGui = false;
        GameLaunchOptions::Reset();
        Time::SetCaptureStep(std::nullopt);
        HostTest::TearDown();
        Graphics::EndFrame();
    }

    // Launch options and scene objects that should influence boot must be in place before this
    // call.
    GameApp& StartApp() {
        tarvik::Boot::OnAfterSceneLoad();
        GameApp* app = Scene::FindFirst<GameApp>();
        EXPECT_NE(app, nullptr);
        return *app;
    }

    // Counts through the scene rather than through app.World(), so a world left over from an
    // earlier match shows up even when the app no longer points to it.
    [[nodiscard]] static int BattleWorldCount() {
        std::vector<BattleWorld*> worlds;
        Scene::FindAll(worlds, true);
        return static_cast<int>(worlds.size());
    }

    [[nodiscard]] static int Apps() {
        std::vector<GameApp*> apps;
        Scene::FindAll(apps, true);
        return static_cast<int>(apps.size());
    }

    /// A two-seat practice on the default map with a fixed seed.
    [[nodiscard]] static MatchConfig Practice(const GameApp& app, int rounds = 1) {
        // Name and map both come from the app, so it must have been started and have its map
        // ready.
        MatchConfig config = MatchConfig::QuickPractice(app.MapName, app.MapName, app.Map());
        config.SpawnMode = SpawnMode::MapSpawns;
        // The first round plays with this seed and later rounds count up from it: round 1 uses
        // 500, round 2 uses 501.
        config.FixedSeed = 500;
        config.Rounds = rounds;
        return config;
    }

    /// Frames until the battle's playback has ended, then one more for the round's bookkeeping.
    void PlayOut(GameApp& app, int limit = 60 * 40) {
        // The default limit is 2400 frames, 40 seconds at the fixed step, so a playback that never
        // ends fails the test's later checks instead of hanging the run. A world that disappears
        // also ends the loop.
        for (int i = 0; i < limit && app.World() != nullptr && app.World()->IsPlaying(); ++i) {
            Frames(1);
        }
        Frames(1);
    }
};

TEST_F(GameAppTest, BootMakesOneApplicationObject) {
    GameLaunchOptions::SetSuppressAutoBoot(true);
    tarvik::Boot::OnAfterSceneLoad();
    EXPECT_EQ(Apps(), 0) << "suppressed";

    GameLaunchOptions::SetSuppressAutoBoot(false);
    // Adding the component is a second way to boot; the application exists at once, without a
    // frame in between.
    Scene::Create("Level").Add<TarvikBoot>();
    EXPECT_EQ(Apps(), 1);
    tarvik::Boot::OnAfterSceneLoad();
    Scene::Create("Another").Add<TarvikBoot>();
    EXPECT_EQ(Apps(), 1) << "an application object already exists";
    // The component made the application first, so the direct boot call found it and never created
    // its own root object.
    EXPECT_EQ(Scene::Find(tarvik::Boot::RootName), nullptr);
}

TEST_F(GameAppTest, WakingPreparesTheCameraTheSunAndTheDefaultMap) {
    GameApp& app = StartApp();
    EXPECT_EQ(&app.Object(), Scene::Find(tarvik::Boot::RootName));
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Object().Name(), "Main Camera");
    EXPECT_EQ(camera->Clear, CameraClear::SolidColor);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(camera->NearClip, 0.1f);
    EXPECT_FLOAT_EQ(camera->FarClip, 200.0f);
    EXPECT_NE(app.Rig(), nullptr);
    const SceneObject* sun = Scene::Find("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_NE(sun->Get<Light>(), nullptr);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_TRUE(app.MapReady()) << app.MapError;
    EXPECT_EQ(app.MapName, "three-islands");
    EXPECT_EQ(app.Battle(), nullptr) << "the title screen owns the first frame";
}

TEST_F(GameAppTest, ExistingCameraAndLightAreKept) {
    Camera& own = Scene::Create("Own Camera").Add<Camera>();
    // Marked as main before boot, because that is when the app looks for a camera to adopt.
    own.IsMain = true;
    Scene::Create("Lamp").Add<Light>();
    StartApp();
    EXPECT_EQ(Camera::Main(), &own);
    // The adopted camera must still end up with the game's field of view, so keeping it does not
    // mean leaving it unconfigured.
    EXPECT_FLOAT_EQ(own.FieldOfView, 50.0f);
    EXPECT_EQ(Scene::Find("Main Camera"), nullptr);
    EXPECT_EQ(Scene::Find("Sun"), nullptr);
}

TEST_F(GameAppTest, MatchesThatCannotStartChangeNothing) {
    GameApp& app = StartApp();
    MatchConfig noMap;
    // Drops whatever boot logged, so that the counts below cover only the refused starts.
    Logged.clear();
    EXPECT_FALSE(app.StartMatch(noMap));
    EXPECT_TRUE(Logged.empty()) << "no map: refused without a word";

    MatchConfig tooMany = Practice(app);
    tooMany.PlayerCount = 9;
    EXPECT_FALSE(app.StartMatch(tooMany));
    // Fatal on purpose: the next lines index the first entry.
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Logged[0].first, LogLevel::Warning);
    // A search that starts at position 0 and returns 0 means the text begins with this prefix; the
    // reason after it may vary.
    EXPECT_EQ(Logged[0].second.rfind("[GameApp] match not started: ", 0), 0u) << Logged[0].second;
    EXPECT_EQ(app.Battle(), nullptr);
    EXPECT_EQ(app.Match(), nullptr);
}

TEST_F(GameAppTest, RoundsAreSeededInTurnAndRecordedOnceAfterPlayback) {
    GameApp& app = StartApp();
    // Two rounds, so that a shop opens between them and a second seed can be observed.
    ASSERT_TRUE(app.StartMatch(Practice(app, 2)));
    ASSERT_NE(app.Battle(), nullptr);
    ASSERT_NE(app.World(), nullptr);
    EXPECT_EQ(app.Battle()->Session().Setup()->Seed, 500u);

    Frames(1);
    // With two seats, one surrender ends the session immediately, while the world may still have
    // playback to show.
    app.Battle()->Session().Submit(SurrenderCommand(0));
    ASSERT_TRUE(app.Battle()->Session().IsOver());
    Frames(1);
    // Playback may already be over after a single frame, and then the round may rightly be
    // recorded, so the check applies only while it is still running.
    if (app.World()->IsPlaying()) {
        EXPECT_FALSE(app.Match()->RoundRecorded) << "recorded only once playback has finished";
    }
    PlayOut(app);
    EXPECT_TRUE(app.Match()->RoundRecorded);
    // Further frames with the battle over would add a second result if recording were repeated.
    Frames(5);
    EXPECT_EQ(app.Match()->RoundResults.size(), 1u);

    ASSERT_TRUE(app.Match()->ShopOpen());
    app.OpenShop();
    EXPECT_EQ(app.Battle(), nullptr) << "the shop replaces the battle";
    app.ContinueAfterShop();
    ASSERT_NE(app.Battle(), nullptr);
    EXPECT_EQ(app.Match()->RoundNo, 2);
    EXPECT_EQ(app.Battle()->Session().Setup()->Seed, 501u);
}

TEST_F(GameAppTest, LeavingABattleDropsItsWorldAndRestoresTime) {
    GameApp& app = StartApp();
    ASSERT_TRUE(app.StartMatch(Practice(app)));
    Frames(1);
    BattleWorld* world = app.World();
    ASSERT_NE(world, nullptr);
    // The handle turns false once the object is destroyed, which the raw pointer cannot tell.
    const Ref<BattleWorld> worldRef(world);
    // Pausing sets the global time scale to 0, so leaving has to restore it or the title screen
    // would inherit the stopped clock.
    app.Battle()->SetPaused(true);
    EXPECT_EQ(Time::Scale(), 0.0f);

    app.ExitToTitle();
    EXPECT_EQ(app.Battle(), nullptr);
    EXPECT_EQ(app.World(), nullptr);
    EXPECT_EQ(Time::Scale(), 1.0f);
    // The app lets go of its world at once, but the object itself is destroyed only when a frame
    // ends.
    Frames(1);
    EXPECT_FALSE(worldRef) << "the world's object is gone at the end of the frame";

    // A rematch must also work from the title screen, where no battle is left to copy from.
    app.Rematch();
    ASSERT_NE(app.Battle(), nullptr);
    EXPECT_NE(app.World(), nullptr);
    EXPECT_EQ(BattleWorldCount(), 1);
}

TEST_F(GameAppTest, DailyLaunchLeavesTheLastOrdinaryConfiguration) {
    GameApp& app = StartApp();
    MatchConfig ordinary = Practice(app);
    ordinary.TurnSeconds = 45;
    ASSERT_TRUE(app.Launch(ordinary));
    ASSERT_NE(app.LastConfig(), nullptr);
    EXPECT_EQ(app.LastConfig()->TurnSeconds, 45);

    MatchConfig daily = Practice(app);
    daily.ChallengeDay = 20261228;
    daily.TurnSeconds = 20;
    ASSERT_TRUE(app.Launch(daily));
    // The daily match asked for 20 seconds, yet the remembered configuration keeps 45, while the
    // running match below carries the challenge day.
    EXPECT_EQ(app.LastConfig()->TurnSeconds, 45);
    EXPECT_EQ(app.Match()->Config().ChallengeDay, 20261228);
}

TEST_F(GameAppTest, ALanguageChangeRenamesTheCataloguedMaps) {
    const GameLanguage before = Loc::Current();
    // The lookup is static, so it is removed again at the end of the test.
    AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
    static_cast<void>(StartApp());
    // Passing through English first makes the step to Korean a real change even if Korean was the
    // language at the start.
    Loc::SetLanguage(GameLanguage::En, false);
    Loc::SetLanguage(GameLanguage::Ko, false);
    const std::shared_ptr<MapEntry> random = MapCatalog::Find("random-sky-islands");
    const std::shared_ptr<MapEntry> three = MapCatalog::Find("three-islands");
    ASSERT_NE(random, nullptr);
    ASSERT_NE(three, nullptr);
    const std::string korean = three->Name;

    Loc::SetLanguage(GameLanguage::En, false);
    // Both pointers were taken before the switch, so these checks hold only if the existing
    // entries are renamed in place.
    EXPECT_EQ(random->Name, Loc::T("map.random_islands"));
    EXPECT_EQ(three->Name, MapCatalog::DisplayName("three-islands"));
    EXPECT_NE(three->Name, korean);
    AppText::SetLookup(nullptr);
    Loc::SetLanguage(before, false);
}

TEST_F(GameAppTest, RematchesLeaveTheSceneAsTheyFoundIt) {
    GameApp& app = StartApp();
    ASSERT_TRUE(app.StartMatch(Practice(app)));
    // Gives deferred destruction and start-up objects time to settle before the baseline is
    // counted; the loop waits equally long after each rematch.
    Frames(2);
    const int objects = Scene::ObjectCount();
    for (int i = 0; i < 12; ++i) {
        app.Rematch();
        Frames(2);
        EXPECT_EQ(Scene::ObjectCount(), objects) << "rematch " << i;
        EXPECT_EQ(BattleWorldCount(), 1);
    }
}

// A player may rematch all evening: after the first few have warmed every pool and cache, more of them must not
// make the process grow. The address sanitizer holds freed memory back on purpose, so it measures nothing here.
#if !defined(__SANITIZE_ADDRESS__)
// The software GL driver's raster threads keep caches whose size follows how the machine schedules them (tens of MB
// on a busy machine). Rasterising on the calling thread leaves a heap that only the game grows; the driver reads this
// when its first context is made, so it is set before any test runs.
const bool SoftwareDriverOnOneThread = [] {
    // The final 0 means do not overwrite, so a value already set in the environment wins.
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

/// Bytes of the heap in use by every thread (the GL driver's included), whatever the pages the allocator keeps.
[[nodiscard]] long long HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Large allocations are mapped separately and are not part of the first figure, so both are
    // added. The sum is signed so that a shrinking heap gives a negative growth.
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

TEST_F(GameAppTest, FiftyRematchesKeepMemoryLevel) {
    // Only marks the constant as used; its work was done during static initialisation.
    static_cast<void>(SoftwareDriverOnOneThread);
    GameApp& app = StartApp();
    ASSERT_TRUE(app.StartMatch(Practice(app)));
    Frames(2);
    // Sound is synthesised in the background once per run; what it makes is not growth.
    if (TarvikAudio* audio = TarvikAudio::Instance()) {
        audio->Bank().WaitForWorker();
        audio->Music().WaitForRendering();
        // Polls for up to 600 frames, ten seconds of game time, so sound that never becomes ready
        // cannot hang the test.
        for (int i = 0;
             i < 600 && !(audio->Bank().Ready() && audio->Music().ThemeReady(0) && audio->Music().ThemeReady(1)); ++i) {
            Frames(1);
        }
        EXPECT_TRUE(audio->Bank().Ready());
    }
    Frames(2);
    constexpr int WarmUp = 10;
    constexpr int Total = 50;
    long long warm = 0;
    for (int i = 0; i < Total; ++i) {
        app.Rematch();
        Frames(2);
        // The game's present stage hands released GL objects back; this fixture has no present stage.
        Graphics::EndFrame();
        // The baseline is taken after the tenth rematch (i = 9), so growth covers the remaining
        // 40.
        if (i + 1 == WarmUp) {
            warm = HeapInUse();
        }
    }
    const long long growth = HeapInUse() - warm;
    // 16 MiB over 40 rematches averages about 410 KiB each, which leaves room for allocator and
    // driver noise.
    constexpr long long Allowance = 16LL * 1024 * 1024;
    EXPECT_LT(growth, Allowance) << "grew by " << growth / 1024 << " KiB over " << Total - WarmUp << " rematches";
    // The check above is not fatal, so the figures are printed on failure too.
    std::printf("rematch memory: %lld KiB of heap in use after %d, %+lld KiB after %d more\n", warm / 1024, WarmUp,
                growth / 1024, Total - WarmUp);
}
#endif

}  // namespace
}  // namespace tarvik::test

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/game_app.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/hud_fixture.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/online/online_battle.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/title_screen.h"
#include "client/app/updates/update_controller.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/net/api_client.h"
#include "client/net/dev_password_login.h"
#include "client/net/server_config.h"
#include "client/services/audio/corner_screen.h"
#include "client/services/audio/music_mode.h"
#include "client/services/feel/feel_director.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_session.h"
#include "client/services/updates/content_refresh.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "game/password_sign_in.h"
#include "host/app/time.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/input/key.h"
#include "host/net/http_client.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/scene/scene.h"
#include "host/system/platform.h"
#include "server/web_routes.h"
#include "server_online/online_fixture.h"
#include "support/fake_web_page.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"
#include "support/test_data_folder.h"
#include "support/ui_picture_fixture.h"

namespace tarvik::test {
namespace {

/// The application object against the stand-in server: Alice signs in with the test build's password sign-in.
class OnlineAppTest : public OnlineServerTest {
protected:
    void SetUp() override {
        OnlineServerTest::SetUp();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(1.0f / 60.0f);
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
        AddDevLoginRoute(Server, Game, {{"alice-user", {"pw-1", Alice}}, {"bob-user", {"pw-2", Bob}}});
        ServerConfig config;
        config.apiBaseUrl = Server.Origin() + "/";
        ServerConfig::SetCurrent(config);
        DevPasswordLogin::SetTestSignIn(PasswordSignIn);
        GameInput::SetSynthetic(&Keys);
        Boot::OnAfterSceneLoad();
        App = Scene::FindFirst<GameApp>();
        ASSERT_NE(App, nullptr);
        GameApp::HideGui = true;
    }

    void TearDown() override {
        if (App != nullptr) {
            App->StopOnlineMatch();
        }
        GameInput::SetSynthetic(nullptr);
        DevPasswordLogin::SetTestSignIn(nullptr);
        ServerConfig::SetCurrent(ServerConfig{});
        GameApp::HideGui = false;
        GameLaunchOptions::Reset();
        Time::SetCaptureStep(std::nullopt);
        OnlineServerTest::TearDown();
        Graphics::EndFrame();
    }

    /// Frames until the condition holds, at most that much wall time; true when it held.
    bool Until(const std::function<bool()>& done, double wallSeconds = 20.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    /// Alice signed in on the hub.
    void SignIn(const std::string& user = "alice-user", const std::string& password = "pw-1") {
        ASSERT_TRUE(App->StartDevOnlineLogin(user, password));
        ASSERT_NE(App->Online(), nullptr);
        EXPECT_TRUE(App->Online()->Visible());
        ASSERT_TRUE(Until([&] { return App->Online()->Session()->SignedIn(); }));
    }

    static SeatInfo SeatOf(int32_t seat, int32_t team) {
        SeatInfo info;
        info.Seat = seat;
        info.Team = team;
        return info;
    }

    /// Alice's match against a bot, its battle shown and her turn open.
    OnlineBattle* PlayUntilMyTurn(const std::string& room = RoomBody()) {
        const std::string matchId = MatchWithBots(room);
        EXPECT_FALSE(matchId.empty());
        MatchId = matchId;
        App->StartOnlineMatch(matchId, false);
        OnlineBattle* driver = App->OnlineMatch();
        EXPECT_NE(driver, nullptr);
        const bool ready = Until([&] {
            return App->Battle() != nullptr && App->World() != nullptr && !App->World()->IsPlaying() &&
                   driver->CanCommand(driver->MySeat());
        });
        EXPECT_TRUE(ready);
        return ready ? driver : nullptr;
    }

    std::string MatchId;
    GameApp* App = nullptr;
    SyntheticKeys Keys;
};

TEST_F(OnlineAppTest, ADevSignInOpensTheHubAndTheLobby) {
    DevPasswordLogin::SetTestSignIn(nullptr);
    EXPECT_FALSE(App->StartDevOnlineLogin("alice-user", "pw-1"));
    EXPECT_EQ(App->Online(), nullptr);
    DevPasswordLogin::SetTestSignIn(PasswordSignIn);
    SignIn();
    App->OpenOnlineLobby(false);
    EXPECT_TRUE(App->LobbyVisible());
    EXPECT_FALSE(App->Online()->Visible());
    ASSERT_NE(App->Lobby(), nullptr);
    EXPECT_NE(App->Chat(), nullptr);
    const LobbySession* lobby = App->Lobby();
    // The same session keeps its lobby.
    App->CloseOnlineLobby();
    EXPECT_FALSE(App->LobbyVisible());
    EXPECT_TRUE(App->Online()->Visible());
    App->OpenOnlineLobby(false);
    EXPECT_EQ(App->Lobby(), lobby);
}

TEST_F(OnlineAppTest, SigningInRefreshesTheContentAndTheSoundCornerFollowsTheOnlineScreens) {
    ASSERT_NE(App->Updates(), nullptr);
    const ContentRefresh& content = App->Updates()->Content();
    EXPECT_FALSE(content.Running());
    SignIn();
    ASSERT_TRUE(Until([&] { return content.Running() || content.FinishedAt() >= 0.0f; }));
    const TarvikAudio* audio = TarvikAudio::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->CornerScreenNow(), CornerScreen::None) << "the hub";
    // Neither the hub nor the lobby is the title screen: the banner's card keeps its place off the title's.
    EXPECT_FALSE(App->Updates()->OnTitle()) << "the hub";
    App->OpenOnlineLobby(false);
    EXPECT_EQ(audio->CornerScreenNow(), CornerScreen::Lobby);
    EXPECT_FALSE(App->Updates()->OnTitle()) << "the lobby";
    App->CloseOnlineLobby();
    App->Online()->Hide();
    EXPECT_TRUE(App->Updates()->OnTitle()) << "back on the title";
    App->OpenOnline();
    App->OpenOnlineLobby(false);
    App->StartOnlineMatch("m-none", false);
    EXPECT_EQ(audio->CornerScreenNow(), CornerScreen::Connecting);
    EXPECT_EQ(TarvikAudio::ModeOf(App, App->Battle()), MusicMode::Menu);
}

// The content card lies in the bottom right corner, where the battle HUD has Pass, Focus and Overview: it keeps
// off a match, and shows again once the match is left while its summary lasts.
TEST_F(OnlineAppTest, TheContentCardOfASignInNeverCoversTheBattle) {
    SignIn();
    const ContentRefresh& content = App->Updates()->Content();
    ASSERT_TRUE(Until([&] { return !content.Running() && content.FinishedAt() >= 0.0f; }));
    const auto cardShown = [&] {
        // A frame just after the refresh ended: its summary is still due.
        Time::SetRealSinceStartup(content.FinishedAt() + 1.0);
        GameApp::HideGui = false;
        Time::BeginFrame();
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
        GameApp::HideGui = true;
        Time::SetRealSinceStartup(std::nullopt);
        return UpdateBanner::FooterReserve > 0.0f;
    };
    EXPECT_TRUE(cardShown()) << "on the hub";
    ASSERT_NE(PlayUntilMyTurn(), nullptr);
    EXPECT_FALSE(cardShown()) << "over the battle";
}

TEST_F(OnlineAppTest, TheLobbyStaysClosedWithoutASignIn) {
    App->OpenOnline();
    ASSERT_NE(App->Online(), nullptr);
    App->OpenOnlineLobby(false);
    EXPECT_FALSE(App->LobbyVisible());
    EXPECT_EQ(App->Lobby(), nullptr);
}

// On the web, signing in leaves the game for the server's sign-in, and the page comes back to a new start of the
// game: that start opens the hub, where the player was, signed in with the cookie, and plays no intro first. The
// start after it is the title's again.
TEST_F(OnlineAppTest, OnTheWebTheStartBackFromTheSignInOpensTheHubSignedIn) {
    // The page, its cookie and its storage last as long as the test.
    struct WebPageOfTheTest {
        WebPageOfTheTest() : Data(UseTestDataFolder("tarvik-online-app-")) {
            Platform::SetKind(PlatformKind::Web);
            Platform::SetPage(&Page);
        }
        ~WebPageOfTheTest() {
            ApiClient::GlobalHeaders().Remove("Cookie");
            Platform::Reset();
            DropTestDataFolder(Data);
        }
        std::filesystem::path Data;
        FakeWebPage Page;
    } web;
    FakeWebPage& page = web.Page;
    page.Href = Server.Origin() + "/index.html?arg=-tarvik-lang&arg=ko";
    AddWebSignInRoutes(Server, Game, Alice);
    // A start plays the title's intro, as a player's does.
    GameLaunchOptions::SetSuppressGuide(false);
    const auto restart = [&] {
        App->Object().Destroy();
        Frames(1);
        Boot::OnAfterSceneLoad();
        App = Scene::FindFirst<GameApp>();
        ASSERT_NE(App, nullptr);
    };
    const auto session = [&] { return App->Online() != nullptr ? App->Online()->Session() : nullptr; };

    App->OpenOnline();
    ASSERT_TRUE(Until([&] { return session() != nullptr && !session()->Busy; }));
    EXPECT_FALSE(session()->SignedIn());
    session()->Login(false);
    ASSERT_EQ(page.Went.size(), 1u);
    HttpRequest follow;
    follow.Url = page.Went.back();
    const Task<HttpResponse> going = HttpClient::Send(std::move(follow));
    ASSERT_TRUE(Await(going));
    const HttpResponse& signedIn = going.Result();
    ASSERT_EQ(signedIn.Status, 302);
    const std::string cookie = signedIn.Headers.Get("Set-Cookie").value_or("");
    ApiClient::GlobalHeaders().Set("Cookie", cookie.substr(0, cookie.find(';')));

    restart();
    ASSERT_NE(App->Online(), nullptr);
    EXPECT_TRUE(App->Online()->Visible());
    EXPECT_FALSE(App->Title()->IntroActive());
    EXPECT_TRUE(Until([&] { return session()->SignedIn(); })) << session()->Status.Text();

    restart();
    EXPECT_EQ(App->Online(), nullptr);
    EXPECT_TRUE(App->Title()->IntroActive());
}

TEST_F(OnlineAppTest, AMatchStartsOnceAndItsBattleIsBuiltFromTheServersState) {
    SignIn();
    const std::string matchId = MatchWithBots(RoomBody());
    ASSERT_FALSE(matchId.empty());
    App->StartOnlineMatch(matchId, false);
    OnlineBattle* first = App->OnlineMatch();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(App->LobbyVisible());
    App->StartOnlineMatch(matchId, false);
    EXPECT_EQ(App->OnlineMatch(), first) << "the match in play is not started again";
    ASSERT_TRUE(Until([&] { return App->Battle() != nullptr; }));
    EXPECT_EQ(App->OnlineMatch(), first);

    EXPECT_EQ(first->Controller, App->Battle());
    EXPECT_EQ(&App->Battle()->Session(), first->Session.get());
    EXPECT_EQ(App->Battle()->Session().Driver(), first);
}

TEST_F(OnlineAppTest, TheRoomsOpenChatFoldsWhenTheMatchStarts) {
    SignIn();
    App->OpenOnlineLobby(false);
    ASSERT_NE(App->ChatUi(), nullptr);
    // The room holds its history open.
    App->ChatUi()->SetExpanded(true);
    const std::string matchId = MatchWithBots(RoomBody());
    ASSERT_FALSE(matchId.empty());
    App->StartOnlineMatch(matchId, false);
    EXPECT_FALSE(App->ChatUi()->Expanded) << "over the battle the history would cover the island";
}

TEST_F(OnlineAppTest, TheMusicFollowsTheOnlineShopBetweenRounds) {
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    BattleController* battle = App->Battle();
    EXPECT_EQ(TarvikAudio::ModeOf(App, battle), MusicMode::Aiming);
    // The round has ended on this device: the server's shop phase plays the shop music, its final result the
    // result music.
    BattleState& state = *battle->State();
    const std::string phase = state.Phase;
    state.Phase = std::string(PhaseNames::Ended);
    ASSERT_FALSE(App->World()->IsPlaying());
    EXPECT_EQ(TarvikAudio::ModeOf(App, battle), MusicMode::Result) << "the round's result";
    driver->PresentedPhase = "shop";
    EXPECT_TRUE(App->OnlineShopOpen());
    EXPECT_EQ(TarvikAudio::ModeOf(App, battle), MusicMode::Shop);
    driver->PresentedFinal = std::make_shared<FinalView>();
    EXPECT_EQ(TarvikAudio::ModeOf(App, battle), MusicMode::Result) << "the set is over";
    driver->PresentedFinal = nullptr;
    driver->PresentedPhase = "aim";
    state.Phase = phase;
}

TEST_F(OnlineAppTest, TheConfigurationHasAtLeastTwoPlayersAndIgnoresSeatsNoBattleHas) {
    SignIn();
    App->StartOnlineMatch("m-none", false);
    ASSERT_NE(App->OnlineMatch(), nullptr);
    OnlineMatchClient& client = *App->OnlineMatch()->Client;
    client.Seats = {SeatOf(0, 1)};
    MatchConfig config = App->OnlineConfig();
    EXPECT_EQ(config.PlayerCount, 2);
    EXPECT_EQ(config.Teams[0], 1);
    EXPECT_EQ(config.Rounds, 1);
    EXPECT_FALSE(config.PassDevicePrompt);
    EXPECT_EQ(config.MapSlug, "online");
    client.Seats = {SeatOf(0, 0), SeatOf(1, 1)};
    EXPECT_EQ(App->OnlineConfig().PlayerCount, 2);
    client.Seats = {SeatOf(0, 0), SeatOf(1, 1), SeatOf(2, -1), SeatOf(8, 0), SeatOf(1000000, 1)};
    config = App->OnlineConfig();
    EXPECT_EQ(config.PlayerCount, 5);
    EXPECT_EQ(config.Teams[1], 1);
    EXPECT_EQ(config.Teams[7], MatchConfig{}.Teams[7]);
}

TEST_F(OnlineAppTest, CancelLeavesAMatchThatIsStillConnecting) {
    SignIn();
    App->StartOnlineMatch("m-none", false);
    ASSERT_NE(App->OnlineMatch(), nullptr);
    Frames(1);
    Keys.Tap(Key::Escape);
    ASSERT_TRUE(Until([&] { return App->OnlineMatch() == nullptr; }, 2.0));
    EXPECT_EQ(App->Battle(), nullptr);
    // Back in the lobby, which says the match is over.
    EXPECT_TRUE(App->LobbyVisible());
    Frames(2);
}

TEST_F(OnlineAppTest, TheGuidePausesAnOnlineBattleOnlyWhileOpenAndOtherPausesOpenTheMenu) {
    SignIn();
    const std::string matchId = MatchWithBots(RoomBody());
    ASSERT_FALSE(matchId.empty());
    App->StartOnlineMatch(matchId, false);
    ASSERT_TRUE(Until([&] { return App->Battle() != nullptr; }));
    App->OpenGuide();
    Frames(1);
    ASSERT_NE(App->Battle(), nullptr);
    EXPECT_TRUE(App->Battle()->Session().Paused);
    App->Guide()->Hide();
    Frames(1);
    ASSERT_NE(App->Battle(), nullptr);
    EXPECT_FALSE(App->Battle()->Session().Paused);
    ASSERT_NE(App->OnlineOverlay(), nullptr);
    EXPECT_FALSE(App->OnlineOverlay()->MenuOpen());
    // Any other pause is taken back at once, and the match menu opens in its place.
    App->Battle()->SetPaused(true);
    Frames(1);
    EXPECT_FALSE(App->Battle()->Session().Paused);
    EXPECT_TRUE(App->OnlineOverlay()->MenuOpen());
}

TEST_F(OnlineAppTest, SigningInAsAnotherPlayerGivesAFreshChat) {
    SignIn();
    App->OpenOnlineLobby(false);
    const ChatClient* chat = App->Chat();
    ASSERT_NE(chat, nullptr);
    // A new sign-in makes a new session, and with it a new chat client.
    SignIn("bob-user", "pw-2");
    App->OpenOnlineLobby(false);
    ASSERT_NE(App->Chat(), nullptr);
    EXPECT_NE(App->Chat(), chat);
}

TEST_F(OnlineAppTest, ABacklogOfMoreThanThreeStepsIsSkippedInOneJump) {
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    // The app stands still while the client alone passes Alice's turns and takes the bot's answers.
    App->SetEnabled(false);
    OnlineMatchClient& client = *driver->Client;
    const bool queued = Until([&] {
        client.Update();
        const MatchModel* model = client.Model.get();
        if (client.Pending == nullptr && model != nullptr && model->Battle != nullptr &&
            model->Battle->CurrentSeat == client.MySeat && model->Phase == "aim") {
            client.Submit(PassCommand(client.MySeat));
        }
        return client.QueuedSteps() > OnlineBattle::MaxBacklog;
    });
    ASSERT_TRUE(queued);
    const int32_t actions = driver->ActionsPresented;
    const int32_t collapses = driver->Collapses;
    const int restarts = driver->Session->Restarts();
    App->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(driver->Collapses, collapses + 1);
    EXPECT_EQ(driver->ActionsPresented, actions);
    EXPECT_EQ(driver->Session->Restarts(), restarts + 1);
    EXPECT_EQ(client.QueuedSteps(), 0);
}

TEST_F(OnlineAppTest, ATimeOutThatForfeitsTheSeatIsAnnouncedOnce) {
    Online->With([](OnlineServerState& s) { s.TimeoutsToForfeit = 1; });
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn(RoomBody(",\"turnSeconds\":30"));
    ASSERT_NE(driver, nullptr);
    std::vector<std::string> toasts;
    Online->ExpireDeadline(MatchId);
    const bool watching = Until([&] {
        const std::string& toast = App->Battle() != nullptr ? App->Battle()->Toast : std::string();
        if (!toast.empty() && (toasts.empty() || toasts.back() != toast)) {
            toasts.push_back(toast);
        }
        return driver->Spectating() && driver->CaughtUp();
    });
    ASSERT_TRUE(watching) << toasts.size() << " " << (toasts.empty() ? "" : toasts.back()) << " status "
                          << driver->Client->Status << " phase " << driver->Model()->Phase << " queued "
                          << driver->Client->QueuedSteps() << " v " << driver->PresentedVersion << "/"
                          << driver->Model()->Version << " forfeits " << driver->Model()->Forfeited.size();
    Frames(3);
    const std::string timedOut = Loc::F("app.battle.timeout_forfeit", driver->FullSeatName(driver->MySeat()));
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), timedOut), toasts.end()) << toasts.size();
    EXPECT_EQ(std::find(toasts.begin(), toasts.end(), Loc::T("app.online.you_forfeited")), toasts.end());
}

}  // namespace
}  // namespace tarvik::test

namespace tarvik::test {
namespace {

/// A language and a screen: a desktop window of W x H pixels, or with `Ratio` a browser page of W x H points at
/// that pixel ratio, as a phone shows the web build.
struct PictureCase {
    std::string_view Code;
    int W = 0;
    int H = 0;
    int Ratio = 0;

    [[nodiscard]] PictureSize Pixels() const { return {W * std::max(Ratio, 1), H * std::max(Ratio, 1)}; }
    friend void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.Name(); }
    [[nodiscard]] std::string Name() const {
        return std::string(Code) + "_" + std::to_string(W) + "x" + std::to_string(H) +
               (Ratio > 0 ? "_at" + std::to_string(Ratio) : "");
    }
};

/// An online battle as the player sees it: the world, the HUD, the chat and the match overlay.
class OnlineAppPictures : public OnlineAppTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    void TearDown() override {
        OnlineAppTest::TearDown();
        WebPageBridge::ResetForTests();
        // A browser's case must leave the next case a desktop: the web build's chat bar has no input button.
        Platform::Reset();
    }

    /// The screen and the language of the case; in the browser the page's pixel ratio sets the interface's scale.
    void BeginScreen() {
        const PictureCase& c = GetParam();
        const PictureSize pixels = c.Pixels();
        BeginPictureScreen(c.Code, pixels.W, pixels.H);
        if (c.Ratio > 0) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(static_cast<float>(c.Ratio));
        }
        // The skin keeps the last test's screen size until it is told otherwise.
        UiSkin::ResetForTests();
    }

    /// Frames whose screens are drawn (the GUI runs, nothing is painted), so that the chat takes its keys.
    void DrawnFrames(int count) {
        const PictureSize pixels = GetParam().Pixels();
        for (int i = 0; i < count; ++i) {
            Frames(1);
            GameApp::HideGui = false;
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(pixels.W, pixels.H), {});
            GameApp::HideGui = true;
        }
    }

    /// The frame as the player sees it: the battle's world (with its name tags) when there is one, else the title's
    /// camera, and every screen over it.
    void Picture(const std::string& scene) {
        const PictureCase& c = GetParam();
        const auto [width, height] = c.Pixels();
        Platform::SetSafe({0, 0, static_cast<float>(width), static_cast<float>(height)});
        Frames(1);
        auto target = std::make_shared<RenderTexture>(width, height);
        tarvik::Camera* camera = App->Rig()->Camera();
        camera->Target = target;
        camera->Render();
        if (App->World() != nullptr) {
            App->World()->Tags->Update(camera, App->World()->Tanks());
        }
        camera->Target = nullptr;
        GameApp::HideGui = false;
        Time::BeginFrame();
        // The first pass publishes the rectangles that the second one's hit tests read; only the second is painted.
        for (int pass = 0; pass < 2; ++pass) {
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(width, height), {});
            if (pass == 1) {
                ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(width, height)))
                    << GuiRenderer::LastError();
            }
        }
        GameApp::HideGui = true;
        Texture pixels(width, height);
        pixels.ReadPixels(0, 0, width, height, 0, 0);
        RenderTexture::SetActive(nullptr);
        SaveUiPicture("online_app", scene, c.Code, {width, height}, pixels);
    }
};

TEST_P(OnlineAppPictures, AnOnlineBattleOnThePlayersTurn) {
    BeginScreen();
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    Picture("online_battle");
    App->OnlineOverlay()->OpenMenu();
    Picture("online_menu");
}

// The quick chat on the player's turn and on the opponent's: on a phone its grid stays on the screen, header and close
// box too, and the chat's bar stays where it was when the turn changes, above the controls, so that a tap meant for
// the chat never lands on the power bar.
TEST_P(OnlineAppPictures, TheQuickChatAcrossTheTurns) {
    BeginScreen();
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    // The opponent's turn lasts while the pictures are taken.
    Online->With([](OnlineServerState& s) { s.BotsIdle = true; });
    ChatPanel* chat = App->ChatUi();
    ASSERT_NE(chat, nullptr);
    // The chat takes its keys only while it is drawn.
    DrawnFrames(1);
    Keys.Tap(Key::G);
    DrawnFrames(2);
    ASSERT_TRUE(chat->QuickOpen());
    EXPECT_EQ(chat->TextAllowed(), GetParam().Ratio == 0)
        << "the desktop types messages, the web build sends quick ones";
    Picture("quick_chat_my_turn");
    const float barTop = UiSkin::Height() - chat->Bottom - ChatPanel::BarHeight;

    Keys.Tap(Key::G);
    DrawnFrames(2);
    ASSERT_FALSE(chat->QuickOpen());
    Keys.Tap(Key::Space);
    const int mine = driver->MySeat();
    ASSERT_TRUE(Until([&] { return !App->World()->IsPlaying() && App->Battle()->CurrentSeat() != mine; }));
    DrawnFrames(1);
    Keys.Tap(Key::G);
    DrawnFrames(2);
    ASSERT_TRUE(chat->QuickOpen());
    Picture("quick_chat_their_turn");
    EXPECT_FLOAT_EQ(UiSkin::Height() - chat->Bottom - ChatPanel::BarHeight, barTop)
        << "the chat's bar stays where the player reaches for it";
}

TEST_P(OnlineAppPictures, TheHubOverTheTitle) {
    BeginScreen();
    SignIn();
    ASSERT_TRUE(Until([&] { return !App->Online()->Session()->Busy; }));
    // The title's sound corner is not drawn over the hub: the hub's title stays clear.
    EXPECT_EQ(TarvikAudio::Instance()->CornerScreenNow(), CornerScreen::None);
    Picture("hub");
}

/// The screens where the connection strip was seen over the battle: a desktop at 1920 x 1080, and a phone's browser
/// at 740 x 360.
class OnlineStripPictures : public OnlineAppPictures {
protected:
    /// The strip as it was last drawn, GUI pixels.
    [[nodiscard]] Rect Strip() const {
        const Rect v = App->OnlineOverlay()->StripBounds();
        return UiSkin::V(v.X, v.Y, v.Width, v.Height);
    }

    static bool Meet(const Rect& a, const Rect& b) {
        return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
    }
};

// The strip lies over the battle, but the tanks' tags keep off it as off the HUD's own panels: on a bot's turn the
// player's tank stands just under the strip, its tag rising into it.
TEST_P(OnlineStripPictures, TheTagsKeepOffTheConnectionStrip) {
    BeginScreen();
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    Online->With([](OnlineServerState& s) { s.BotsIdle = true; });
    const int mineSeat = driver->MySeat();
    Keys.Tap(Key::Space);
    ASSERT_TRUE(Until([&] { return !App->World()->IsPlaying() && App->Battle()->CurrentSeat() != mineSeat; }));
    Frames(60);
    Picture("online_strip_tags_before");
    const Rect strip = Strip();
    TankView* mine = App->World()->Tank(mineSeat);
    ASSERT_NE(mine, nullptr);
    // In the viewport's units, y up: the window the camera draws in between pictures need not be the picture's size.
    const PictureSize pixels = GetParam().Pixels();
    const glm::vec2 under{(strip.X + strip.Width / 2.0f) / static_cast<float>(pixels.W),
                          1.0f - (strip.Y + strip.Height + 4.0f * UiSkin::Scale()) / static_cast<float>(pixels.H)};
    const tarvik::Camera* camera = App->Rig()->Camera();
    const glm::vec3 at = camera->WorldToViewportPoint(mine->Center());
    const glm::vec3 to = camera->ViewportToWorldPoint({under.x, under.y, at.z});
    mine->Transform().SetPosition(mine->Transform().Position() + (to - mine->Center()));
    Picture("online_strip_tags");
    int mineDrawn = 0;
    const std::span<const Rect> tags = TankTags::DrawnTags();
    const std::span<const int> seats = TankTags::DrawnTagSeats();
    // The tags' boxes are in virtual units.
    const Rect stripUnits = App->OnlineOverlay()->StripBounds();
    for (size_t i = 0; i < tags.size(); ++i) {
        EXPECT_FALSE(Meet(tags[i], stripUnits)) << "seat " << seats[i] << "'s tag at " << tags[i].X << "," << tags[i].Y
                                                << " under the strip at " << stripUnits.X << "," << stripUnits.Y;
        mineDrawn += seats[i] == mineSeat ? 1 : 0;
    }
    EXPECT_GT(mineDrawn, 0) << "the player's own tag is drawn";
}

// The messages of a turn run out, and of the forfeit that follows, are read beside the strip, not under it.
TEST_P(OnlineStripPictures, TheTimeOutMessagesKeepOffTheConnectionStrip) {
    Online->With([](OnlineServerState& s) { s.TimeoutsToForfeit = 2; });
    BeginScreen();
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn(RoomBody(",\"turnSeconds\":30"));
    ASSERT_NE(driver, nullptr);
    BattleController* battle = App->Battle();
    for (const std::string& key : {std::string("app.battle.timeout_pass"), std::string("app.battle.timeout_forfeit")}) {
        const std::string expected = Loc::F(key, driver->FullSeatName(driver->MySeat()));
        Online->ExpireDeadline(MatchId);
        ASSERT_TRUE(Until([&] { return battle->Toast == expected; })) << battle->Toast;
        const bool forfeit = key == "app.battle.timeout_forfeit";
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        if (forfeit) {
            // The feed's line of the forfeit is a message the strip must not hide either.
            ASSERT_TRUE(Until([&] { return director->KillFeed.Count() > 0; }));
        }
        // As in the game, where every frame draws the screens: the message knows where the strip was last drawn.
        DrawnFrames(1);
        Picture(forfeit ? "online_strip_forfeit" : "online_strip_timeout");
        ASSERT_LE(static_cast<float>(Time::UnscaledNow()), battle->ToastUntil) << key << ": the message is shown";
        const Rect drawn = Strip();
        for (const Rect& r : UiSkin::PublishedRects()) {
            EXPECT_FALSE(Meet(r, drawn)) << key << ": a panel at " << r.X << "," << r.Y << " " << r.Width << "x"
                                         << r.Height << " under the strip at " << drawn.X << "," << drawn.Y;
        }
        Rect offscreen;
        EXPECT_EQ(UiSkin::CountOffscreen(0.5f, offscreen), 0)
            << key << ": a panel at " << offscreen.X << "," << offscreen.Y << " leaves the screen";
        if (forfeit) {
            const Rect feed = CalloutLayer::KillFeedRect(*battle, director->KillFeed);
            const Rect strip = App->OnlineOverlay()->StripBounds();
            EXPECT_FALSE(Meet(feed, strip)) << "the kill feed at " << feed.X << "," << feed.Y << " under the strip at "
                                            << strip.X << "," << strip.Y;
        } else {
            ASSERT_TRUE(Until([&] { return !App->World()->IsPlaying() && driver->CanCommand(driver->MySeat()); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnlineStripPictures,
                         ::testing::Values(PictureCase{"en", 1920, 1080}, PictureCase{"ko", 1920, 1080},
                                           PictureCase{"en", 740, 360}, PictureCase{"ko", 740, 360},
                                           PictureCase{"en", 740, 360, 2}, PictureCase{"ko", 740, 360, 2}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.Name(); });

// A change of language during the match (the display settings switch it in a GUI pass, before the HUD is drawn)
// gives the turn line in the new language with the seats' new names: never the old name of the player's seat.
TEST_P(OnlineAppPictures, ALanguageSwitchMidMatchRenamesTheTurnLine) {
    BeginScreen();
    SignIn();
    OnlineBattle* driver = PlayUntilMyTurn();
    ASSERT_NE(driver, nullptr);
    DrawnFrames(1);
    const bool korean = GetParam().Code == "ko";
    Loc::SetLanguage(korean ? GameLanguage::En : GameLanguage::Ko, false);
    // The pass that switched the language draws the HUD before the controller's update renames the seats.
    const PictureSize pixels = GetParam().Pixels();
    GameApp::HideGui = false;
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(pixels.W, pixels.H), {});
    GameApp::HideGui = true;
    DrawnFrames(2);
    BattleController* battle = App->Battle();
    const std::shared_ptr<const BattleState> shown = battle->Shown();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->CurrentSeat, driver->MySeat());
    const int limit = TurnFlow::TurnLimit(*shown, battle->Rules());
    EXPECT_EQ(HudPanels::TurnText(*battle, *shown),
              Loc::F("ui.b.hud.turn_line_me", std::min(shown->TurnNo, limit), limit));
    Picture("online_language_switched");
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlineAppPictures,
                         ::testing::Values(PictureCase{"en", 1280, 720}, PictureCase{"ko", 1280, 720},
                                           PictureCase{"en", 844, 390}, PictureCase{"ko", 844, 390},
                                           PictureCase{"en", 844, 390, 2}, PictureCase{"ko", 844, 390, 2}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.Name(); });

}  // namespace
}  // namespace tarvik::test

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/app_text.h"
#include "client/app/maps/map_catalog.h"
#include "client/app/maps/map_entry.h"
#include "client/archive/archive_store.h"
#include "client/archive/art/archive_art.h"
#include "client/archive/art/archive_icons.h"
#include "client/archive/art/postcard_art.h"
#include "client/archive/screen/archive_gui.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/online/online_log.h"
#include "client/online/online_session.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/ui/online/i_online_screen_host.h"
#include "client/ui/online/online_screen.h"
#include "client/ui/online/update_banner.h"
#include "core/maps/canonical/canonical_map.h"
#include "host/app/frame.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/async/main_thread.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/input/input_feed.h"
#include "host/net/http_client.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "server/game_routes.h"
#include "server/test_server.h"
#include "support/ui_picture_fixture.h"

namespace tarvik::test {

/// The application object as the online screens see it, recording what they ask of it.
class FakeOnlineHost : public IOnlineScreenHost {
public:
    [[nodiscard]] OnlineScreen* Online() const override { return Hub; }
    [[nodiscard]] ChatClient* Chat() const override { return ChatUi; }
    [[nodiscard]] BattleHud* Hud() const override { return nullptr; }
    [[nodiscard]] bool CanQuit() const override { return Quits; }
    void StartPracticeOnMap(std::shared_ptr<const CompiledMap> map, std::string label) override {
        PracticeMap = std::move(map);
        Calls.push_back("practice " + label);
    }
    void OpenOnlineLobby(bool autoResume) override { Calls.push_back(autoResume ? "lobby resume" : "lobby"); }
    void CloseOnlineLobby() override { Calls.push_back("close lobby"); }
    void ResumeOnlineMatch(std::string matchId) override { Calls.push_back("resume " + matchId); }
    void LeaveOnlineMatch() override { Calls.push_back("leave"); }
    void OpenGuide() override { Calls.push_back("guide"); }
    void OpenDisplaySettings() override { Calls.push_back("display"); }
    void QuitGame() override { Calls.push_back("quit"); }

    OnlineScreen* Hub = nullptr;
    ChatClient* ChatUi = nullptr;
    bool Quits = true;
    std::shared_ptr<const CompiledMap> PracticeMap;
    std::vector<std::string> Calls;
};

/// A token source that always hands out the same token.
class HubTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token-ann"));
    }
};

/// The canonical bytes of a built-in map, so that the stand-in server serves a map that verifies.
inline std::string CanonicalMapBytes(const char* slug) {
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find(slug).get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
    return std::string(raw.begin(), raw.end());
}

/// GUI frames of online screens drawn offscreen over a real account session and the stand-in server; the ranking
/// answer is a text the test sets. `Draw` is what the GUI callback draws, `Keys` what runs before each frame.
class OnlineScreensTest : public GuiRenderFixture {
protected:
    static constexpr const char* Token = "token-ann";

    void SetUp() override {
        GuiRenderFixture::SetUp();
        Time::Reset();
        MainThread::Clear();
        InputFeed::Reset();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-online-screens-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_data);
        Folders::Override(_data / "data", _data / "cache");
        Preferences::Reload();
        SetLanguage("en");
        Platform::Reset();
        Platform::SetDpi(0);
        ResetCaches();
        ArchiveStore::ResetForTests();
        OnlineLog::Reset();
        UpdateBanner::FooterReserve = 0.0f;
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, "u-ann", "Ann");
        Server.Route("GET", "/api/v1/ranking", [this](const ServerRequest&) {
            if (RankingAnswer == "500") {
                return ServerResponse::Error(500, "BROKEN");
            }
            return ServerResponse::Json(200, RankingAnswer);
        });
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
        _callback = Gui::AddCallback(0, [this] {
            UiSkin::Begin();
            if (Draw) {
                Draw();
            }
            UiSkin::End();
        });
    }

    void TearDown() override {
        _callback.Reset();
        Draw = nullptr;
        Keys = nullptr;
        Hub.reset();
        Session.reset();
        HttpClient::Shutdown();
        ResetCaches();
        ArchiveStore::ResetForTests();
        UpdateBanner::FooterReserve = 0.0f;
        CommandLine::SetArgs({});
        Loc::ResetForTests();
        Platform::Reset();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
        GuiRenderFixture::TearDown();
    }

    static void ResetCaches() {
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        TextWrap::ResetForTests();
        GuiText::ResetForTests();
        ArchiveGui::ResetForTests();
        ArchiveArt::ResetForTests();
        ArchiveIcons::ResetForTests();
        PostcardArt::ResetForTests();
    }

    static void SetLanguage(const std::string& code) {
        CommandLine::SetArgs({"-tarvik-lang", code});
        Loc::ResetForTests();
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
    }

    /// The hub over a session of the stand-in server (or of `config`), drawn by the callback.
    void MakeHub() { MakeHub(Config); }
    void MakeHub(const ServerConfig& config, bool browserSignIn = false) {
        Session = browserSignIn ? OnlineSession::Create(config)
                                : OnlineSession::Create(config, std::make_shared<HubTokens>());
        Hub = std::make_unique<OnlineScreen>(Host, Session);
        Host.Hub = Hub.get();
        Draw = [this] {
            if (Hub->Visible()) {
                Hub->Draw();
            }
        };
        Keys = [this] {
            if (Hub->Visible()) {
                Hub->HandleKeys();
            }
        };
    }

    /// A session that never resumes by itself over an unreachable server.
    [[nodiscard]] static ServerConfig NoServer() {
        ServerConfig c;
        c.apiBaseUrl = "http://127.0.0.1:9/";
        c.issuer = "http://127.0.0.1:9/realms/tarvik";
        return c;
    }

    /// Publishes a map that verifies.
    void PublishMap(const char* slug, const char* versionId, const char* title) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        StandInMap& map = State->AddMap(slug, versionId, CanonicalMapBytes("three-islands"));
        map.Title = title;
    }

    bool SignIn() {
        Session->SignInWithTokens();
        return Until([&] { return !Session->Busy && Session->SignedIn(); });
    }

    /// Runs host frames (the network's answers) until the condition holds; false after about 10 s.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000; ++i) {
            if (condition()) {
                return true;
            }
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    void Pump() {
        _real += 1.0 / 60.0;
        Time::SetRealSinceStartup(_real);
        Frame::Step();
    }

    /// A few host frames and a GUI frame, so that answers in flight arrive and are drawn.
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Gui();
    }

    /// One GUI frame at the current size with these events, after the keys of the frame.
    void Gui(std::vector<InputEvent> events = {}, std::initializer_list<Key> press = {}) {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        for (Key key : press) {
            InputFeed::KeyChanged(key, true);
        }
        Time::BeginFrame();
        InputFeed::Publish();
        if (Keys) {
            Keys();
        }
        GuiRunner::RunFrame(events, Pointer, glm::vec2(Width, Height), Composition);
        for (Key key : press) {
            InputFeed::KeyChanged(key, false);
        }
        Time::BeginFrame();
        InputFeed::Publish();
    }

    /// A key pressed and released in one frame, then a frame to show its effect.
    void Press(Key key) {
        Gui({}, {key});
        Gui();
    }

    /// The screen point of a virtual point.
    [[nodiscard]] static glm::vec2 At(float vx, float vy) {
        const Rect r = UiSkin::V(vx, vy, 0, 0);
        return {r.X, r.Y};
    }

    /// A click at a virtual point, then a frame to show its effect.
    void ClickAt(float vx, float vy) {
        Gui();
        const glm::vec2 p = At(vx, vy);
        Pointer = p;
        Gui({Mouse(InputEventKind::MouseDown, p), Mouse(InputEventKind::MouseUp, p)});
        Gui();
    }

    /// The frame drawn at the current size, read back.
    std::unique_ptr<Texture> Picture() {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        Time::BeginFrame();
        return Render(Width, Height);
    }

    /// The frame at every picture size, written to build/test-pictures/online/.
    void WriteAll(const std::string& name, const std::string& lang) {
        for (const PictureSize size : PictureSizes) {
            Width = size.W;
            Height = size.H;
            Gui();
            Gui();
            SaveUiPicture("online", name, lang, size, *Picture());
        }
        Width = 1280;
        Height = 720;
    }

    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;
    FakeOnlineHost Host;
    std::shared_ptr<OnlineSession> Session;
    std::unique_ptr<OnlineScreen> Hub;
    std::function<void()> Draw;
    std::function<void()> Keys;
    int Width = 1280;
    int Height = 720;
    std::string RankingAnswer = R"({"registeredPlayers":0,"rankedPlayers":0,"me":{"nickname":"Ann"},"leaders":[]})";

private:
    Subscription _callback;
    std::filesystem::path _data;
    double _real = 0.0;
};

}  // namespace tarvik::test

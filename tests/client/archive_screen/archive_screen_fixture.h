#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/app_text.h"
#include "client/archive/archive_store.h"
#include "client/archive/art/archive_art.h"
#include "client/archive/art/archive_icons.h"
#include "client/archive/art/postcard_art.h"
#include "client/archive/screen/archive_gui.h"
#include "client/archive/screen/archive_screen.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/online/online_log.h"
#include "client/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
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

namespace tarvik::test {

/// A token source that always hands out the same token.
class ScreenTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token-ann"));
    }
};

/// The archive screen over a real account session and the stand-in server, drawn offscreen. The snapshot, the codex
/// lists, the postcards and the challenges come from texts the test sets (a status of 500 fails them); purchases,
/// claims, the showcase and the transfer go to the stand-in server's own routes.
class ArchiveScreenTest : public GuiRenderFixture {
protected:
    static constexpr const char* Token = "token-ann";

    void SetUp() override {
        GuiRenderFixture::SetUp();
        Time::Reset();
        MainThread::Clear();
        InputFeed::Reset();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-archive-screen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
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
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, "u-ann", "Ann");
        Serve("/api/v1/me/archive", [this](const ServerRequest&) { return Snapshot; });
        Serve("/api/v1/me/archive/entries", [this](const ServerRequest& r) {
            const std::string kind = r.QueryParam("kind").value_or("");
            const auto found = Entries.find(kind);
            return found != Entries.end() ? found->second : std::string(R"({"entries":[]})");
        });
        Serve("/api/v1/me/archive/postcards", [this](const ServerRequest&) { return Postcards; });
        Serve("/api/v1/me/archive/challenges", [this](const ServerRequest&) { return Challenges; });
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
        Session = OnlineSession::Create(Config, std::make_shared<ScreenTokens>());
        Screen = std::make_unique<ArchiveScreen>(Session);
        _callback = Gui::AddCallback(0, [this] {
            UiSkin::Begin();
            Screen->Draw();
            UiSkin::End();
        });
    }

    void TearDown() override {
        _callback.Reset();
        Screen.reset();
        Session.reset();
        HttpClient::Shutdown();
        ResetCaches();
        ArchiveStore::ResetForTests();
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

    /// Answers GET path with the text the getter returns now ("500" fails it).
    void Serve(const std::string& path, std::function<std::string(const ServerRequest&)> body) {
        Server.Route("GET", path, [body = std::move(body)](const ServerRequest& r) {
            const std::string text = body(r);
            if (text == "500") {
                return ServerResponse::Error(500, "BROKEN");
            }
            return ServerResponse::Json(200, text);
        });
    }

    /// Changes what the server serves, under its lock.
    void Set(std::string& field, std::string value) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        field = std::move(value);
    }

    [[nodiscard]] StandInAccount Account() {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        return State->Accounts.at(Token);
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

    bool SignIn() {
        Session->SignInWithTokens();
        return Until([&] { return !Session->Busy && Session->SignedIn(); });
    }

    /// Opens the screen and waits for every load it asked for.
    bool ShowAndLoad() {
        Screen->Show();
        return Until([&] { return !Session->ArchiveLoading && Session->Archive.has_value() && Session->SignedIn(); }) &&
               Settle();
    }

    /// A few host frames and GUI frames so that the answers in flight arrive and are drawn.
    bool Settle() {
        for (int i = 0; i < 30; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Gui();
        return true;
    }

    /// One GUI frame at the current size with these events, after the keys of the frame.
    void Gui(std::vector<InputEvent> events = {}, std::initializer_list<Key> press = {}) {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        for (Key key : press) {
            InputFeed::KeyChanged(key, true);
        }
        Time::BeginFrame();
        InputFeed::Publish();
        if (Screen->Visible()) {
            Screen->HandleKeys();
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

    static InputEvent Mouse(InputEventKind kind, glm::vec2 at) {
        InputEvent e;
        e.Kind = kind;
        e.Position = at;
        e.Button = PointerButton::Left;
        return e;
    }

    /// The panel's left and top in virtual units at the current size.
    [[nodiscard]] static float PanelX() { return (UiSkin::Width() - std::min(860.0f, UiSkin::Width() - 16)) / 2; }
    [[nodiscard]] static float PanelY() { return (UiSkin::Height() - std::min(620.0f, UiSkin::Height() - 16)) / 2; }
    [[nodiscard]] static float PanelW() { return std::min(860.0f, UiSkin::Width() - 16); }
    /// The top of the body.
    [[nodiscard]] static float BodyY() { return PanelY() + 152; }
    [[nodiscard]] static float BodyH() { return std::min(620.0f, UiSkin::Height() - 16) - 168; }

    /// The screen drawn at the current size, read back.
    std::unique_ptr<Texture> Picture() {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        Time::BeginFrame();
        return Render(Width, Height);
    }

    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;
    std::shared_ptr<OnlineSession> Session;
    std::unique_ptr<ArchiveScreen> Screen;
    int Width = 1280;
    int Height = 720;

    std::string Snapshot = "{}";
    std::map<std::string, std::string> Entries;
    std::string Postcards = R"({"postcards":[]})";
    std::string Challenges = R"({"challenges":[]})";

private:
    Subscription _callback;
    std::filesystem::path _data;
    double _real = 0.0;
};

}  // namespace tarvik::test

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/archive/art/archive_art.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/app_text.h"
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
#include "support/test_data_folder.h"

namespace tarvik::test {

/// A token source that always hands out the stand-in account's token.
class StandInTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token-ann"));
    }
};

/// GUI frames of online screens drawn offscreen over the stand-in server with one account (Ann), in a data folder of
/// the test's own and a language of its choice, at no display scaling. `Draw` is what the GUI callback draws once
/// `StartDrawing` has added it, `Keys` what runs before each GUI frame.
class OnlineGuiTest : public GuiRenderFixture {
protected:
    static constexpr const char* Token = "token-ann";

    void SetUp() override {
        GuiRenderFixture::SetUp();
        Time::Reset();
        MainThread::Clear();
        InputFeed::Reset();
        _data = UseTestDataFolder(DataFolderPrefix());
        SetLanguage(Language());
        Platform::Reset();
        Platform::SetDpi(0);
        ResetCaches();
        ResetStores();
        OnlineLog::Reset();
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, "u-ann", "Ann");
        AddRoutesFirst();
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
    }

    void TearDown() override {
        _callback.Reset();
        Draw = nullptr;
        Keys = nullptr;
        CloseScreens();
        Session.reset();
        HttpClient::Shutdown();
        Gui::FocusField({});
        ResetCaches();
        ResetStores();
        CommandLine::SetArgs({});
        Loc::ResetForTests();
        Platform::Reset();
        Time::Reset();
        DropTestDataFolder(_data);
        GuiRenderFixture::TearDown();
    }

    /// The start of the name of the test's data folder; the run's random seed and the test's name follow it.
    [[nodiscard]] virtual std::string DataFolderPrefix() const = 0;

    /// The language of the test.
    [[nodiscard]] virtual const char* Language() const { return "en"; }

    /// Routes that answer in front of the stand-in's game routes; none here.
    virtual void AddRoutesFirst() {}

    /// Lets go of the screens before the session ends.
    virtual void CloseScreens() {}

    /// Empties the caches of laid-out texts and drawn art.
    virtual void ResetCaches() {
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        TextWrap::ResetForTests();
        ArchiveArt::ResetForTests();
    }

    /// Puts back the stores and settings of the process that the screens change; none here.
    virtual void ResetStores() {}

    static void SetLanguage(const std::string& code) {
        CommandLine::SetArgs({"-tarvik-lang", code});
        Loc::ResetForTests();
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
    }

    /// Adds the GUI callback that draws `Draw`.
    void StartDrawing() {
        _callback = Gui::AddCallback(0, [this] {
            UiSkin::Begin();
            if (Draw) {
                Draw();
            }
            UiSkin::End();
        });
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

    /// A few host frames so that answers in flight arrive.
    void Pumps(int frames) {
        for (int i = 0; i < frames; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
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

    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;
    std::shared_ptr<OnlineSession> Session;
    std::function<void()> Draw;
    std::function<void()> Keys;
    int Width = 1280;
    int Height = 720;

private:
    Subscription _callback;
    std::filesystem::path _data;
    double _real = 0.0;
};

}  // namespace tarvik::test

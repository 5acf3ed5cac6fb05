#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/app_text.h"
#include "client/archive/art/archive_art.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/online/game_api.h"
#include "client/online/online_log.h"
#include "client/online/online_presence.h"
#include "client/online/online_session.h"
#include "client/online/rooms/lobby_map.h"
#include "client/online/rooms/lobby_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/ui/online/i_online_screen_host.h"
#include "client/ui/online/online_lobby_screen.h"
#include "client/ui/online/online_room_screen.h"
#include "client/ui/online/update_banner.h"
#include "core/maps/compiled_map.h"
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
class LobbyTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token-ann"));
    }
};

/// The application object as the lobby screens see it: counts what they ask of it.
class FakeScreenHost : public IOnlineScreenHost {
public:
    [[nodiscard]] OnlineScreen* Online() const override { return nullptr; }
    [[nodiscard]] ChatClient* Chat() const override { return nullptr; }
    [[nodiscard]] BattleHud* Hud() const override { return nullptr; }
    [[nodiscard]] bool CanQuit() const override { return true; }
    void StartPracticeOnMap(std::shared_ptr<const CompiledMap>, std::string) override {}
    void OpenOnlineLobby(bool) override {}
    void CloseOnlineLobby() override { ++Closed; }
    void ResumeOnlineMatch(std::string matchId) override { Resumed.push_back(std::move(matchId)); }
    void LeaveOnlineMatch() override {}
    void OpenGuide() override {}
    void OpenDisplaySettings() override {}
    void QuitGame() override {}

    int Closed = 0;
    std::vector<std::string> Resumed;
};

/// The lobby and room screens over a real lobby session, a signed-in account session and the stand-in server,
/// drawn offscreen. The rooms endpoints the screens reach are answered here (`RoomAnswer`, `LeaveStatus`) and every
/// request is kept by the server for the test to read.
class LobbyScreensTest : public GuiRenderFixture {
protected:
    static constexpr const char* Token = "token-ann";
    static constexpr const char* MyId = "u-ann";

    void SetUp() override {
        GuiRenderFixture::SetUp();
        Time::Reset();
        MainThread::Clear();
        InputFeed::Reset();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-lobby-screens-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_data);
        Folders::Override(_data / "data", _data / "cache");
        Preferences::Reload();
        SetLanguage(Language());
        Platform::Reset();
        Platform::SetDpi(0);
        ResetCaches();
        OnlineLog::Reset();
        UpdateBanner::FooterReserve = 0;
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, MyId, "Ann");
        AddRoomRoutes();
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
        Session = OnlineSession::Create(Config, std::make_shared<LobbyTokens>());
        ASSERT_TRUE(SignIn());
        Lobby = LobbySession::Create(Session);
        LobbyScreen = std::make_unique<OnlineLobbyScreen>(Host, Lobby);
        RoomScreen = std::make_unique<OnlineRoomScreen>(Host, Lobby);
        _callback = Gui::AddCallback(0, [this] {
            UiSkin::Begin();
            if (Lobby->Phase == LobbyPhase::Room) {
                RoomScreen->Draw();
            } else {
                LobbyScreen->Draw();
            }
            UiSkin::End();
        });
    }

    void TearDown() override {
        _callback.Reset();
        if (Lobby != nullptr) {
            Lobby->Cancel();
        }
        Settle(5);
        LobbyScreen.reset();
        RoomScreen.reset();
        Lobby.reset();
        Session.reset();
        HttpClient::Shutdown();
        Gui::FocusField({});
        ResetCaches();
        CommandLine::SetArgs({});
        Loc::ResetForTests();
        Platform::Reset();
        Time::Reset();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
        GuiRenderFixture::TearDown();
    }

    /// The language of the test; the picture tests run in each.
    [[nodiscard]] virtual const char* Language() const { return "en"; }

    static void ResetCaches() {
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        TextWrap::ResetForTests();
        ArchiveArt::ResetForTests();
    }

    static void SetLanguage(const std::string& code) {
        CommandLine::SetArgs({"-tarvik-lang", code});
        Loc::ResetForTests();
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
    }

    void AddRoomRoutes() {
        const auto room = [this](const ServerRequest&) { return ServerResponse::Json(200, RoomAnswer); };
        Server.Route("PUT", "/api/v1/rooms/{id}/ready", room);
        Server.Route("PUT", "/api/v1/rooms/{id}/team", room);
        Server.Route("POST", "/api/v1/rooms/join", room);
        Server.Route("POST", "/api/v1/rooms/{id}/join", room);
        Server.Route("POST", "/api/v1/rooms/{id}/leave", [this](const ServerRequest&) {
            if (LeaveStatus != 200) {
                return ServerResponse::Error(LeaveStatus, LeaveStatus == 401 ? "UNAUTHORIZED" : "BROKEN");
            }
            return ServerResponse::Json(200, "{}");
        });
        Server.Route("POST", "/api/v1/rooms", room);
        Server.Route("GET", "/api/v1/rooms",
                     [](const ServerRequest&) { return ServerResponse::Json(200, R"({"rooms":[]})"); });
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
    void Settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// Waits until the lobby's running operation has ended.
    bool Idle() {
        return Until([&] { return !Lobby->Busy; });
    }

    /// The requests whose path starts with the prefix, once the lobby is idle.
    [[nodiscard]] std::size_t Sent(std::string_view prefix) {
        (void)Idle();
        return Server.RequestCount(prefix);
    }

    /// One GUI frame at the current size with these events, after the keys of the frame.
    void Gui(std::vector<InputEvent> events = {}, std::initializer_list<Key> press = {}) {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        for (Key key : press) {
            InputFeed::KeyChanged(key, true);
        }
        Time::BeginFrame();
        InputFeed::Publish();
        if (Lobby->Phase == LobbyPhase::Room) {
            RoomScreen->HandleKeys();
        } else {
            LobbyScreen->HandleKeys();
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

    /// Whether a virtual point lies on a control of the last frame (a button, a field or a box).
    [[nodiscard]] bool Covered(float vx, float vy) const {
        const glm::vec2 p = At(vx, vy);
        return UiSkin::IsOverUi({p.x, static_cast<float>(Height) - p.y});
    }

    std::unique_ptr<Texture> Picture() {
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        Time::BeginFrame();
        return Render(Width, Height);
    }

    // --- Data ---------------------------------------------------------------------------------------------------

    /// A lobby map; without `spawns` it is still loading (or failed with `error`).
    static std::shared_ptr<const LobbyMap> Map(std::string slug, std::string versionId, std::string title, int spawns,
                                               bool format2 = false, std::optional<int> minPlayers = std::nullopt,
                                               std::optional<std::string> error = std::nullopt) {
        auto map = std::make_shared<LobbyMap>();
        map->Info.Slug = std::move(slug);
        map->Info.Title = std::move(title);
        map->Info.VersionId = std::move(versionId);
        map->Info.VersionNo = 3;
        map->Error = std::move(error);
        if (spawns > 0) {
            auto compiled = std::make_shared<CompiledMap>();
            compiled->SchemaVersion = format2 ? 2 : 1;
            compiled->Spawns.resize(static_cast<std::size_t>(spawns));
            compiled->Bounds.Radius = 12;
            if (minPlayers.has_value()) {
                compiled->Players = MapPlayers{*minPlayers, spawns};
            }
            map->Map = std::move(compiled);
        }
        return map;
    }

    /// The lobby's maps: a classic two-to-four player map, a weather map of up to eight and one still loading.
    void StandardMaps() {
        Lobby->Maps = {Map("test-harbour", "11111111-aaaa-4aaa-8aaa-000000000001", "Harbour", 4),
                       Map("test-storm-reef", "22222222-bbbb-4bbb-8bbb-000000000002", "Storm Reef", 8, true),
                       Map("test-far-isles", "33333333-cccc-4ccc-8ccc-000000000003", "Far Isles", 0)};
    }

    /// Enters a room of these seats as the lobby would.
    void EnterRoom(RoomView room, std::optional<std::string> inviteCode = std::nullopt) {
        Lobby->Room = std::make_shared<const RoomView>(std::move(room));
        Lobby->Phase = LobbyPhase::Room;
        Lobby->InviteCode = std::move(inviteCode);
    }

    static RoomSeatView Seat(int seat, std::string userId, std::string nickname, bool ready = false, int team = -1) {
        RoomSeatView s;
        s.Seat = seat;
        s.UserId = std::move(userId);
        s.Nickname = std::move(nickname);
        s.Ready = ready;
        s.Team = team;
        return s;
    }

    /// A waiting room of `max` seats hosted by `host`.
    static RoomView Room(int max, std::string host, std::vector<RoomSeatView> seats) {
        RoomView r;
        r.RoomId = "r-1";
        r.HostUserId = std::move(host);
        r.MapVersionId = "11111111-aaaa-4aaa-8aaa-000000000001";
        r.MaxPlayers = max;
        r.Seats = std::move(seats);
        for (RoomSeatView& s : r.Seats) {
            s.IsHost = r.HostUserId == s.UserId;
        }
        return r;
    }

    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;
    std::shared_ptr<OnlineSession> Session;
    std::shared_ptr<LobbySession> Lobby;
    FakeScreenHost Host;
    std::unique_ptr<OnlineLobbyScreen> LobbyScreen;
    std::unique_ptr<OnlineRoomScreen> RoomScreen;
    int Width = 1280;
    int Height = 720;
    std::string RoomAnswer = R"({"roomId":"r-1","status":"waiting","maxPlayers":4,"seats":[]})";
    int LeaveStatus = 200;

private:
    Subscription _callback;
    std::filesystem::path _data;
    double _real = 0.0;
};

}  // namespace tarvik::test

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

#include "client/app/archive/art/archive_art.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/online_session.h"
#include "client/services/online/rooms/lobby_map.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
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
#include "support/online_gui_fixture.h"

namespace tarvik::test {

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
class LobbyScreensTest : public OnlineGuiTest {
protected:
    static constexpr const char* MyId = "u-ann";

    void SetUp() override {
        OnlineGuiTest::SetUp();
        Session = OnlineSession::Create(Config, std::make_shared<StandInTokens>());
        ASSERT_TRUE(SignIn());
        Lobby = LobbySession::Create(Session);
        LobbyScreen = std::make_unique<OnlineLobbyScreen>(Host, Lobby);
        RoomScreen = std::make_unique<OnlineRoomScreen>(Host, Lobby);
        Draw = [this] {
            if (Lobby->Phase == LobbyPhase::Room) {
                RoomScreen->Draw();
            } else {
                LobbyScreen->Draw();
            }
        };
        Keys = [this] {
            if (Lobby->Phase == LobbyPhase::Room) {
                RoomScreen->HandleKeys();
            } else {
                LobbyScreen->HandleKeys();
            }
        };
        StartDrawing();
    }

    [[nodiscard]] std::string DataFolderPrefix() const override { return "tarvik-lobby-screens-"; }

    void AddRoutesFirst() override { AddRoomRoutes(); }

    void CloseScreens() override {
        if (Lobby != nullptr) {
            Lobby->Cancel();
        }
        Settle(5);
        LobbyScreen.reset();
        RoomScreen.reset();
        Lobby.reset();
    }

    void ResetStores() override { UpdateBanner::FooterReserve = 0; }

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

    /// A few host frames so that answers in flight arrive.
    void Settle(int frames = 20) { Pumps(frames); }

    /// Waits until the lobby's running operation has ended.
    bool Idle() {
        return Until([&] { return !Lobby->Busy; });
    }

    /// The requests whose path starts with the prefix, once the lobby is idle.
    [[nodiscard]] std::size_t Sent(std::string_view prefix) {
        (void)Idle();
        return Server.RequestCount(prefix);
    }

    /// Whether a virtual point lies on a control of the last frame (a button, a field or a box).
    [[nodiscard]] bool Covered(float vx, float vy) const {
        const glm::vec2 p = At(vx, vy);
        return UiSkin::IsOverUi({p.x, static_cast<float>(Height) - p.y});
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

    std::shared_ptr<LobbySession> Lobby;
    FakeScreenHost Host;
    std::unique_ptr<OnlineLobbyScreen> LobbyScreen;
    std::unique_ptr<OnlineRoomScreen> RoomScreen;
    std::string RoomAnswer = R"({"roomId":"r-1","status":"waiting","maxPlayers":4,"seats":[]})";
    int LeaveStatus = 200;
};

}  // namespace tarvik::test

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

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/archive/archive_store.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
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
#include "support/online_gui_fixture.h"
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

/// The canonical bytes of a built-in map, so that the stand-in server serves a map that verifies.
inline std::string CanonicalMapBytes(const char* slug) {
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find(slug).get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
    return std::string(raw.begin(), raw.end());
}

/// GUI frames of online screens drawn offscreen over a real account session and the stand-in server; the ranking
/// answer is a text the test sets. `Draw` is what the GUI callback draws, `Keys` what runs before each frame.
class OnlineScreensTest : public OnlineGuiTest {
protected:
    void SetUp() override {
        OnlineGuiTest::SetUp();
        StartDrawing();
    }

    [[nodiscard]] std::string DataFolderPrefix() const override { return "tarvik-online-screens-"; }

    void AddRoutesFirst() override {
        Server.Route("GET", "/api/v1/ranking", [this](const ServerRequest&) {
            if (RankingAnswer == "500") {
                return ServerResponse::Error(500, "BROKEN");
            }
            return ServerResponse::Json(200, RankingAnswer);
        });
    }

    void CloseScreens() override { Hub.reset(); }

    void ResetCaches() override {
        OnlineGuiTest::ResetCaches();
        GuiText::ResetForTests();
        ArchiveGui::ResetForTests();
        ArchiveIcons::ResetForTests();
        PostcardArt::ResetForTests();
    }

    void ResetStores() override {
        ArchiveStore::ResetForTests();
        UpdateBanner::FooterReserve = 0.0f;
    }

    /// The hub over a session of the stand-in server (or of `config`), drawn by the callback.
    void MakeHub() { MakeHub(Config); }
    void MakeHub(const ServerConfig& config, bool browserSignIn = false) {
        Session = browserSignIn ? OnlineSession::Create(config)
                                : OnlineSession::Create(config, std::make_shared<StandInTokens>());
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

    /// A few host frames and a GUI frame, so that answers in flight arrive and are drawn.
    void Settle() {
        Pumps(30);
        Gui();
    }

    /// The frame at every picture size, written to build/test-pictures/online/.
    /// The screen at every picture size, saved; `check`, when given, runs at each size after it was drawn.
    void WriteAll(const std::string& name, const std::string& lang,
                  const std::function<void(PictureSize)>& check = {}) {
        for (const PictureSize size : PictureSizes) {
            Width = size.W;
            Height = size.H;
            Gui();
            Gui();
            if (check) {
                check(size);
            }
            SaveUiPicture("online", name, lang, size, *Picture());
        }
        Width = 1280;
        Height = 720;
    }

    FakeOnlineHost Host;
    std::unique_ptr<OnlineScreen> Hub;
    std::string RankingAnswer = R"({"registeredPlayers":0,"rankedPlayers":0,"me":{"nickname":"Ann"},"leaders":[]})";
};

}  // namespace tarvik::test

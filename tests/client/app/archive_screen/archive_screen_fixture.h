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

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/archive/archive_store.h"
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
#include "support/online_gui_fixture.h"

namespace tarvik::test {

/// The archive screen over a real account session and the stand-in server, drawn offscreen. The snapshot, the codex
/// lists, the postcards and the challenges come from texts the test sets (a status of 500 fails them); purchases,
/// claims, the showcase and the transfer go to the stand-in server's own routes.
class ArchiveScreenTest : public OnlineGuiTest {
protected:
    void SetUp() override {
        OnlineGuiTest::SetUp();
        Session = OnlineSession::Create(Config, std::make_shared<StandInTokens>());
        Screen = std::make_unique<ArchiveScreen>(Session);
        Draw = [this] { Screen->Draw(); };
        Keys = [this] {
            if (Screen->Visible()) {
                Screen->HandleKeys();
            }
        };
        StartDrawing();
    }

    [[nodiscard]] std::string DataFolderPrefix() const override { return "tarvik-archive-screen-"; }

    void AddRoutesFirst() override {
        Serve("/api/v1/me/archive", [this](const ServerRequest&) { return Snapshot; });
        Serve("/api/v1/me/archive/entries", [this](const ServerRequest& r) {
            const std::string kind = r.QueryParam("kind").value_or("");
            const auto found = Entries.find(kind);
            return found != Entries.end() ? found->second : std::string(R"({"entries":[]})");
        });
        Serve("/api/v1/me/archive/postcards", [this](const ServerRequest&) { return Postcards; });
        Serve("/api/v1/me/archive/challenges", [this](const ServerRequest&) { return Challenges; });
    }

    void CloseScreens() override { Screen.reset(); }

    void ResetCaches() override {
        OnlineGuiTest::ResetCaches();
        ArchiveGui::ResetForTests();
        ArchiveIcons::ResetForTests();
        PostcardArt::ResetForTests();
    }

    void ResetStores() override { ArchiveStore::ResetForTests(); }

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

    /// Opens the screen and waits for every load it asked for.
    bool ShowAndLoad() {
        Screen->Show();
        return Until([&] { return !Session->ArchiveLoading && Session->Archive.has_value() && Session->SignedIn(); }) &&
               Settle();
    }

    /// A few host frames and GUI frames so that the answers in flight arrive and are drawn.
    bool Settle() {
        Pumps(30);
        Gui();
        return true;
    }

    /// The panel's left and top in virtual units at the current size.
    [[nodiscard]] static float PanelX() { return (UiSkin::Width() - std::min(860.0f, UiSkin::Width() - 16)) / 2; }
    [[nodiscard]] static float PanelY() { return (UiSkin::Height() - std::min(620.0f, UiSkin::Height() - 16)) / 2; }
    [[nodiscard]] static float PanelW() { return std::min(860.0f, UiSkin::Width() - 16); }
    /// The top of the body.
    [[nodiscard]] static float BodyY() { return PanelY() + 152; }
    [[nodiscard]] static float BodyH() { return std::min(620.0f, UiSkin::Height() - 16) - 168; }

    std::unique_ptr<ArchiveScreen> Screen;
    std::string Snapshot = "{}";
    std::map<std::string, std::string> Entries;
    std::string Postcards = R"({"postcards":[]})";
    std::string Challenges = R"({"challenges":[]})";
};

}  // namespace tarvik::test

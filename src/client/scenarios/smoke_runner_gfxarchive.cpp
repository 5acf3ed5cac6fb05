// The archive art review: the real archive screen over the title screen on sessions filled with fixtures (a veteran
// and a new player), its tabs and codex views, and a sheet of every insignia and of the postcards. The pictures are
// for people to look at; the only check is that every one of them was written.
#include <memory>
#include <optional>
#include <string>

#include "client/app/archive/archive_screen.h"
#include "client/net/server_config.h"
#include "client/scenarios/gfx_archive.h"
#include "client/scenarios/gfx_archive_canvas.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/online/online_session.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr float Settle = 0.3f;
constexpr float LongSettle = 0.4f;

std::shared_ptr<ArchiveScreen> ShowScreen(GfxArchiveCanvas& canvas, const std::shared_ptr<OnlineSession>& session) {
    auto screen = std::make_shared<ArchiveScreen>(session);
    canvas.View = screen;
    screen->Show();
    return screen;
}

std::shared_ptr<OnlineSession> NewSession() {
    return OnlineSession::Create(ServerConfig::Current(), nullptr);
}

}  // namespace

Routine SmokeRunner::GfxArchiveScenario() {
    const size_t writtenBefore = _report.screenshots.size();
    const int takenBefore = _shotNo;
    auto& canvas = Object().Add<GfxArchiveCanvas>();
    // The canvas lives as long as the runner's object; the routine keeps its own reference to what it shows.
    std::shared_ptr<ArchiveScreen> screen = ShowScreen(canvas, NewSession());
    co_await Wait(LongSettle);
    co_await Shot("archive-loading");

    std::shared_ptr<OnlineSession> veteran = NewSession();
    GfxArchive::GfxFill(*veteran, true);
    screen = ShowScreen(canvas, veteran);
    for (int32_t tab = 0; tab < 5; ++tab) {
        GfxArchive::GfxSet(*screen, "_tab", tab);
        co_await Wait(Settle);
        co_await Shot("archive-" + std::string(GfxArchive::TabNames[tab]));
    }
    const auto& shells = ArchiveCatalog::Shells();
    GfxArchive::GfxSet(*screen, "_tab", int32_t{2});
    GfxArchive::GfxSet(*screen, "_selected",
                       shells.size() > 1 ? std::optional<std::string>(shells[1].Id) : std::optional<std::string>());
    co_await Wait(Settle);
    co_await Shot("archive-codex-detail");
    GfxArchive::GfxSet(*screen, "_codexKind", std::optional<std::string>("disaster"));
    GfxArchive::GfxSet(*screen, "_page", std::optional<std::string>("sky"));
    GfxArchive::GfxSet(*screen, "_selected", std::optional<std::string>());
    co_await Wait(Settle);
    co_await Shot("archive-codex-disaster");
    GfxArchive::GfxSet(*screen, "_tab", int32_t{0});
    GfxArchive::GfxSet(*screen, "_practiceView", true);
    co_await Wait(Settle);
    co_await Shot("archive-career-practice");

    std::shared_ptr<OnlineSession> newcomer = NewSession();
    GfxArchive::GfxFill(*newcomer, false);
    screen = ShowScreen(canvas, newcomer);
    for (int32_t tab : {0, 2, 3}) {
        GfxArchive::GfxSet(*screen, "_tab", tab);
        co_await Wait(Settle);
        co_await Shot("archive-new-player-" + std::string(GfxArchive::TabNames[tab]));
    }

    canvas.View.reset();
    canvas.Sheet = GfxArchive::GfxSheet();
    co_await Wait(LongSettle);
    co_await Shot("archive-art-sheet");
    const auto written = static_cast<int>(_report.screenshots.size() - writtenBefore);
    const int taken = _shotNo - takenBefore;
    Check(taken > 0 && written == taken,
          "archive review shots captured: " + std::to_string(written) + " of " + std::to_string(taken) + " written");
}

}  // namespace tarvik

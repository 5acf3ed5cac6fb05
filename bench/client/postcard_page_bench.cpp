// Opening the album's first page: nine thumbnails and the selected card's detail, painted and framed from nothing
// in the cache, as the first frame of the postcards tab pays for them. Budget: 50 ms.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "client/app/archive/archive_screen.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/net/server_config.h"
#include "client/scenarios/gfx_archive.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/event.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

constexpr int PageCards = 9;

std::vector<ArchivePostcardView> Album() {
    static const char* const weathers[] = {"off", "calm", "random", "chaos"};
    static const char* const rarities[] = {"common", "notable", "rare", "epic"};
    static const char* const disasters[] = {"", "wildfire", "flood", "lightning", "tornado", "fog"};
    std::vector<ArchivePostcardView> cards;
    for (int i = 0; i < PageCards; ++i) {
        ArchivePostcardView v;
        v.Id = "pc" + std::to_string(i + 1);
        v.MapSlug = "map" + std::to_string(i % 3);
        v.WeatherCode = weathers[i % 4];
        v.Rarity = rarities[(i / 2) % 4];
        v.DisasterCode = std::string(disasters[i % 6]);
        v.StampCode = "finish";
        v.Placement = i % 4 + 1;
        v.ArgsKills = i % 3;
        cards.push_back(std::move(v));
    }
    return cards;
}

void PostcardPage(benchmark::State& state) {
    const std::vector<ArchivePostcardView> cards = Album();
    for (auto _ : state) {
        state.PauseTiming();
        PostcardArt::ResetForTests();
        state.ResumeTiming();
        for (const ArchivePostcardView& card : cards) {
            benchmark::DoNotOptimize(PostcardArt::Thumbnail(card, "theme_dusk").get());
        }
        benchmark::DoNotOptimize(PostcardArt::Detail(cards.front(), "theme_dusk").get());
    }
    PostcardArt::ResetForTests();
}

BENCHMARK(PostcardPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

/// The same page opened through the archive screen's postcards tab: one whole GUI frame of the screen (every pass and
/// the repaint) with nothing in the postcard cache, at 1280 x 720.
void PostcardPageTab(benchmark::State& state) {
    std::shared_ptr<OnlineSession> session = OnlineSession::Create(ServerConfig::Current(), nullptr);
    GfxArchive::GfxFill(*session, true);
    ArchiveScreen screen(session);
    screen.SetVisible(true);
    screen.SetTab(3);
    Subscription callback = Gui::AddCallback(0, [&screen] {
        UiSkin::Begin();
        screen.Draw();
        UiSkin::End();
    });
    // The skin, fonts and glyphs are made once, as they are long before the album opens.
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    for (auto _ : state) {
        state.PauseTiming();
        PostcardArt::ResetForTests();
        state.ResumeTiming();
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    }
    PostcardArt::ResetForTests();
}

BENCHMARK(PostcardPageTab)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace tarvik

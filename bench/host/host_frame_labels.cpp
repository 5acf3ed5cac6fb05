// The GUI's share of a host frame: 300 labels laid out, batched and put in the draw list, with no window, so
// that only our own code is timed (the GL driver's upload and draw are not).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/app/event.h"
#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"

namespace tarvik {
namespace {

void HostFrameLabels(benchmark::State& state) {
    GuiRunner::Reset();
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        switch (i % 4) {
            case 0:
                texts.push_back("Player " + std::to_string(i));
                break;
            case 1:
                texts.push_back("<b>HP</b> <color=#ff4040>" + std::to_string(i * 7) + "</color>");
                break;
            case 2:
                texts.push_back("점수 " + std::to_string(i * 13));
                break;
            default:
                texts.push_back("Wind 3.5 m/s ▲");
                break;
        }
    }
    GuiStyle small = GuiSkin::Default().Label;
    small.FontSize = 14;
    Subscription callback = Gui::AddCallback(0, [&] {
        for (int i = 0; i < 300; ++i) {
            const int column = i % 6;
            const int row = i / 6;
            const float x = static_cast<float>(column * 210);
            const float y = static_cast<float>(row * 14);
            Gui::Label({x, y, 200, 20}, texts[static_cast<size_t>(i)], i % 3 == 0 ? small : Gui::Skin().Label);
        }
    });
    for (auto _ : state) {
        GuiRunner::RunFrame({}, {100, 100}, {1280, 720});
        benchmark::DoNotOptimize(GuiRunner::DrawList().QuadCount());
    }
    state.counters["quads"] = static_cast<double>(GuiRunner::DrawList().QuadCount());
    state.counters["draws"] = static_cast<double>(GuiRunner::DrawList().Commands().size());
    callback.Reset();
    GuiRunner::Reset();
}
BENCHMARK(HostFrameLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik

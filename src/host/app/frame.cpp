/*
 * Drives one frame from input to presentation, calling the engine's subsystems in a fixed order
 * with registered hooks in between. FrameHooks::Add files hooks by stage and order in one static
 * state, and Frame::Step raises them through RunStage.
 */
#include "host/app/frame.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "host/app/log.h"
#include "host/app/time.h"
#include "host/async/main_thread.h"
#include "host/async/routine.h"
#include "host/async/timers.h"
#include "host/input/input_feed.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

// Must equal the number of FrameStage values, which index the array below.
constexpr int StageCount = 4;

struct FrameState {
    // The order within a stage: one event per distinct order value, kept sorted.
    std::array<std::vector<std::pair<int, std::unique_ptr<Event<>>>>, StageCount> Ordered;
    bool InProgress = false;
};

FrameState& State() {
    static FrameState state;
    return state;
}

void RunStage(FrameStage stage) {
    for (auto& [order, hooks] : State().Ordered[static_cast<int>(stage)]) {
        hooks->Raise();
    }
}

}  // namespace

namespace FrameHooks {

Subscription Add(FrameStage stage, std::function<void()> hook, int order) {
    auto& list = State().Ordered[static_cast<int>(stage)];
    // Finds the first entry not below the order: with -1000 and 1000 present, 0 goes between them,
    // while a second 0 joins the existing event. An entry stays after its last hook leaves and is
    // reused.
    auto at = std::lower_bound(list.begin(), list.end(), order,
                               [](const auto& entry, int value) { return entry.first < value; });
    if (at == list.end() || at->first != order) {
        at = list.insert(at, {order, std::make_unique<Event<>>()});
    }
    // What escapes a hook is logged; the frame goes on.
    return at->second->Subscribe([hook = std::move(hook)] { Log::Guarded(hook); });
}

}  // namespace FrameHooks

namespace Frame {

void Step() {
    FrameState& state = State();
    state.InProgress = true;
    Time::BeginFrame();

    RunStage(FrameStage::Input);
    // Follows the Input hooks, so that what they have just read is published before any game code
    // runs.
    InputFeed::Publish();

    // Finished work is delivered before the scene runs, so this frame's updates already see its
    // results.
    Log::DeliverPending();
    Timers::RunDue();
    MainThread::RunPending();

    Scene::RunStarts();
    Scene::RunUpdates();
    Routines::RunFrameStage();
    Scene::RunLateUpdates();

    RunStage(FrameStage::Render);
    RunStage(FrameStage::Gui);
    Routines::RunEndOfFrameStage();
    Scene::RemoveDestroyed();
    RunStage(FrameStage::Present);
    state.InProgress = false;
}

bool InProgress() {
    return State().InProgress;
}

}  // namespace Frame
}  // namespace tarvik

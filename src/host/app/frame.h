#pragma once

#include <functional>

#include "host/app/event.h"

namespace tarvik {

/// A frame runs, in this order:
///  1. `Input`: the window's events are read into the input state;
///  2. finished asynchronous work: posted continuations, task timers, worker results;
///  3. `Start` of behaviours added since the last frame;
///  4. `Update` of every active behaviour, by execution order;
///  5. routines waiting for a frame or for time;
///  6. `LateUpdate`, by execution order;
///  7. `Render`: the main camera draws the scene;
///  8. `Gui`: one GUI pass per input event, then exactly one repaint pass;
///  9. routines waiting for the end of the frame (a screen capture here sees the GUI);
/// 10. deferred destruction of objects and behaviours;
/// 11. `Present`: the picture goes to the screen; then the loop sleeps to hold the frame rate.
/// Modules plug into the stages that are named here.
enum class FrameStage : unsigned char { Input, Render, Gui, Present };

/// Hooks that other modules register with the frame. Within a stage, lower `order` runs first,
/// equal orders in the order of registration. Main thread only.
namespace FrameHooks {

[[nodiscard]] Subscription Add(FrameStage stage, std::function<void()> hook, int order = 0);

}  // namespace FrameHooks

/// Runs one frame through every stage above. The application's loop calls it; tests call it
/// directly to step a scene with no window.
namespace Frame {

void Step();
/// True while Step runs.
[[nodiscard]] bool InProgress();

}  // namespace Frame
}  // namespace tarvik

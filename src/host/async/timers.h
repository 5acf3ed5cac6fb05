#pragma once

#include <cstdint>
#include <functional>

namespace tarvik {

/// Callbacks due at an instant of real time since start-up, run in the frame's stage for asynchronous
/// work. The host's delays and timed cancellations use them. Main thread.
namespace Timers {

/// Returns an id for Cancel; never 0.
std::uint64_t After(double seconds, std::function<void()> callback);
void Cancel(std::uint64_t id);
/// Runs every callback that is due, earliest first.
void RunDue();
[[nodiscard]] int Count();
/// Drops every timer without running it.
void Clear();

}  // namespace Timers
}  // namespace tarvik

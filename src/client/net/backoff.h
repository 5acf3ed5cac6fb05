#pragma once

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// The wait before a retry, shared by every online client.
namespace Backoff {

/// The longest wait, in seconds.
inline constexpr double CapSeconds = 15.0;

/// min(15, 2^attempt + up to 0.5 s of jitter) for attempts counted from 0: 1 to 1.5 s, 2 to 2.5 s, 4 to 4.5 s,
/// 8 to 8.5 s, then exactly 15 s. The jitter comes from one time-seeded generator behind a lock, so any
/// thread may call it.
[[nodiscard]] double DelaySeconds(int attempt);

/// Waits that many real seconds (none for 0, less or not a number); fails with TaskCancelled when `ct` fires.
[[nodiscard]] Task<> Delay(double seconds, CancelToken ct = {});

}  // namespace Backoff
}  // namespace tarvik

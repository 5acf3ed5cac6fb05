/*
 * Computes how long to wait before a retry and does the waiting, with one random generator shared
 * by all callers in the process.
 */
#include "client/net/backoff.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <utility>

namespace tarvik {

namespace {

struct Jitter {
    std::mutex Lock;
    std::mt19937_64 Generator{static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
};

Jitter& SharedJitter() {
    static Jitter jitter;
    return jitter;
}

}  // namespace

namespace Backoff {

double DelaySeconds(int attempt) {
    int exponent = std::clamp(attempt, 0, 8);
    // Attempt 3 gives 8 s; attempt 4 gives 16, cut to 15.
    double base = std::min(CapSeconds, std::ldexp(1.0, exponent));
    double jitter = 0.0;
    {
        Jitter& shared = SharedJitter();
        // Drawing a number changes the generator, so it's done under the lock.
        std::lock_guard guard(shared.Lock);
        jitter = 0.5 * std::uniform_real_distribution<double>(0.0, 1.0)(shared.Generator);
    }
    return std::min(CapSeconds, base + jitter);
}

Task<> Delay(double seconds, CancelToken ct) {
    // NaN needs its own test, as it compares false with 0.
    if (std::isnan(seconds) || seconds <= 0.0) {
        return Tasks::Completed();
    }
    return Tasks::Delay(seconds, std::move(ct));
}

}  // namespace Backoff
}  // namespace tarvik

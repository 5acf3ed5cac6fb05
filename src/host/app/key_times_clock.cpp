#include <algorithm>
#include <cstdint>

#include "host/app/key_times.h"

namespace tarvik::KeyTimes {
namespace {

/// How fast the least offset may grow, seconds a second: far above any two clocks' drift, far below a queue's delay.
constexpr double DriftAllowance = 1e-3;
/// An event that seems to have waited longer than this means the server's clock went back: no event waits that long
/// unseen (a frame's keys cover at most a second).
constexpr double JumpSeconds = 2.0;

}  // namespace

double ServerClock::Map(unsigned serverMillis, double now) {
    if (!_seeded) {
        _seeded = true;
        _server = static_cast<double>(serverMillis) / 1000.0;
        _offset = now - _server;
    } else {
        // The difference read as a signed step unwraps the 32-bit clock.
        const auto step = static_cast<std::int32_t>(static_cast<std::uint32_t>(serverMillis - _lastMillis));
        _server += static_cast<double>(step) / 1000.0;
        const double sample = now - _server;
        const double allowed = _offset + std::max(0.0, now - _lastNow) * DriftAllowance;
        _offset = sample - allowed > JumpSeconds ? sample : std::min(sample, allowed);
    }
    _lastMillis = serverMillis;
    _lastNow = now;
    return _server + _offset;
}

}  // namespace tarvik::KeyTimes

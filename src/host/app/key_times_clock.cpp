#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/app/key_times.h"

namespace tarvik::KeyTimes {
namespace {

/// How fast the least offset may grow, seconds a second: far above any two clocks' drift, far below a queue's delay.
constexpr double DriftAllowance = 1e-3;
/// An event that seems to have waited longer than this means the server's clock went back: no event waits that long
/// unseen (a frame's keys cover at most a second).
constexpr double JumpSeconds = 2.0;
/// How far a stamp may lie behind the monotonic clock and still be taken as read off it, milliseconds: about as long
/// as an event waits unseen. Of the clock's 49 days, a stamp from any other clock lands in so short a stretch by
/// chance almost never.
constexpr std::uint32_t SameClockMillis = 2000;

/// How long ago the event happened by the monotonic clock, seconds, when its stamp reads as taken off that clock.
std::optional<double> SameClockAge(unsigned serverMillis, std::optional<double> monotonic) {
    if (!monotonic || *monotonic < 0.0) {
        return std::nullopt;
    }
    const auto nowMillis = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*monotonic * 1000.0));
    const std::uint32_t behind = nowMillis - static_cast<std::uint32_t>(serverMillis);
    if (behind > SameClockMillis) {
        return std::nullopt;
    }
    return static_cast<double>(behind) / 1000.0;
}

}  // namespace

double ServerClock::Map(unsigned serverMillis, double now, std::optional<double> monotonic) {
    if (!_seeded) {
        _server = static_cast<double>(serverMillis) / 1000.0;
    } else {
        // The difference read as a signed step unwraps the 32-bit clock.
        const auto step = static_cast<std::int32_t>(static_cast<std::uint32_t>(serverMillis - _lastMillis));
        _server += static_cast<double>(step) / 1000.0;
    }
    const double sample = now - _server;
    if (const std::optional<double> age = SameClockAge(serverMillis, monotonic)) {
        _offset = sample - *age;
    } else if (!_seeded) {
        _offset = sample;
    } else {
        const double allowed = _offset + std::max(0.0, now - _lastNow) * DriftAllowance;
        _offset = sample - allowed > JumpSeconds ? sample : std::min(sample, allowed);
    }
    _seeded = true;
    _lastMillis = serverMillis;
    _lastNow = now;
    return _server + _offset;
}

}  // namespace tarvik::KeyTimes

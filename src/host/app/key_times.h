#pragma once

#include <optional>

#include "host/input/key.h"

namespace tarvik {

/// When the platform says a key went down or up, for the window's event pump: the X server's time on X11 (read from
/// SDL's window-manager events), the page's own event times on the web. Elsewhere, and for keys that a program made up,
/// there is none and the change counts as made when the frame that reads it begins. Main thread.
namespace KeyTimes {

/// Starts taking key times from the platform; called once a window is open.
void Listen();
/// Reads a window-manager event (SDL's message, as SDL hands it over) for the time of the key change that follows it.
void NoteSystemMessage(const void* message);
/// When the key change just polled happened, seconds on the input clock (`InputFeed::Now`); none when the platform did
/// not say. Any other event polled in between drops a time noted for it.
[[nodiscard]] std::optional<double> Take(Key key, bool down);
/// An event other than a key change was polled.
void Forget();

/// Forgets the times noted so far and how the server's clock lies against ours (for tests).
void Reset();

/// The X server's millisecond clock mapped onto the input clock. A server on this machine stamps its events with the
/// system's monotonic clock: where an event's stamp lies a little behind that clock's reading, it is placed exactly,
/// the first event too, however late a slow frame reads it. Otherwise each event's server time plus the least offset
/// between the two clocks seen so far, so that an event is never placed after it was read; the offset may creep up
/// by a millisecond a second (the two clocks drift apart) and starts again where the server's clock went back. Kept
/// apart from X11 so that tests can drive it.
class ServerClock {
public:
    /// The input-clock time of an event stamped `serverMillis` (which wraps at 2^32) and read at `now`; `monotonic`
    /// is the system's monotonic clock at that reading, seconds, where it is known.
    [[nodiscard]] double Map(unsigned serverMillis, double now, std::optional<double> monotonic = std::nullopt);

private:
    bool _seeded = false;
    unsigned _lastMillis = 0;
    double _server = 0.0;
    double _offset = 0.0;
    double _lastNow = 0.0;
};

}  // namespace KeyTimes
}  // namespace tarvik

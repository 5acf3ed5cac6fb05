#include "host/app/key_times.h"

#include <chrono>
#include <cstdint>

#include "host/input/input_feed.h"

// After the game's own headers: X11 defines None, Status and Bool.
#include <SDL.h>
#include <SDL_syswm.h>

namespace tarvik::KeyTimes {
namespace {

/// The server's time of the X key event just read, and whether it was a press.
struct Noted {
    unsigned Millis = 0;
    bool Down = false;
};

struct KeyTimesState {
    std::optional<Noted> Pending;
    ServerClock Server;
};

KeyTimesState& State() {
    static KeyTimesState state;
    return state;
}

/// The system's monotonic clock, seconds: the one that a local X server stamps its events with.
double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Listen() {
    // SDL passes each X event on as a window-manager event just before the key events it makes of it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteSystemMessage(const void* message) {
    KeyTimesState& state = State();
    state.Pending.reset();
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto* wm = static_cast<const SDL_SysWMmsg*>(message);
    if (wm == nullptr || wm->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& event = wm->msg.x11.event;
    // An event that a program sent carries whatever time it chose, mostly none (CurrentTime, 0).
    if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.send_event == 0 && event.xkey.time != 0) {
        state.Pending = Noted{static_cast<unsigned>(event.xkey.time), event.type == KeyPress};
    }
#else
    (void)message;
#endif
}

std::optional<double> Take(Key /*key*/, bool down) {
    KeyTimesState& state = State();
    const std::optional<Noted> noted = state.Pending;
    state.Pending.reset();
    if (!noted || noted->Down != down) {
        return std::nullopt;
    }
    return state.Server.Map(noted->Millis, InputFeed::Now(), MonotonicSeconds());
}

void Forget() {
    State().Pending.reset();
}

void Reset() {
    State() = KeyTimesState();
}

}  // namespace tarvik::KeyTimes

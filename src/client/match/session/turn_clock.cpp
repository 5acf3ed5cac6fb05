/*
 * Counts down one turn's seconds: Tick refills the clock when the turn or seat differs from the
 * last call, then subtracts the step, and _expired limits the true answer to one tick.
 */
#include "client/match/session/turn_clock.h"

#include <algorithm>

namespace tarvik {

TurnClock::TurnClock(int limitSeconds)
    : _limitSeconds(std::max(0, limitSeconds)), _secondsLeft(static_cast<float>(_limitSeconds)) {}

void TurnClock::Reset() {
    _expired = false;
    _turnNo = -1;
    _seat = -1;
    _secondsLeft = static_cast<float>(_limitSeconds);
}

bool TurnClock::Tick(int turnNo, int seat, bool counting, float deltaSeconds) {
    if (_limitSeconds <= 0) {
        return false;
    }
    if (turnNo != _turnNo || seat != _seat) {
        _turnNo = turnNo;
        _seat = seat;
        _expired = false;
        _secondsLeft = static_cast<float>(_limitSeconds);
    }
    if (!counting || _expired) {
        return false;
    }
    _secondsLeft -= std::max(deltaSeconds, 0.0f);
    if (_secondsLeft > 0.0f) {
        return false;
    }
    // With 0.5 s left, a step of 0.75 gives -0.25, shown as 0.
    _secondsLeft = 0.0f;
    _expired = true;
    return true;
}

}  // namespace tarvik

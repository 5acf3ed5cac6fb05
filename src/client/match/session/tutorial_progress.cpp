/*
 * Moves the tutorial forward by comparing observations with a baseline. Observe advances when Done
 * finds the current task fulfilled, Next advances regardless, and both go through Advance, which
 * stores the new baseline.
 */
#include "client/match/session/tutorial_progress.h"

#include <utility>

namespace tarvik {

TutorialProgress::TutorialProgress(TutorialObservation initial) : _baseline(std::move(initial)) {}

void TutorialProgress::Observe(const TutorialObservation& current) {
    // One call advances at most one step, even if the observation would also satisfy the next.
    if (_step != TutorialStep::Complete && Done(current)) {
        Advance(current);
    }
}

void TutorialProgress::Next(const TutorialObservation& current) {
    if (_step != TutorialStep::Complete) {
        Advance(current);
    }
}

bool TutorialProgress::Done(const TutorialObservation& current) const {
    switch (_step) {
        case TutorialStep::EnterMove:
            return current.InMove;
        case TutorialStep::Move:
            return current.HasMoved;
        case TutorialStep::Aim:
            // A change in either direction counts: from a baseline of 100, both 95 and 105 finish
            // the step.
            return current.Yaw != _baseline.Yaw;
        case TutorialStep::Angle:
            return current.Pitch != _baseline.Pitch;
        case TutorialStep::Power:
            return current.Power != _baseline.Power;
        case TutorialStep::Weapon:
            return current.Weapon != _baseline.Weapon;
        case TutorialStep::Fire:
            return current.Fired;
        case TutorialStep::Complete:
            return false;
    }
    return false;
}

void TutorialProgress::Advance(const TutorialObservation& current) {
    _baseline = current;
    // Relies on consecutive enum values and on the callers' check for Complete, as 7 + 1 names no
    // step.
    _step = static_cast<TutorialStep>(static_cast<std::int32_t>(_step) + 1);
}

}  // namespace tarvik

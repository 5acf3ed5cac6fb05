#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// The steps of the tutorial, in the order they are taught.
enum class TutorialStep : std::int32_t {
    EnterMove = 0,
    Move = 1,
    Aim = 2,
    Angle = 3,
    Power = 4,
    Weapon = 5,
    Fire = 6,
    Complete = 7,
};

/// What the player has done, read by the tutorial overlay each frame. The aim values are seat 0's.
struct TutorialObservation {
    /// The controller is in move mode.
    bool InMove = false;
    /// Seat 0 is acting and has moved this turn.
    bool HasMoved = false;
    /// The player fired since the fire step began.
    bool Fired = false;
    /// Tenths of a degree.
    int Yaw = 0;
    /// Tenths of a degree.
    int Pitch = 0;
    int Power = 0;
    /// Weapon id.
    std::string Weapon;
};

/// The tutorial's step machine: it goes through the steps in order, never back. Each aiming step asks for a change
/// made after the previous step was done, so the observation at every advance becomes the new baseline.
class TutorialProgress {
public:
    explicit TutorialProgress(TutorialObservation initial);

    /// Advances one step when the current step's task is done; nothing at Complete.
    void Observe(const TutorialObservation& current);
    /// Skips the current step; nothing at Complete.
    void Next(const TutorialObservation& current);

    [[nodiscard]] TutorialStep Step() const { return _step; }

private:
    [[nodiscard]] bool Done(const TutorialObservation& current) const;
    void Advance(const TutorialObservation& current);

    TutorialObservation _baseline;
    TutorialStep _step = TutorialStep::EnterMove;
};

}  // namespace tarvik

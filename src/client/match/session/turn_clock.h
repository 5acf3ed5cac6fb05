#pragma once

namespace tarvik {

/// The local turn timer. A turn is known by its (turn number, seat) pair: each new pair starts full, and the clock
/// runs out at most once per turn. A limit of 0 switches it off.
class TurnClock {
public:
    /// A negative limit is taken as 0 (off).
    explicit TurnClock(int limitSeconds);

    /// Forgets the turn and refills the clock.
    void Reset();
    /// Counts down deltaSeconds (a negative step counts nothing) while counting is true; true exactly in the tick
    /// in which the turn's time runs out.
    bool Tick(int turnNo, int seat, bool counting, float deltaSeconds);

    [[nodiscard]] int LimitSeconds() const { return _limitSeconds; }
    [[nodiscard]] float SecondsLeft() const { return _secondsLeft; }
    [[nodiscard]] bool Enabled() const { return _limitSeconds > 0; }

private:
    int _turnNo = -1;
    int _seat = -1;
    bool _expired = false;
    int _limitSeconds = 0;
    float _secondsLeft = 0.0f;
};

}  // namespace tarvik

#pragma once

namespace tarvik {

/// The shot that the finale kill cam chases, as the action player asks for it while shells fly. The battle feel,
/// on the world's object, answers; with no answer there, no shot is chased. Main thread.
class FinaleFocus {
public:
    virtual ~FinaleFocus() = default;
    /// While the finale kill cam runs, the projectile of the last lethal shot; else -1.
    [[nodiscard]] virtual int FinaleProjectileId() const = 0;
    /// While the finale kill cam runs, the seat of the last lethal hit; else -1.
    [[nodiscard]] virtual int FinaleTargetSeat() const = 0;

protected:
    FinaleFocus() = default;
    FinaleFocus(const FinaleFocus&) = default;
    FinaleFocus& operator=(const FinaleFocus&) = default;
};

}  // namespace tarvik

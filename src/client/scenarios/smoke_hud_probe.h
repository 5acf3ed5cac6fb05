#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "host/async/routine.h"

namespace tarvik {

class BattleController;
class BattleState;
class FireCommand;
class ResolveResult;
struct SmokeReport;

/// Measures during the duel that the HUD keeps showing the state from before an action while the action is
/// replayed, that pausing freezes the replay, and that skipping lands on the authoritative state. Findings go into
/// the report's flight, impact, HUD, pause and skip fields. Mismatches are data, never errors. Main thread only.
class SmokeHudProbe {
public:
    /// Both must outlive the probe.
    SmokeHudProbe(SmokeReport& report, BattleController& controller);

    /// The tick of the first event after tick 0 that is not "Fired"; else the first trajectory's end tick; else 1.
    [[nodiscard]] static int ImpactTick(const ResolveResult& result);
    /// The seat of the first "TankDamaged" event; else the first living tank of `before` other than the shooter;
    /// else the shooter.
    [[nodiscard]] static int TargetSeat(const ResolveResult& result, int shooter, const BattleState& before);
    /// Some "TankDamaged" event names the seat.
    [[nodiscard]] static bool Damages(const ResolveResult& result, int seat);
    /// The first difference between the shown state and the state before the action, in a fixed order; none when
    /// they agree.
    [[nodiscard]] static std::optional<std::string> PreImpactMismatch(const BattleState& shown,
                                                                      const BattleState& before);

    /// Waits (from the first frame, at most 8 s) until the replay has reached half the impact tick or has ended.
    /// A routine of `owner`; the result is copied into it.
    Routine WaitMidFlight(ResolveResult result);
    /// Counts one comparison; a mismatch goes to hudFailures with the label and gives false.
    bool CheckPreImpact(const BattleState& before, const std::string& label);
    /// Called mid-flight: the flight record.
    void RecordFlight(const ResolveResult& result, const FireCommand& fire, const BattleState& before);
    /// The world point lies in front of the rig's camera and strictly inside the viewport.
    [[nodiscard]] bool OnScreen(const glm::vec3& point) const;
    /// Called after the shell has landed: the impact record; nothing without a flight target.
    void RecordImpact(const BattleState& before);
    /// Pauses, waits 0.7 s of real time, tells whether the replay or the HUD moved, unpauses.
    Routine PauseCheck(std::shared_ptr<const BattleState> before);
    /// Skips the replay and tells whether the HUD landed on the authoritative state.
    void SkipCheck();
    /// After a replay has ended, the HUD must show the authoritative state.
    void CheckAfterReplay(const std::string& label);

private:
    SmokeReport& _report;
    BattleController& _c;
};

}  // namespace tarvik

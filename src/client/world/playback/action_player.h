#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "core/contracts/effect_event.h"
#include "host/async/routine.h"

namespace tarvik {

class BattleWorld;
class EventApplier;
class EnvPlaybackDirector;
class TankMotions;
class ResolveResult;
class GameCommand;
class FireCommand;
struct ProjectileTrace;

/// Plays one accepted action back on the battle scene: cuts its ordered effects into segments by stage, plays the
/// command's own segment as hops, a flight on the tick clock or all at once, paces the later segments, waits for
/// falling tanks and moving cells to rest, holds, and snaps every view to the state after the action. Each event goes
/// through the event applier, which shows and presents it. Owned by the battle world; its routines run on the world's
/// behaviour, so destroying the world ends them. Main thread only.
class ActionPlayer {
public:
    /// Longest wait, in game seconds, for tanks and cells to come to rest.
    static constexpr float MaxSettleSeconds = 4.0f;
    /// A flight longer than this at normal speed is sped up to last this long.
    static constexpr float MaxFlightSeconds = 5.0f;
    /// Hold after the last segment.
    static constexpr float HoldSeconds = 0.6f;
    /// Pause between tick groups of a stepped segment.
    static constexpr float StepSeconds = 0.15f;
    /// Final hold of a shot that ends the battle, at least.
    static constexpr float EndingShotHoldSeconds = 1.35f;
    /// The barrel's turn to the shot's aim before the shell leaves.
    static constexpr float AimSeconds = 0.2f;
    /// One hop of a moving tank from cell to cell.
    static constexpr float HopSeconds = 0.3f;

    explicit ActionPlayer(BattleWorld& world);
    ~ActionPlayer();
    ActionPlayer(const ActionPlayer&) = delete;
    ActionPlayer& operator=(const ActionPlayer&) = delete;

    /// Completes a current playback first (its snap and callback run), then starts this one in the same frame.
    /// The command may be none; onFinished runs once, when the playback completes or is skipped.
    void Play(std::shared_ptr<const ResolveResult> result, std::shared_ptr<const GameCommand> command,
              std::function<void()> onFinished);
    /// Completes the current playback at once; nothing when idle.
    void Skip();
    /// Stops the playback without completing it: no snap, no callback.
    void Cancel();

    [[nodiscard]] bool IsPlaying() const { return _current != nullptr; }
    /// The flight clock in simulation ticks; -1 when no flight runs.
    [[nodiscard]] float FlightTick() const { return _flightTick; }

    [[nodiscard]] EventApplier& Applier() { return *_applier; }
    [[nodiscard]] EnvPlaybackDirector& EnvDirector() { return *_env; }

    /// Cuts the effects into maximal runs of one stage kind (world or not), reusing the segment lists.
    void Split(const std::deque<EffectEvent>& effects);
    [[nodiscard]] int SegmentCount() const { return _segmentCount; }
    [[nodiscard]] std::span<const EffectEvent* const> Segment(int index) const { return _segments[index]; }
    [[nodiscard]] bool SegmentIsWorld(int index) const { return _segmentIsWorld[index]; }

    /// Seconds a shot holds after its own segment: 2 for a tidal wave, 1 for a quake or a tornado, else 0.
    [[nodiscard]] static float DisasterImpactHold(std::span<const EffectEvent* const> events);

    /// Moves, launches and hides the shell views for the flight tick; returns the point the camera follows, if any.
    std::optional<glm::vec3> UpdateShells(const std::vector<ProjectileTrace>& traces, std::vector<int>& cursors,
                                          std::vector<bool>& ended, float tick, int finaleProjectile, int finaleSeat,
                                          bool& projectileView);
    /// Ends the playback now: held events are presented, every view is snapped to the state after the action, and
    /// the callback runs.
    void Complete();

private:
    using EventList = std::span<const EffectEvent* const>;

    // Each routine holds the result it plays, since a new Play or a Skip may drop the player's own reference.
    Routine Run(std::shared_ptr<const ResolveResult> r, std::shared_ptr<const GameCommand> command);
    Routine MoveSteps(std::shared_ptr<const ResolveResult> r, EventList events);
    Routine Flight(std::shared_ptr<const ResolveResult> r, std::shared_ptr<const GameCommand> command,
                   EventList events);
    Routine TimedSteps(std::shared_ptr<const ResolveResult> r, EventList events);
    Routine Settle();

    BattleWorld* _w;
    std::unique_ptr<EventApplier> _applier;
    std::unique_ptr<TankMotions> _motions;
    std::unique_ptr<EnvPlaybackDirector> _env;
    // Pointers into the current result's event deque, which never moves its elements: the applier matches events
    // by identity.
    std::vector<std::vector<const EffectEvent*>> _segments;
    std::vector<bool> _segmentIsWorld;
    int _segmentCount = 0;
    std::shared_ptr<const ResolveResult> _current;
    std::function<void()> _onFinished;
    float _flightTick = -1.0f;
};

}  // namespace tarvik

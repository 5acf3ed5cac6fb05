/*
 * Estimates how long an action stays on screen by adding up the pauses that the client's own
 * playback classes define. The ordered effects are cut into runs of world and non-world events. A
 * leading non-world run is timed by the command type, and later runs by the environment rules or
 * by their tick steps. The kill cam and the final hold are added to that sum. Nothing is kept
 * between calls.
 */
#include "server/replay_pacing.h"

#include <algorithm>
#include <deque>
#include <span>
#include <vector>

#include "client/services/feel/feel_director.h"
#include "client/services/feel/impact_grader.h"
#include "client/world/playback/action_player.h"
#include "client/world/playback/env_playback_director.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/env/world_phase/env_playback.h"
#include "core/rules/ruleset.h"

namespace tarvik::test {

namespace {

using Segment = std::vector<const EffectEvent*>;

bool IsWorld(const EffectEvent& e) {
    return e.Stage == EffectStages::World;
}

// Maximal runs of events that are all of the world stage or all not, in order.
std::vector<Segment> Segments(const std::deque<EffectEvent>& effects) {
    // The segments hold pointers into `effects`, so the deque must outlive them. A segment gets
    // its first event as soon as it is made, so front() on one is valid. Two own events, a world
    // event and another own event give segments of 2, 1 and 1.
    std::vector<Segment> segments;
    for (const EffectEvent& e : effects) {
        if (segments.empty() || IsWorld(*segments.back().front()) != IsWorld(e)) {
            segments.emplace_back();
        }
        segments.back().push_back(&e);
    }
    return segments;
}

// Only a Moved event with both cells counts as a hop; other events in the run add nothing.
double MoveSeconds(const Segment& own) {
    double seconds = 0.0;
    for (const EffectEvent* e : own) {
        const bool hop = e->Kind == EffectKinds::Moved && e->Cell.has_value() && e->ToCell.has_value();
        seconds += hop ? ActionPlayer::HopSeconds : 0.0f;
    }
    return seconds;
}

double ShotSeconds(const ResolveResult& result, const Segment& own, double tickSeconds) {
    int32_t lastTick = 0;
    for (const ProjectileTrace& trace : result.Trajectories) {
        lastTick = std::max(lastTick, trace.EndTick);
    }
    // Effects can carry a later tick than the end of the last trajectory, so both are searched.
    // With neither, the tick stays 0 and the flight takes no time.
    for (const EffectEvent* e : own) {
        lastTick = std::max(lastTick, e->Tick);
    }
    const double flight = std::min(lastTick * tickSeconds, static_cast<double>(ActionPlayer::MaxFlightSeconds));
    return ActionPlayer::AimSeconds + flight + ImpactGrader::MaxHitStopPerAction +
           ActionPlayer::DisasterImpactHold(own);
}

// A world segment: the time its kinds of events are given, or the default when they are given none.
double WorldSeconds(const Segment& segment, const EnvironmentRules* rules) {
    // Milliseconds takes a deque of events, while a segment holds pointers, so the events are
    // copied.
    std::deque<EffectEvent> events;
    for (const EffectEvent* e : segment) {
        events.push_back(*e);
    }
    const int32_t milliseconds = EnvPlayback::Milliseconds(&events, rules);
    return milliseconds > 0 ? milliseconds / 1000.0 : static_cast<double>(EnvPlaybackDirector::DefaultSeconds);
}

double SteppedSeconds(const Segment& segment) {
    double seconds = 0.0;
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty segment. Ticks 5,
    // 5, 7, 9 cost two pauses.
    for (std::size_t i = 0; i + 1 < segment.size(); ++i) {
        seconds += segment[i + 1]->Tick != segment[i]->Tick ? ActionPlayer::StepSeconds : 0.0f;
    }
    return seconds;
}

}  // namespace

// `result.Event` must be set, as it is dereferenced at once.
double ReplaySeconds(const ResolveResult& result, const Ruleset& rules) {
    const ActionResolved& action = *result.Event;
    const std::vector<Segment> segments = Segments(action.OrderedEffects);
    const bool leading = !segments.empty() && !IsWorld(*segments.front().front());
    const Segment none;
    const Segment& own = leading ? segments.front() : none;
    const bool fire = action.CommandType == "Fire";
    double seconds = 0.0;
    if (action.CommandType == "Move") {
        seconds += MoveSeconds(own);
    } else if (fire) {
        seconds += ShotSeconds(result, own, rules.TickSeconds);
    }
    const bool kill = std::any_of(action.OrderedEffects.begin(), action.OrderedEffects.end(),
                                  [](const EffectEvent& e) { return e.Kind == EffectKinds::TankEliminated; });
    seconds += kill ? FeelDirector::MaxKillCamExtra : 0.0f;
    // The leading segment was dealt with above, so it is skipped even when the command is neither
    // a move nor a shot and it added no time.
    for (std::size_t i = leading ? 1 : 0; i < segments.size(); ++i) {
        seconds += IsWorld(*segments[i].front()) ? WorldSeconds(segments[i], rules.Environment.get())
                                                 : SteppedSeconds(segments[i]);
    }
    // Only a shot that ends the battle holds longer.
    const bool endingShot = fire && action.PhaseAfter == PhaseNames::Ended;
    return seconds + (endingShot ? ActionPlayer::EndingShotHoldSeconds : ActionPlayer::HoldSeconds);
}

}  // namespace tarvik::test

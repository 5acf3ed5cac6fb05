#pragma once

#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "core/contracts/effect_event.h"
#include "host/async/routine.h"

namespace tarvik {

class BattleWorld;
class EventApplier;
struct EnvironmentRules;

/// Which events turn the camera to their seat's tank during world playback.
namespace EventFocus {

/// True for the fifteen kinds whose camera subject is the event's tank.
[[nodiscard]] bool IsTankSubject(std::string_view kind);

}  // namespace EventFocus

/// Plays a world-stage segment within the time the environment rules give its kinds of events, shared among its
/// tick groups by a weight per kind, so that fire, water and sea level get more time than light events. Turns the
/// camera to the tank each event concerns. Made by the action player. Main thread only.
class EnvPlaybackDirector {
public:
    /// Total time of a segment whose rules give none.
    static constexpr float DefaultSeconds = 0.6f;
    /// No group weighs more than this.
    static constexpr float MaxGroupWeight = 1.5f;
    /// What each lightning strike adds to its group.
    static constexpr float StrikeWeight = 0.5f;
    /// Shorter steps are not waited for.
    static constexpr float MinStepSeconds = 0.001f;

    EnvPlaybackDirector(BattleWorld& world, EventApplier& applier);

    /// The frame routine that plays the segment; the events must outlive it. Rules may be none.
    Routine Play(std::span<const EffectEvent* const> events, const EnvironmentRules* rules);
    /// Turns the camera to the event's tank when the kind has one as subject and its view is on show.
    void Focus(const EffectEvent& e);
    /// Time weight of one event kind; 0.15 for kinds without an entry.
    [[nodiscard]] static float Weight(std::string_view kind);

    /// The groups of the last segment: first event index and capped weight of each.
    [[nodiscard]] std::span<const int> GroupStarts() const { return _groupStart; }
    [[nodiscard]] std::span<const float> GroupWeights() const { return _groupWeight; }
    /// Playing time of a segment in seconds, before sharing.
    [[nodiscard]] float TotalSeconds(std::span<const EffectEvent* const> events, const EnvironmentRules* rules);
    /// Forms the tick groups of a segment and their capped weights; returns their sum.
    float Group(std::span<const EffectEvent* const> events);

private:
    BattleWorld* _w;
    EventApplier* _applier;
    std::vector<int> _groupStart;
    std::vector<float> _groupWeight;
    // The segment in the form the environment's timing takes; reused.
    std::deque<EffectEvent> _timed;
};

}  // namespace tarvik

/*
 * Plays a world-stage segment at a pace set by its contents. TotalSeconds gives the segment its
 * length, Group cuts it where the tick changes and weighs each piece, and Play divides the length
 * by those weights and hands the events one by one to the event applier, turning the camera first.
 * The group lists are members that Play goes on reading between its waits, so a director plays one
 * segment at a time.
 */
#include "client/world/playback/env_playback_director.h"

#include <algorithm>
#include <array>

#include "client/world/camera/camera_rig.h"
#include "client/world/playback/event_applier.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "core/env/world_phase/env_playback.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

struct KindWeight {
    std::string_view Kind;
    float Weight;
};

constexpr float OtherWeight = 0.15f;

// Both lightning kinds weigh 0, less than an unlisted kind: a strike gets its time from
// StrikeWeight in Group, while a chained one adds none.
constexpr std::array<KindWeight, 17> Weights{{
    {.Kind = "TreeFelled", .Weight = 0.6f},
    {.Kind = "WeatherChanged", .Weight = 0.6f},
    {.Kind = "GranularMoved", .Weight = 0.6f},
    {.Kind = "BoulderRolled", .Weight = 0.6f},
    {.Kind = "TankFell", .Weight = 0.6f},
    {.Kind = "TankBlown", .Weight = 0.35f},
    {.Kind = "QuakeStruck", .Weight = 0.5f},
    {.Kind = "LightningStruck", .Weight = 0.0f},
    {.Kind = "LightningChained", .Weight = 0.0f},
    {.Kind = "SeaLevelChanged", .Weight = 0.8f},
    {.Kind = "FireIgnited", .Weight = 0.8f},
    {.Kind = "FireSpread", .Weight = 0.8f},
    {.Kind = "FireExtinguished", .Weight = 0.8f},
    {.Kind = "CellBurnedOut", .Weight = 0.8f},
    {.Kind = "WaterSpilled", .Weight = 0.8f},
    {.Kind = "WaterPoured", .Weight = 0.8f},
    {.Kind = "CellEroded", .Weight = 0.8f},
}};

constexpr std::array<std::string_view, 15> TankSubjects{
    "TankPushed",     "TankSlid",       "TankBlown",      "TankFell",      "TankDamaged",
    "TankEliminated", "TankRelocated",  "TankTeleported", "StatusApplied", "StatusExpired",
    "ShieldRaised",   "ShieldAbsorbed", "ShieldExpired",  "Healed",        "LightningStruck",
};

// An event without a kind reads as an empty name, which matches no table entry. The view points
// into the event's own string.
std::string_view KindOf(const EffectEvent& e) {
    return e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
}

}  // namespace

bool EventFocus::IsTankSubject(std::string_view kind) {
    return std::find(TankSubjects.begin(), TankSubjects.end(), kind) != TankSubjects.end();
}

EnvPlaybackDirector::EnvPlaybackDirector(BattleWorld& world, EventApplier& applier) : _w(&world), _applier(&applier) {}

float EnvPlaybackDirector::Weight(std::string_view kind) {
    for (const KindWeight& entry : Weights) {
        if (entry.Kind == kind) {
            return entry.Weight;
        }
    }
    return OtherWeight;
}

float EnvPlaybackDirector::TotalSeconds(std::span<const EffectEvent* const> events, const EnvironmentRules* rules) {
    _timed.clear();
    for (const EffectEvent* e : events) {
        // The timing call takes a deque of events by value, so the segment is copied in, and
        // cleared again afterwards to keep no stale events.
        _timed.push_back(*e);
    }
    float seconds = static_cast<float>(EnvPlayback::Milliseconds(&_timed, rules)) / 1000.0f;
    _timed.clear();
    return seconds > 0.0f ? seconds : DefaultSeconds;
}

float EnvPlaybackDirector::Group(std::span<const EffectEvent* const> events) {
    _groupStart.clear();
    _groupWeight.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const EffectEvent& e = *events[i];
        // Only neighbours are compared: a tick that comes back after another one opens a new
        // group.
        if (i == 0 || e.Tick != events[i - 1]->Tick) {
            _groupStart.push_back(static_cast<int>(i));
            _groupWeight.push_back(0.0f);
        }
        float& weight = _groupWeight.back();
        std::string_view kind = KindOf(e);
        // The heaviest kind sets the group's weight and each strike adds to it: TreeFelled
        // followed by two strikes gives 0.6, 1.1, then 1.6, which the cap below lowers to 1.5.
        weight = std::max(weight, Weight(kind));
        if (kind == "LightningStruck") {
            weight += StrikeWeight;
        }
    }
    float sum = 0.0f;
    for (float& weight : _groupWeight) {
        weight = std::min(weight, MaxGroupWeight);
        sum += weight;
    }
    return sum;
}

Routine EnvPlaybackDirector::Play(std::span<const EffectEvent* const> events, const EnvironmentRules* rules) {
    if (events.empty()) {
        co_return;
    }
    float total = TotalSeconds(events, rules);
    float sum = Group(events);
    // With 3 seconds and groups of 0.5 and 1.0 the scale is 2, so they last 1 and 2 seconds. A sum
    // of 0, as for chained lightning alone, gives no waits at all.
    float scale = sum > 0.0f ? total / sum : 0.0f;
    for (std::size_t g = 0; g < _groupStart.size(); ++g) {
        std::size_t first = static_cast<std::size_t>(_groupStart[g]);
        std::size_t end = g + 1 < _groupStart.size() ? static_cast<std::size_t>(_groupStart[g + 1]) : events.size();
        // Events of a group share its time equally: 2 seconds over four events is 0.5 each.
        float step = _groupWeight[g] * scale / static_cast<float>(std::max<std::size_t>(1, end - first));
        for (std::size_t i = first; i < end; ++i) {
            // The camera turns before the event is applied, while the tank is still where the
            // event finds it; applying may start a motion or hide the tank.
            Focus(*events[i]);
            _applier->Apply(*events[i]);
            if (step > MinStepSeconds) {
                co_await Wait::Seconds(step);
            }
        }
    }
}

void EnvPlaybackDirector::Focus(const EffectEvent& e) {
    if (e.Seat < 0 || !EventFocus::IsTankSubject(KindOf(e))) {
        return;
    }
    TankView* tank = _w->Tank(e.Seat);
    CameraRig* rig = _w->Rig();
    if (tank == nullptr || rig == nullptr || !tank->Object().ActiveInScene()) {
        return;
    }
    rig->SetFocus(tank->Center(), false);
}

}  // namespace tarvik

/*
 * Observes the feel layer frame by frame while the battle runs and turns what was seen into pass
 * or fail checks. FunWatch is the loop: it subscribes the counting handlers, notes which callouts
 * appear, takes screenshots of the wanted ones, and has speech bubbles and shake clocks sampled.
 * Handlers and loop collect into shared members, which FunCalloutChecks and FunWatchChecks read
 * afterwards. The loop also switches screen shake on midway, so that one run can cover both
 * settings.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/feel/callout_feed.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/quip_director.h"
#include "core/battle/resolver/local_battle.h"

namespace tarvik {

namespace {

// Priorities above this, so 3 and up, count as high and are exempt from the quiet time between two
// quips of one seat.
constexpr int HighPriority = 2;
constexpr int ShakeOffGrades = 2;
constexpr double CalloutShotDelay = 0.15;
constexpr int QuipShotAt = 3;

template <class T>
bool Holds(const std::vector<T>& set, T value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

// The same bubble turns up in many samples, so a new one is recognised by its birth time: a slot
// counts only when Born differs from the value remembered for it. Returns true just once, in the
// sample that reaches the third quip.
bool FunQuipBook::Sample(const std::array<FunBubble, 2>& slots) {
    bool third = false;
    int live = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        const FunBubble& b = slots[slot];
        if (!b.Live) {
            continue;
        }
        // Counted before the test for a known bubble, so MaxBubbles includes those still up from
        // earlier samples.
        ++live;
        if (b.Born == Born[slot]) {
            continue;
        }
        Born[slot] = b.Born;
        ++Quips;
        if (b.Priority > HighPriority) {
            ++Priority;
        }
        // A seat outside the table is moved to its nearest end instead of indexing past it; -1
        // would be booked under seat 0.
        const size_t seat = static_cast<size_t>(std::clamp(b.Seat, 0, static_cast<int>(Last.size()) - 1));
        const float gap = b.Born - Last[seat];
        // Measured from birth to birth, not from the end of the last quip. If a seat spoke at 10.0
        // and again at 11.5, the gap of 1.5 s breaks a quiet time of 2.5 s.
        if (b.Priority <= HighPriority && gap < SmokeFun::QuipQuietSeconds) {
            ++Violations;
            Violation = fmt::format("seat {} spoke again after {:.2f} s: {}", seat, gap, b.Text);
        }
        // High priority quips are entered as well, so a normal one that follows too soon after
        // them is a violation.
        Last[seat] = b.Born;
        // Quips grows by one at a time, so equality is met exactly once and only one screenshot is
        // requested.
        if (Quips == QuipShotAt) {
            third = true;
        }
    }
    MaxBubbles = std::max(MaxBubbles, live);
    return third;
}

void SmokeFun::FunQuips(const FeelDirector& director) {
    std::array<FunBubble, 2> slots;
    for (int slot = 0; slot < 2; ++slot) {
        const QuipDirector::Bubble& b = director.Quips.At(slot);
        // The values have to follow the field order of FunBubble.
        slots[static_cast<size_t>(slot)] = {b.Seat, b.Text, b.Priority, b.Born, b.Live};
    }
    if (_quip.Sample(slots)) {
        // Started as a routine of its own, so sampling goes on while the shot is taken.
        _r.StartRoutine(_r.Shot("quips"));
    }
}

void SmokeFun::FunOnGraded(int /*grade*/, glm::vec3 /*position*/) {
    const BattleController* c = _r.Controller();
    if (c == nullptr || c->Rig() == nullptr) {
        return;
    }
    if (SmokeRunner::ShakeClocksReachable(c)) {
        ++_clocks.GradesRead;
    }
    // A fresh start shows as a set duration with a clock that has not advanced: 0 of 0.4 s counts,
    // while 0.1 of 0.4 s is an older shake still running. The handler therefore has to run right
    // at the impact, before the clocks move on.
    const bool shaking = SmokeRunner::RigShakeTime(c) <= 0.0f && SmokeRunner::RigShakeDur(c) > 0.0f;
    const bool punched = SmokeRunner::PunchTime(c) <= 0.0f && SmokeRunner::PunchDur(c) > 0.0f;
    // The impact is booked under the setting in force at this moment. With shake on only the rig's
    // shake is looked for; with shake off a punch counts as unwanted movement too.
    if (FeelSettings::Shake()) {
        ++_onGrades;
        if (shaking) {
            ++_onShakes;
        }
    } else {
        ++_offGrades;
        if (shaking || punched) {
            ++_offMoves;
        }
    }
}

void SmokeFun::FunReadClocks() {
    const BattleController* c = _r.Controller();
    if (!SmokeRunner::ShakeClocksReachable(c)) {
        return;
    }
    const float rigTime = SmokeRunner::RigShakeTime(c);
    const float rigDuration = SmokeRunner::RigShakeDur(c);
    const float punchTime = SmokeRunner::PunchTime(c);
    const float punchDuration = SmokeRunner::PunchDur(c);
    const bool sane = std::isfinite(rigTime) && std::isfinite(rigDuration) && std::isfinite(punchTime) &&
                      std::isfinite(punchDuration) && rigTime >= 0.0f && rigDuration >= 0.0f && punchTime >= 0.0f &&
                      punchDuration >= 0.0f;
    // Only the first bad reading is kept, so the report shows the values with which the trouble
    // began.
    if (!sane && !_clocks.Fault) {
        _clocks.Fault =
            fmt::format("rig {:.3f}/{:.3f} s, punch {:.3f}/{:.3f} s", rigTime, rigDuration, punchTime, punchDuration);
    }
    // A clock is read for real when a started shake or punch is seen to run on.
    _clocks.RigRan = _clocks.RigRan || (rigDuration > 0.0f && rigTime > 0.0f);
    // Once true it stays true, so a single sample in the middle of a punch is enough.
    _clocks.PunchRan = _clocks.PunchRan || (punchDuration > 0.0f && punchTime > 0.0f);
}

void SmokeFun::FunOnCallout(CalloutKind /*kind*/, int /*seat*/, int /*step*/) {
    ++_funSignals;
}

void SmokeFun::FunOnCard(int /*index*/, bool /*mvp*/) {
    ++_funCards;
}

void SmokeFun::FunOnKillCam(bool on) {
    // The end of a kill cam is not counted.
    if (on) {
        ++_funKillCams;
    }
}

void SmokeFun::FunOnFall(int /*seat*/, int /*layers*/, bool /*chute*/) {
    ++_funFalls;
}

Routine SmokeFun::FunWatch() {
    _funWatching = true;
    // Far in the past, so a seat's first quip cannot break the quiet time: born at 3, it has a gap
    // of 103.
    _quip.Last.fill(-100.0f);
    // Unsubscribed when the routine ends or is stopped.
    const Subscription graded =
        FeelSignals::ImpactGraded().Subscribe([this](int grade, glm::vec3 at) { FunOnGraded(grade, at); });
    const Subscription callout = FeelSignals::Callout().Subscribe(
        [this](CalloutKind kind, int seat, int step) { FunOnCallout(kind, seat, step); });
    const Subscription card =
        FeelSignals::AwardCardShown().Subscribe([this](int index, bool mvp) { FunOnCard(index, mvp); });
    const Subscription killCam = FeelSignals::KillCam().Subscribe([this](bool on) { FunOnKillCam(on); });
    const Subscription fall =
        FeelSignals::TankFall().Subscribe([this](int seat, int layers, bool chute) { FunOnFall(seat, layers, chute); });
    while (_funWatching) {
        if (FeelDirector* d = FeelDirector::Current()) {
            const CalloutFeed::Entry* cur = d->Callouts.Current();
            std::optional<CalloutKind> seen;
            // The same entry stays current over many frames, and its start time tells a new one
            // from one already handled.
            if (cur != nullptr && cur->Start != _funEntryStart) {
                _funEntryStart = cur->Start;
                if (!Holds(_funShown, cur->Kind)) {
                    _funShown.push_back(cur->Kind);
                    seen = cur->Kind;
                }
                // A multi-kill appears on screen as a trick shot. It is booked as DoubleKill too,
                // and seen is overwritten so that the screenshot carries that name.
                if (cur->Kind == CalloutKind::TrickShot && !Holds(_funShown, CalloutKind::DoubleKill) &&
                    PlayingMultiKill()) {
                    _funShown.push_back(CalloutKind::DoubleKill);
                    seen = CalloutKind::DoubleKill;
                }
            }
            if (seen.has_value() &&
                Holds(std::vector<CalloutKind>(SmokeRunner::FunWanted.begin(), SmokeRunner::FunWanted.end()), *seen) &&
                !Holds(_funShot, *seen)) {
                const CalloutKind kind = *seen;
                // Entered before the waits, so the kind is not shot twice. While the loop is
                // suspended for the shot it samples nothing, but the signal handlers go on
                // counting.
                _funShot.push_back(kind);
                co_await Wait::RealSeconds(CalloutShotDelay);
                co_await _r.Shot("callout-" + KindName(kind));
            }
            // Fetched again because the director in d may be gone after the waits above.
            if (FeelDirector* now = FeelDirector::Current()) {
                FunQuips(*now);
            }
        }
        FunReadClocks();
        if (TarvikAudio* audio = TarvikAudio::Instance(); audio != nullptr && audio->Built()) {
            _funMaxVoices = std::max(_funMaxVoices, audio->Sfx().ActiveVoices());
        }
        // Becomes true with the third impact graded while shake is off. Later impacts then count
        // towards _onGrades, as long as the setting stays on.
        if (!FeelSettings::Shake() && _offGrades > ShakeOffGrades) {
            FeelSettings::SetShake(true);
        }
        co_await Wait::NextFrame();
    }
}

// Judges the newest history entry, so the answer fits only while that action is the one on screen.
// The hits go into a local list, which leaves the hunt's _funHits alone.
bool SmokeFun::PlayingMultiKill() {
    BattleController* c = _r.Controller();
    if (c == nullptr || c->Session().Battle().History().empty()) {
        return false;
    }
    const ActionResolved* action = c->Session().Battle().History().back().get();
    std::vector<CalloutHit> hits;
    ComboRules::Evaluate(action, c->Session().PreviousState().get(), false, nullptr, hits);
    return std::any_of(hits.begin(), hits.end(),
                       [](const CalloutHit& hit) { return FunWantedKind(hit) == CalloutKind::DoubleKill; });
}

// The verdict rests on what was shown; whether the hunt scripted the kind only adds to the text. A
// double kill passes through the extra entry that FunWatch makes for it.
void SmokeFun::FunCalloutChecks() {
    for (const CalloutKind kind : SmokeRunner::FunWanted) {
        // The double kill is announced by its trick shot.
        const CalloutKind shownAs = kind == CalloutKind::DoubleKill ? CalloutKind::TrickShot : kind;
        _r.Check(Holds(_funShown, kind), "callout shown: " + CalloutTexts::Title(shownAs, 2) + " (" + KindName(kind) +
                                             (shownAs != kind ? " as " + KindName(shownAs) : std::string()) +
                                             (Scripted(kind) ? ", scripted" : ", not scripted") + ")");
    }
    _r.Check(_funSignals > 0, fmt::format("callout signals raised: {} ({})", _funSignals, KindList(_funShown)));
}

void SmokeFun::FunWatchChecks() {
    _r.Check(_quip.Quips > 0, fmt::format("quips shown: {} ({} high priority)", _quip.Quips, _quip.Priority));
    _r.Check(_quip.MaxBubbles < 3, fmt::format("at most {} speech bubbles at once", _quip.MaxBubbles));
    _r.Check(_quip.Violations == 0,
             "quip cooldown 2.5 s per tank kept" + (_quip.Violation ? ": " + *_quip.Violation : std::string()));
    // The rig's shake clock and the punch's clock were reached at graded impacts and seen to run.
    _r.Check(
        _clocks.GradesRead > 0 && _clocks.RigRan && _clocks.PunchRan && !_clocks.Fault,
        fmt::format("shake fields readable: both clocks reached at {} graded impacts, rig shake {}, punch {}{}",
                    _clocks.GradesRead, _clocks.RigRan ? "ran" : "never ran", _clocks.PunchRan ? "ran" : "never ran",
                    _clocks.Fault ? ", unreadable: " + *_clocks.Fault : ""));
    // Both shake checks need at least one impact, so a run without any fails instead of passing by
    // default. With shake on, every graded impact has to shake: 4 out of 5 fails.
    _r.Check(_offGrades > 0 && _offMoves == 0,
             fmt::format("screen shake off: {} graded impacts, {} with shake or punch", _offGrades, _offMoves));
    _r.Check(_onGrades > 0 && _onShakes == _onGrades,
             fmt::format("screen shake on: {}/{} graded impacts shook", _onShakes, _onGrades));
    // At least three cards are needed, counted over the whole run and not per round.
    _r.Check(_funCards > 2, fmt::format("award cards shown: {}", _funCards));
    _r.Check(_funKillCams > 0, fmt::format("kill cam slow motion: {}x, tank falls {}", _funKillCams, _funFalls));
}

}  // namespace tarvik

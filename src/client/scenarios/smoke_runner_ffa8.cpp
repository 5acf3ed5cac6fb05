/*
 * Plays an eight-seat AI match under chaos weather at raised speed, photographing it and measuring
 * its performance on the way. The routine first holds the AI still for a picture of a turn start,
 * then lets the match run while one loop watches the weather and the name tags frame by frame. An
 * idle stretch follows, after which the probe's figures go into the report, and surrenders bring
 * the match to its result. The battle can go away during any wait, so the controller is fetched
 * again after waiting and tested for null before use.
 */
#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_perf_probe.h"
#include "client/scenarios/smoke_runner.h"
#include "client/scenarios/smoke_tag_watch.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"
#include "core/env/state/env_state.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"

namespace tarvik {

namespace {

constexpr std::string_view Ffa8Map = "cloud-fortress-wild-l";
// Wait counts on SmokeNow and not on scaled time, so Wait(1.5f) still lasts 1.5 seconds while the
// battle runs at three times its speed.
constexpr float Ffa8TimeScale = 3.0f;
/// The sampled stretch ends after this many actions.
constexpr size_t Ffa8SampledActions = 55;

}  // namespace

Routine SmokeRunner::Ffa8() {
    std::shared_ptr<MatchConfig> cfg = ConfigFor(Ffa8Map);
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 8;
    cfg->Seats.fill(SeatKind::AiEasy);
    cfg->Weather = WeatherMode::Chaos;
    co_await Begin(cfg);

    BattleController* c = Controller();
    Check(c != nullptr && c->State()->Tanks.size() == 8 && c->Palette.size() == 8, "8 seats with colours");
    Time::SetScale(Ffa8TimeScale);
    co_await Wait(1.5f);

    // With the AI suspended no AI seat starts a new action, so once the running replay ends the
    // picture shows a turn start at rest. The flag has to be cleared again below, or the sampled
    // stretch would see no actions.
    if ((c = Controller()) != nullptr) {
        c->Session().AiSuspended = true;
    }
    while (World() != nullptr && World()->IsPlaying() && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    co_await Wait(1.2f);
    CheckActiveInView("ffa8 turn start");
    co_await Shot("hud8");

    if ((c = Controller()) != nullptr) {
        c->Session().AiSuspended = false;
    }
    SmokePerfProbe& probe = Object().Add<SmokePerfProbe>();
    Ref<SmokePerfProbe> perf(&probe);
    // The two conditions tell the probe which stretch it is in: a replay playing, or an idle
    // battle with the AI suspended and no replay. The second one comes true during IdleWindow,
    // which is why the probe is ended only after that call.
    probe.Begin([this] { return World() != nullptr && World()->IsPlaying(); },
                [this] {
                    BattleController* now = Controller();
                    return now != nullptr && now->Session().AiSuspended &&
                           !(now->World() != nullptr && now->World()->IsPlaying());
                });
    bool weatherShot = false;
    bool activeWeatherShot = false;
    // Eight tanks crowd the screen: in every frame each tank in view keeps its tag, and the tags keep apart and off
    // the AI's note wherever a spot is free.
    SmokeTagWatch tags;
    // Actions already in the history are left out of the count: with 4 entries at this point, the
    // loop is measured against 4 + 55 = 59.
    const size_t start = c != nullptr ? c->Session().Battle().History().size() : 0;

    while (true) {
        c = Controller();
        if (c == nullptr || c->Session().IsOver() || TimeUp() ||
            c->Session().Battle().History().size() > start + Ffa8SampledActions) {
            break;
        }
        const BattleState& state = *c->State();
        // An announcement is photographed once, and only between replays. The pending count is
        // copied before the first wait because the state may have moved on by the time the label
        // is written.
        if (!weatherShot && !(World() != nullptr && World()->IsPlaying()) && state.Env && !state.Env->Pending.empty()) {
            weatherShot = true;
            const size_t announced = state.Env->Pending.size();
            perf->Pause(true);
            // Scale 0 freezes the battle while the picture is taken. The wait below still ends,
            // since it does not follow the scaled clock, and the probe is paused so that the
            // frozen frames stay out of its samples.
            Time::SetScale(0.0f);
            co_await Wait(0.3f);
            co_await Shot("weather");
            Check(true, "weather telegraph shown (" + std::to_string(announced) + " announced)");
            Time::SetScale(Ffa8TimeScale);
            if (perf) {
                perf->Pause(false);
            }
            c = Controller();
            if (c == nullptr) {
                break;
            }
        }
        // This looks at the state the view presents, not the session's newest one, so the picture
        // is taken when the wet sky is on screen.
        const std::shared_ptr<const BattleState> shown = c->Shown();
        if (!activeWeatherShot && shown && WetSky(*shown)) {
            activeWeatherShot = true;
            perf->Pause(true);
            co_await Wait(0.4f);
            co_await Shot("weather-active");
            if (perf) {
                perf->Pause(false);
            }
        }
        // The tags are looked at once drawn; the loop goes on at the frame's routine stage, where its screenshots
        // are taken.
        co_await Wait::EndOfFrame();
        tags.Look(Controller());
        co_await Wait::NextFrame();
    }
    // The frame count must be above zero: without that, a loop that ended before looking at a
    // single frame would pass with 0 untagged of 0.
    Check(tags.Frames() > 0 && tags.Untagged() == 0,
          fmt::format("every tank in view has its tag ({} of {} frames with a tank untagged{}{})", tags.Untagged(),
                      tags.Frames(), tags.FirstUntagged().empty() ? "" : ", first: ", tags.FirstUntagged()));
    // Forced overlaps are only reported. A tag that found no free spot does not fail the check.
    Check(tags.Frames() > 0 && tags.Overlaps() == 0 && tags.OverNote() == 0,
          fmt::format("the tags keep apart and off the AI's note where a spot is free ({} of {} frames with tags "
                      "meeting{}{}, {} on the note{}{}; {} with a tag that found no free spot)",
                      tags.Overlaps(), tags.Frames(), tags.First().empty() ? "" : ", first: ", tags.First(),
                      tags.OverNote(), tags.FirstOnNote().empty() ? "" : ", first: ", tags.FirstOnNote(),
                      tags.ForcedOverlaps()));

    // Gives the probe its idle samples: the AI is suspended and the replay has ended, with the GUI
    // shown first and then hidden. If the match is already over, it returns at once.
    co_await IdleWindow();
    if (perf) {
        // The label carries the seat count, weather and time scale as plain text, so it must be
        // edited together with the setup above.
        perf->End(_report, "ffa8 " + std::string(Ffa8Map) + ", 8 AI, chaos weather, timeScale 3, uncapped, " +
                               std::to_string(Graphics::ScreenWidth()) + "x" +
                               std::to_string(Graphics::ScreenHeight()));
    }
    PerfChecks();
    Time::SetScale(1.0f);

    c = Controller();
    const BattleState* state = c != nullptr ? c->State().get() : nullptr;
    const int phase = state != nullptr && state->Env ? state->Env->PhaseNo : 0;
    Check(phase > 0, "world phase ran (phase " + std::to_string(phase) + ")");
    const std::shared_ptr<const BattleState> shown = c != nullptr ? c->Shown() : nullptr;
    // The strip is compared with the presented state, whose alive count can differ from the
    // session's newest. Once the match is over the strip is not compared at all.
    Check(c != nullptr && (c->Session().IsOver() || (shown && c->Order().Count() == shown->AliveCount())),
          "turn order strip lists alive seats");
    // A picture named "weather" is taken in either case, so the set has one even when no
    // announcement was caught in the loop.
    if (!weatherShot) {
        co_await Shot("weather");
        Check(true, "weather panel shot without telegraph (none announced)");
    }
    // The other living seats give up, which ends a free-for-all. A match already decided skips
    // this and goes straight to the result check.
    if ((c = Controller()) != nullptr && !c->Session().IsOver()) {
        co_await SurrenderAllBut([](int seat) { return seat == 0; });
    }
    c = Controller();
    Check(c != nullptr && c->Session().IsOver() && c->State()->Result && c->State()->Result->Placements.size() == 8,
          "8-player result with placements");
    co_await Shot("result");
}

}  // namespace tarvik

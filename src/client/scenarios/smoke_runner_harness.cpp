/*
 * Gives the scenarios their common steps: building a match configuration, starting it, playing or
 * surrendering seats, waiting and taking pictures. Begin leads from a configuration to a running
 * match and ends in AttachRound, which links the new session to the report. The routines give
 * control back frame by frame, and Controller, World or the app are read again afterwards because
 * a match can end in between. Results gather in _report, to which Check, Shot and the session's
 * accepted commands add. TimeUp is the common limit that the open-ended loops respect.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "client/app/battle/battle_controller.h"
#include "client/app/recording/record_clock.h"
#include "client/app/recording/record_marks.h"
#include "client/app/screens/setup_screen.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_checks.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/scene/battle_world.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

// Wait and TimeUp both count on this clock, so neither is affected by Time::SetScale.
float SmokeRunner::SmokeNow() {
    // Real time, or the recording's own time while a frame recording runs.
    return RecordClock::Now();
}

bool SmokeRunner::TimeUp() const {
    return SmokeNow() > TimeLimitSeconds;
}

// A failed check is only recorded. The scenario runs on, so callers must still guard whatever the
// check was about.
void SmokeRunner::Check(bool ok, std::string label) {
    (ok ? _report.scenarioChecks : _report.scenarioFailures).push_back(std::move(label));
}

// Returns null when the map is not found or does not compile. The failure is then already
// recorded, so callers simply stop.
std::unique_ptr<MatchConfig> SmokeRunner::ConfigFor(std::string_view slug) {
    std::shared_ptr<MapEntry> entry = MapCatalog::Find(slug);
    if (!entry) {
        Check(false, "map " + std::string(slug) + " missing or invalid: not found");
        return nullptr;
    }
    std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(entry.get());
    if (!map) {
        Check(false, "map " + std::string(slug) + " missing or invalid: " + entry->Error.value_or(""));
        return nullptr;
    }
    auto cfg = std::make_unique<MatchConfig>();
    cfg->SetMap(entry->Slug, entry->Name, map);
    // The fixed seed gives each run the same MatchSeed, which Begin also writes into the report.
    // The values set here are defaults, and callers override them before Begin, as Hotseat does
    // with PassDevicePrompt.
    cfg->FixedSeed = MatchSeed;
    cfg->PassDevicePrompt = false;
    cfg->SpawnMode = SpawnMode::MapSpawns;
    return cfg;
}

std::shared_ptr<MatchConfig> SmokeRunner::HumanAgainstEasyAi(std::string_view slug) {
    std::shared_ptr<MatchConfig> cfg = ConfigFor(slug);
    if (cfg != nullptr) {
        cfg->PlayerCount = 2;
        cfg->Seats[0] = SeatKind::Human;
        cfg->Seats[1] = SeatKind::AiEasy;
    }
    return cfg;
}

// Begin calls this for the first round and Hotseat again for the second, because the think time
// and the subscription belong to one session.
void SmokeRunner::AttachRound() {
    GameApp* app = _app.Get();
    _c = app != nullptr ? app->Battle() : nullptr;
    if (_c == nullptr) {
        return;
    }
    BattleSession& session = _c->Session();
    session.AiThinkSeconds = 0.05f;
    // Each accepted command is recorded with its result, whoever submitted it; rejected ones are
    // counted in PlanAndSubmit instead.
    _accepted = session.Accepted.Subscribe([this](const ResolveResult& result, const GameCommand& command) {
        SmokeChecks::Record(_report, result, &command);
    });
    SmokeChecks::CollectMaterialIssues(_report);
}

void SmokeRunner::PlanAndSubmit() {
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    BattleSession& session = c->Session();
    std::unique_ptr<GameCommand> command = session.Battle().PlanAi(AiProfile::Easy(), _aiSeed, -1);
    // The seed advances even when no command was found, so a retry on the next frame does not plan
    // with the same seed.
    ++_aiSeed;
    if (!command) {
        return;
    }
    // The seat is taken from the command before it is submitted, so that the pass below is made
    // for the same seat. The pass keeps a rejected plan from leaving the turn where it was.
    const int seat = command->Seat;
    ResolveResult result = session.Submit(*command);
    if (!result.Accepted) {
        _report.commandsRejected++;
        (void)session.Submit(PassCommand(seat));
    }
}

void SmokeRunner::RecordShot(std::string_view name) {
    RecordMarks::Add("shot", name);
}

void SmokeRunner::RecordAiStretch(bool begin) {
    RecordMarks::Segment("ai", begin, "");
}

std::string SmokeRunner::ShotPath(int number, std::string_view name) const {
    char digits[16];
    // Two digits keep the files in order by name: 7 gives "07-hud8.png". From 100 on the number
    // simply grows to three digits.
    std::snprintf(digits, sizeof digits, "%02d", number);
    std::string file = std::string(digits) + "-" + std::string(name) + ".png";
    return (std::filesystem::path(_dir) / file).string();
}

Routine SmokeRunner::Wait(float seconds) {
    // With zero or negative seconds the loop is never entered, so the routine does not give up
    // even one frame.
    const float end = SmokeNow() + seconds;
    while (SmokeNow() < end) {
        co_await Wait::NextFrame();
    }
}

Routine SmokeRunner::WaitUntil(std::function<bool()> done, float seconds) {
    // This limit is in real time, even during a frame recording, while TimeUp below follows the
    // recording's clock.
    const double deadline = Time::RealSinceStartup() + seconds;
    while (true) {
        // The condition is tested before the deadline, so one that comes true on the last frame
        // still counts. Success and timeout return alike, and callers have to test the condition
        // themselves.
        if (done()) {
            co_return;
        }
        if (Time::RealSinceStartup() >= deadline || TimeUp()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// Can also return because the time is up, with the replay still playing.
Routine SmokeRunner::WaitReplay() {
    while (true) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying() || TimeUp()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

Routine SmokeRunner::Shot(std::string name) {
    // The number is used up even when the picture fails. The archive review relies on this when it
    // compares pictures taken with pictures written.
    const int number = ++_shotNo;
    const std::string path = ShotPath(number, name);
    RecordShot(name);
    Graphics::RequestScreen();
    // The end of the frame: the picture holds the scene and the GUI.
    co_await Wait::EndOfFrame();
    // The error is kept as text because a coroutine may not await inside a catch block, and the
    // next frame must be awaited first.
    std::string failure;
    try {
        std::unique_ptr<Texture> picture = Graphics::CaptureScreen();
        // Screenshots are taken one at a time on the main thread: each is encoded into the memory of the last.
        static std::vector<std::uint8_t> png;
        picture->EncodeToPng(png);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Flushing before the test brings out write errors that would otherwise stay hidden in the
        // stream's buffer.
        out.flush();
        if (!out) {
            failure = "the file could not be written";
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Brings the routine back from the end of the frame to its usual stage before the caller goes
    // on.
    co_await Wait::NextFrame();
    if (!failure.empty()) {
        // A picture that does not exist is not listed as taken.
        Log::Error("[Smoke] screenshot " + path + " failed: " + failure);
        co_return;
    }
    _report.screenshots.push_back(path);
    Log::Info("[Smoke] screenshot " + path);
}

Routine SmokeRunner::Begin(std::shared_ptr<MatchConfig> cfg) {
    // A scenario that begins several matches leaves the last one's map here.
    _report.map = cfg->MapSlug;
    _report.seed = std::to_string(MatchSeed);
    if (GameApp* app = _app.Get(); app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Show(cfg.get());
    }
    co_await Wait(0.4f);
    co_await Shot("setup");
    // The app is fetched again, since the wait and the picture took several frames. The setup
    // screen has to be hidden before the match starts.
    GameApp* app = _app.Get();
    if (app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Hide();
    }
    Check(app != nullptr && app->StartMatch(*cfg), "setup configuration is valid and starts");
    AttachRound();
}

Routine SmokeRunner::BeginHumanPair() {
    std::shared_ptr<MatchConfig> config = ConfigFor("sky-archipelago-wild-s");
    if (config == nullptr) {
        co_return;
    }
    config->PlayerCount = 2;
    config->Seats[0] = SeatKind::Human;
    config->Seats[1] = SeatKind::Human;
    config->Weather = WeatherMode::Off;
    co_await Begin(config);
    if (BattleController* c = Controller()) {
        c->Session().AiSuspended = true;
    }
}

Routine SmokeRunner::Play(int maxActions) {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    const size_t start = c->Session().Battle().History().size();
    while (true) {
        c = Controller();
        if (c == nullptr || c->Session().IsOver() || TimeUp() ||
            c->Session().Battle().History().size() >= start + static_cast<size_t>(std::max(0, maxActions))) {
            co_return;
        }
        // Frames in which nobody can be played from here just pass, leaving time for replays and
        // AI turns.
        if (c->CanAct()) {
            PlanAndSubmit();
        }
        co_await Wait::NextFrame();
    }
}

Routine SmokeRunner::SurrenderAllBut(std::function<bool(int)> keep) {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // The AI stays suspended after this routine returns. The replay has to end first so that the
    // surrenders do not land in the middle of an action.
    c->Session().AiSuspended = true;
    co_await WaitReplay();
    c = Controller();
    if (c != nullptr) {
        BattleSession& session = c->Session();
        const int count = static_cast<int>(session.State()->Tanks.size());
        for (int i = 0; i < count; ++i) {
            // Tested before each surrender, since an earlier one may have decided the match and
            // left some seats with nothing to give up.
            if (session.IsOver()) {
                break;
            }
            const TankState* tank = session.State()->Tank(i);
            if (tank == nullptr || !tank->Alive || keep(tank->Seat)) {
                continue;
            }
            (void)session.Submit(SurrenderCommand(tank->Seat));
        }
    }
    co_await WaitReplay();
    co_await Wait(0.8f);
}

Routine SmokeRunner::IdleWindow() {
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver()) {
        co_return;
    }
    // The AI is switched on again at the end whatever its setting was before the call, so a caller
    // that wants it off must suspend it again.
    c->Session().AiSuspended = true;
    co_await WaitReplay();
    co_await Wait(2.5f);
    // HideGui belongs to the whole app and not to this match, so it has to be set back before
    // returning.
    GameApp::HideGui = true;
    co_await Wait(1.5f);
    GameApp::HideGui = false;
    if (BattleController* now = Controller()) {
        now->Session().AiSuspended = false;
    }
}

}  // namespace tarvik

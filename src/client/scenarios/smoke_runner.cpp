/*
 * Drives one unattended run from the command line to the exit code. Init reads the switches and
 * puts the runner into the scene; Start then launches the guarded routine, which waits for the
 * application and plays either the duel or a scenario from the table. Meanwhile the log
 * subscription counts errors and warnings into the same report that the scenario fills. Finish
 * closes the run: it copies the battle's outcome, writes the report, works out the exit code and
 * quits. The battle controller is asked for afresh through Controller, because the application may
 * replace or drop its battle during a wait.
 */
#include "client/scenarios/smoke_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "client/app/battle/battle_controller.h"
#include "client/app/updates/update_controller.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_checks.h"
#include "client/scenarios/smoke_hud_probe.h"
#include "client/scenarios/smoke_scenario.h"
#include "client/services/feel/camera_punch.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

std::string_view SeverityWord(SmokeLogType type) {
    switch (type) {
        case SmokeLogType::Assert:
            return "Assert";
        case SmokeLogType::Exception:
            return "Exception";
        default:
            return "Error";
    }
}

}  // namespace

const ResolveOptions& SmokeRunner::FunAimSim() {
    return ResolveOptions::Simulation();
}

const ResolveOptions& SmokeRunner::FunSim() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ResolveOptions options = [] {
        ResolveOptions o;
        o.ComputeStateHash = false;
        return o;
    }();
    return options;
}

const ResolveOptions& SmokeRunner::WxWorld() {
    static const ResolveOptions options = [] {
        ResolveOptions o;
        o.ComputeStateHash = false;
        return o;
    }();
    return options;
}

float SmokeRunner::RigShakeTime(const BattleController* c) {
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    return rig != nullptr ? rig->ShakeTime() : 0.0f;
}

float SmokeRunner::RigShakeDur(const BattleController* c) {
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    return rig != nullptr ? rig->ShakeDuration() : 0.0f;
}

namespace {

// Looked up afresh on each call through controller, rig and scene object. A gap anywhere in that
// chain gives null, which the clocks below turn into 0.
const CameraPunch* PunchOf(const BattleController* c) {
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    return rig != nullptr ? rig->Object().Get<CameraPunch>() : nullptr;
}

}  // namespace

float SmokeRunner::PunchTime(const BattleController* c) {
    const CameraPunch* punch = PunchOf(c);
    return punch != nullptr ? punch->Elapsed() : 0.0f;
}

float SmokeRunner::PunchDur(const BattleController* c) {
    const CameraPunch* punch = PunchOf(c);
    return punch != nullptr ? punch->Duration() : 0.0f;
}

// Tells a real 0 of the clocks from the 0 they return when there is no rig or punch to read.
bool SmokeRunner::ShakeClocksReachable(const BattleController* c) {
    return PunchOf(c) != nullptr;
}

SmokeRunner::SmokeRunner(std::string dir, std::string scenario) : _dir(std::move(dir)) {
    _report.scenario = std::move(scenario);
    // The callback holds a bare `this`, so the subscription must not outlive the runner; OnDestroy
    // releases it.
    _log = Log::Subscribe([this](LogLevel level, std::string_view message) {
        switch (level) {
            case LogLevel::Error:
                OnLog(message, {}, SmokeLogType::Error);
                break;
            case LogLevel::Warning:
                OnLog(message, {}, SmokeLogType::Warning);
                break;
            default:
                OnLog(message, {}, SmokeLogType::Plain);
        }
    });
}

SmokeRunner::~SmokeRunner() = default;

SmokeRunner* SmokeRunner::Init() {
    std::optional<std::string> dir = ArgValue(Flag);
    if (!dir || dir->empty()) {
        return nullptr;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(*dir, error);
    std::string scenario = ArgValue(ScenarioFlag).value_or("duel");
    GameLaunchOptions::SetSuppressGuide(true);
    GameLaunchOptions::SetPlayOpeningInSmoke(scenario == "opening");
    // The update prompt stays closed until the update scenario has taken its picture of the banner.
    if (scenario == "update") {
        UpdateController::HoldPrompt = true;
    }
    SceneObject& host = Scene::Create(std::string(ObjectName));
    // When the path cannot be made absolute, the directory is used as it was typed.
    SmokeRunner& runner = host.Add<SmokeRunner>(error ? *dir : absolute.lexically_normal().string(), scenario);
    Log::Info("[Smoke] enabled, output " + runner._dir);
    return &runner;
}

std::optional<std::string> SmokeRunner::ArgValue(std::span<const std::string> args, std::string_view name) {
    for (size_t i = 0; i < args.size(); ++i) {
        // The whole argument has to match. This matters because "-tarvik-smoke" is also the
        // beginning of "-tarvik-smoke-scenario".
        if (args[i] == name) {
            if (i + 1 < args.size()) {
                return args[i + 1];
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SmokeRunner::ArgValue(std::string_view name) {
    return ArgValue(CommandLine::Args(), name);
}

void SmokeRunner::OnLog(std::string_view message, std::string_view stack, SmokeLogType type) {
    switch (type) {
        case SmokeLogType::Error:
        case SmokeLogType::Assert:
        case SmokeLogType::Exception: {
            // The count goes on after the list is full: 45 errors give errorCount 45 and 40
            // entries. ExitCode relies on the count, so the cap cannot hide a failure.
            _report.errorCount++;
            if (static_cast<int>(_report.errors.size()) < MaxLoggedErrors) {
                std::string entry(SeverityWord(type));
                entry += ": ";
                entry += message;
                if (!stack.empty()) {
                    entry += " @ ";
                    // Keeps the first line of the stack. Without a line feed, find returns npos
                    // and substr takes the whole text.
                    entry += stack.substr(0, stack.find('\n'));
                }
                _report.errors.push_back(std::move(entry));
            }
            break;
        }
        case SmokeLogType::Warning:
            _report.warningCount++;
            break;
        case SmokeLogType::Plain:
            break;
    }
}

void SmokeRunner::Start() {
    // On the fixed step no clock waits for the picture, so a scenario that looks at few of its frames draws the
    // screen for its screenshots alone: the rest of each frame, render targets included, is drawn as always.
    const SmokeScenario* row = SmokeScenarios::Find(_report.scenario);
    Graphics::SetScreenOnDemand(Time::FixedStep() && row != nullptr && !row->DrawsEveryFrame);
    _gui = Gui::AddCallback(1000, [this] { OnGuiPass(Gui::IsRepaint()); });
    StartRoutine(StartRun());
}

void SmokeRunner::OnDestroy() {
    Graphics::SetScreenOnDemand(false);
    _log.Reset();
    _gui.Reset();
    _accepted.Reset();
    // Clears the synthetic keys only while they are still this runner's. They are a member, so a
    // pointer left behind would dangle, and clearing blindly could remove a source set by someone
    // else.
    if (GameInput::Synthetic() == &_keys) {
        GameInput::SetSynthetic(nullptr);
    }
}

GameApp* SmokeRunner::App() const {
    return _app.Get();
}

BattleController* SmokeRunner::Controller() const {
    if (!_appFound) {
        return _c;
    }
    GameApp* app = _app.Get();
    // Compares the stored pointer with the application's current battle and does not dereference
    // it, since the controller behind it may already be gone. Ask again after each wait instead of
    // keeping the result.
    return app != nullptr && _c != nullptr && app->Battle() == _c ? _c : nullptr;
}

BattleWorld* SmokeRunner::World() const {
    BattleController* c = Controller();
    return c != nullptr ? c->World() : nullptr;
}

Routine SmokeRunner::StartRun() {
    co_await RunGuarded(RunBody());
}

// Relies on `_finished`: a body that ended the run itself has set it through Finish, so only a
// body that stopped early gets the fatal text.
Routine SmokeRunner::RunGuarded(Routine body) {
    co_await std::move(body);
    // A scenario routine that failed has been logged (so the run fails); the report is still written.
    if (!_finished) {
        Finish("scenario routine failed");
    }
}

Routine SmokeRunner::RunBody() {
    std::error_code error;
    std::filesystem::create_directories(_dir, error);
    if (error) {
        // The run goes on after this, but the logged error is counted and makes the exit code 1.
        Log::Error("[Smoke] cannot create the output directory " + _dir + ": " + error.message());
    }
    while (Scene::FindFirst<GameApp>() == nullptr) {
        co_await Wait::NextFrame();
    }
    _app = Scene::FindFirst<GameApp>();
    _appFound = true;
    co_await Wait(1.0f);
    const std::string scenario = _report.scenario;
    if (SmokeScenarios::TakesTitleShot(scenario)) {
        co_await Shot("title");
    }
    // Asked for again because the application may have gone during the wait or the title shot.
    GameApp* app = _app.Get();
    if (app == nullptr) {
        Finish("application shell gone");
        co_return;
    }
    if (!app->MapReady()) {
        Finish("map not ready: " + app->MapError);
        co_return;
    }
    if (scenario != "duel") {
        co_await RunScenario(_app, scenario);
        co_return;
    }
    co_await Duel();
}

// The parameters are taken by value because the routine is suspended many times, and a reference
// to a caller's temporary could be dead by then.
Routine SmokeRunner::RunScenario(Ref<GameApp> app, std::string name) {
    _app = app;
    _appFound = true;
    const SmokeScenario* row = SmokeScenarios::Find(name);
    if (row == nullptr) {
        Finish("unknown scenario " + name);
        co_return;
    }
    if (row->Run == nullptr) {
        Finish("scenario " + name + " is not part of this build");
        co_return;
    }
    // Set before the scenario starts, so that its time checks already see the limit of its own
    // row.
    if (!row->KeepsDefaultLimit) {
        TimeLimitSeconds = row->TimeLimitSeconds;
    }
    co_await (this->*(row->Run))();
    if (row->Then != nullptr) {
        co_await (this->*(row->Then))();
    }
    if (SmokeNow() > TimeLimitSeconds) {
        _report.timedOut = true;
    }
    // Has to come before Finish, which writes the report and fixes the exit code; issues found
    // later would count for neither.
    SmokeChecks::CollectMaterialIssues(_report);
    Finish(std::nullopt);
}

void SmokeRunner::ShowAim(const FireCommand& fire) {
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    AimState& aim = c->CurrentAim();
    aim.WeaponId = fire.WeaponId.value_or("");
    aim.Yaw10 = fire.Yaw10;
    aim.Pitch10 = fire.Pitch10;
    aim.Power = fire.Power;
    if (CameraRig* rig = c->Rig()) {
        // The heading comes from the aim just filled, so the assignments above must stay ahead of
        // this call.
        rig->LookAlong(aim.YawDeg());
    }
}

// A fatal text, a logged error or a material issue fails any scenario first. After that the duel
// needs a finished battle and good HUD records, while the others need at least one recorded check
// and no failed one: five passed checks give 0, but no checks at all give 1.
int SmokeRunner::ExitCode() const {
    if (_report.fatal || _report.errorCount > 0 || !_report.materialIssues.empty()) {
        return 1;
    }
    if (_report.scenario == "duel") {
        return _report.finished && _report.HudChecksPassed() ? 0 : 1;
    }
    return _report.scenarioChecks.empty() || !_report.scenarioFailures.empty() ? 1 : 0;
}

void SmokeRunner::Finish(std::optional<std::string> fatal) {
    if (_finished) {
        return;
    }
    // Set before the work below, so a second call returns at once and the first reason given is
    // the one that stays.
    _finished = true;
    _report.fatal = std::move(fatal);
    BattleController* c = Controller();
    const std::shared_ptr<BattleState> state = c != nullptr ? c->State() : nullptr;
    if (state) {
        _report.finished = c->Session().IsOver();
        // The turn number can lie past the limit once the battle is over: turn 41 under a limit of
        // 40 is reported as 40.
        _report.turnsPlayed = std::min(state->TurnNo, c->Rules().MaxTurns);
        if (state->Result) {
            _report.draw = state->Result->IsDraw();
            _report.winnerSeat = state->Result->WinnerSeat;
            _report.resultReason = state->Result->Reason;
        }
    } else {
        _report.finished = false;
    }
    SmokeChecks::FillEnvironment(_report);
    const std::string json = _report.ToJson();
    const std::string path = (std::filesystem::path(_dir) / ReportFile).string();
    {
        // Binary mode keeps the line feeds as they are on Windows too, and truncation replaces the
        // report of an earlier run in the same directory.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << json;
        // Pushes the buffered text out before the stream is tested, as a full disk may show only
        // then.
        out.flush();
        if (!out) {
            // Counted as an error, so the exit code says the run failed.
            Log::Error("[Smoke] cannot write the report " + path);
        }
    }
    Log::Info("[Smoke] done: " + json);
    // Taken after the write, so that an error logged there is included.
    _exitCode = ExitCode();
    tarvik::App::Quit(*_exitCode);
}

void SmokeRunner::OnGuiPass(bool repaint) {
    if (!_checkWindRotation || !repaint) {
        return;
    }
    // The GUI matrix is shared by whatever draws next, so it is put back as soon as the turned one
    // has been read.
    const glm::mat3 saved = Gui::Matrix();
    Gui::SetMatrix(glm::mat3(1.0f));
    Gui::RotateAroundPivot(90.0f, {0.0f, 0.0f});
    const glm::mat3 m = Gui::Matrix();
    Gui::SetMatrix(saved);
    // The third component 1 makes this a point, so any shift in the matrix counts as well. (0, -1)
    // points up on a screen whose y grows downwards, and the next line flips y to grow upwards. A
    // turn that maps (x, y) to (-y, x) gives (1, 0), an arrow to the right.
    const glm::vec3 p = m * glm::vec3(0.0f, -1.0f, 1.0f);
    glm::vec2 tip(p.x, -p.y);
    const float length = glm::length(tip);
    // A vector of almost no length becomes zero instead of being divided by nearly nothing.
    _rotatedWindTip = length > 1e-5f ? tip / length : glm::vec2(0.0f);
    // Cleared last, so a cleared request means that the answer is already stored.
    _checkWindRotation = false;
}

}  // namespace tarvik

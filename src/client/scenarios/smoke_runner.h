#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "client/app/archive/art/archive_art.h"
#include "client/app/display/display_types.h"
#include "client/app/game_app.h"
#include "client/scenarios/occlusion_cell.h"
#include "client/scenarios/smoke_report.h"
#include "client/services/feel/callout_kind.h"
#include "client/ui/input/game_input.h"
#include "client/world/fx/fx_quality.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/env/state/sky.h"
#include "core/hex/cell_key.h"
#include "host/app/event.h"
#include "host/async/routine.h"
#include "host/input/key.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleController;
class BattleState;
class BattleWorld;
class BattlefieldPip;
class Camera;
class FireCommand;
class GameCommand;
class ProjectileView;
class OcclusionFader;
class Renderer;
struct ItemDef;
struct WeaponDef;
class ResolveResult;
class SmokeFun;
class SmokeHudProbe;
class TankView;
class TerrainGrid;
struct TankState;
struct MatchConfig;
class ChatClient;
class Window;
class OnlineBattle;
class OnlineMatchClient;
class OnlineShopScreen;

/// Severity of a log line as the runner counts it.
enum class SmokeLogType : unsigned char { Plain, Warning, Error, Assert, Exception };

/// The built-in driver that plays the game unattended. It exists only when the game is started with
/// "-tarvik-smoke <dir>": it waits for the application, plays one named scenario through the real screens and
/// controls ("duel" unless "-tarvik-smoke-scenario" names another), takes screenshots, probes the HUD and the
/// rendering, writes "smoke-report.json" into the directory and quits with 0 (pass) or 1 (fail). Nothing in the game
/// calls it; it calls the game. Every path that ends a run goes through Finish exactly once, also when a scenario
/// routine fails. Main thread only.
class SmokeRunner final : public Behaviour {
public:
    static constexpr std::string_view Flag = "-tarvik-smoke";
    static constexpr std::string_view ScenarioFlag = "-tarvik-smoke-scenario";
    static constexpr std::string_view ObjectName = "TarvikSmoke";
    static constexpr std::string_view ReportFile = "smoke-report.json";
    static constexpr int MaxLoggedErrors = 40;
    static constexpr std::uint64_t FixedAiSeed = 20261203;
    static constexpr std::uint64_t MatchSeed = 20261203;
    static constexpr float DefaultTimeLimitSeconds = 170.0f;
    /// From this many fires on, the duel captures the flight even of a shot that hurts nobody.
    static constexpr int FlightFallbackFires = 6;
    /// Size of the standard probe frame.
    static constexpr int SeeWidth = 960;
    static constexpr int SeeHeight = 540;

    // Tables the scenarios read.
    static constexpr std::array<UiSize, 4> SmokeUiSizes = {UiSize::Small, UiSize::Normal, UiSize::Large,
                                                           UiSize::XLarge};
    static constexpr std::array<int, 4> FunPitches = {250, 400, 550, 700};
    static constexpr std::array<int, 3> FunYawOffsets = {0, -20, 20};
    static constexpr std::array<CalloutKind, 3> FunWanted = {CalloutKind::DoubleKill, CalloutKind::FallKill,
                                                             CalloutKind::NatureKill};
    static constexpr const auto& GfxRanks = ArchiveArt::RankCodes;
    static constexpr std::array<std::string_view, 4> GfxRarities = {"common", "notable", "rare", "epic"};
    static constexpr std::array<std::string_view, 4> GfxWeathers = {"off", "calm", "random", "chaos"};
    static constexpr std::array<SeeThroughLevel, 4> SeeLevels = {SeeThroughLevel::Off, SeeThroughLevel::Low,
                                                                 SeeThroughLevel::Normal, SeeThroughLevel::High};
    static constexpr std::array<int, 5> WxPitches = {200, 350, 500, 650, 780};
    static constexpr std::array<int, 5> WxYaws = {0, -25, 25, -50, 50};
    /// The planner's shared dry-run options.
    [[nodiscard]] static const ResolveOptions& FunAimSim();
    /// Resolve options without the state hash.
    [[nodiscard]] static const ResolveOptions& FunSim();
    [[nodiscard]] static const ResolveOptions& WxWorld();
    /// The camera rig's running shake: seconds it has lasted and its length; 0 without a rig.
    [[nodiscard]] static float RigShakeTime(const BattleController* c);
    [[nodiscard]] static float RigShakeDur(const BattleController* c);
    /// The camera punch's running punch: seconds since it began and its length; 0 without a rig or punch.
    [[nodiscard]] static float PunchTime(const BattleController* c);
    [[nodiscard]] static float PunchDur(const BattleController* c);
    /// The controller has a camera rig that carries a camera punch, so all four clocks above are its own.
    [[nodiscard]] static bool ShakeClocksReachable(const BattleController* c);

    SmokeRunner(std::string dir, std::string scenario);
    ~SmokeRunner() override;
    SmokeRunner(const SmokeRunner&) = delete;
    SmokeRunner& operator=(const SmokeRunner&) = delete;

    // --- Start-up and the end of a run ---

    /// Before the first scene: creates the runner on "TarvikSmoke" when the switch is followed by a directory.
    /// Returns it, or none.
    static SmokeRunner* Init();
    /// The argument after the first one equal to `name`, whatever it looks like; none when `name` is absent or last.
    [[nodiscard]] static std::optional<std::string> ArgValue(std::span<const std::string> args, std::string_view name);
    [[nodiscard]] static std::optional<std::string> ArgValue(std::string_view name);
    /// Counts and records one logged line.
    void OnLog(std::string_view message, std::string_view stack, SmokeLogType type);
    /// Fills the last fields, writes the report, quits with the exit code. Only the first call acts.
    void Finish(std::optional<std::string> fatal);
    /// The exit code the report stands for.
    [[nodiscard]] int ExitCode() const;
    /// Shows a planned fire on the HUD: the aim and the camera heading.
    void ShowAim(const FireCommand& fire);
    /// The scenario dispatch for every scenario but the duel; finishes the run.
    Routine RunScenario(Ref<GameApp> app, std::string name);

    [[nodiscard]] SmokeReport& Report() { return _report; }
    [[nodiscard]] const SmokeReport& Report() const { return _report; }
    [[nodiscard]] const std::string& Dir() const { return _dir; }
    [[nodiscard]] bool Finished() const { return _finished; }
    /// The exit code Finish asked for; none before.
    [[nodiscard]] std::optional<int> FinishedWith() const { return _exitCode; }
    /// The application shell, once found.
    [[nodiscard]] GameApp* App() const;
    /// The controller of the battle being driven while it is still the application's battle; else none. Without an
    /// application (a test that hands the runner a controller) the controller given.
    [[nodiscard]] BattleController* Controller() const;
    /// Drives this controller without an application shell (tests).
    void SetController(BattleController* controller) { _c = controller; }
    /// Runs a scenario body; when it ends without having finished the run (it failed, and the failure was logged),
    /// finishes it, so that the report is always written.
    Routine RunGuarded(Routine body);

    float TimeLimitSeconds = DefaultTimeLimitSeconds;

    // --- The harness ---

    /// The run clock: the recording's own time while a frame recording runs, else real time since start-up.
    [[nodiscard]] static float SmokeNow();
    [[nodiscard]] bool TimeUp() const;
    /// The label goes to the passed checks when ok, else to the failures.
    void Check(bool ok, std::string label);
    /// A configuration on a catalogue map with the fixed seed, map spawns and no hand-over prompt; none with a
    /// failed check when the map is missing or does not compile.
    [[nodiscard]] std::unique_ptr<MatchConfig> ConfigFor(std::string_view slug);
    /// That configuration with the player in seat 0 against an easy computer player; none as for `ConfigFor`.
    [[nodiscard]] std::shared_ptr<MatchConfig> HumanAgainstEasyAi(std::string_view slug);
    /// Takes over the application's current battle: quick AI, acceptance counting, material scan.
    void AttachRound();
    /// One easy-AI action for the current seat; a rejected plan is replaced by a pass.
    void PlanAndSubmit();
    void RecordShot(std::string_view name);
    void RecordAiStretch(bool begin);
    /// The path of the next numbered screenshot: "<dir>/NN-<name>.png".
    [[nodiscard]] std::string ShotPath(int number, std::string_view name) const;

    Routine Wait(float seconds);
    /// On real time since start-up; tests the condition at once.
    Routine WaitUntil(std::function<bool()> done, float seconds);
    Routine WaitReplay();
    Routine Shot(std::string name);
    Routine Begin(std::shared_ptr<MatchConfig> cfg);
    /// Begins a two-seat human battle without weather on "sky-archipelago-wild-s" and holds its AI back; when the
    /// map is missing, only the failed check.
    Routine BeginHumanPair();
    Routine Play(int maxActions);
    Routine SurrenderAllBut(std::function<bool(int)> keep);
    Routine IdleWindow();

    // --- Shared probes ---

    Routine Tap(Key key, bool shift);
    Routine Hold(Key key, float seconds);
    Routine KeyTurn();
    /// Pixels whose red, green and blue differ by more than 12 in sum, over the shorter frame.
    [[nodiscard]] static int DifferentPixels(std::span<const Color32> a, std::span<const Color32> b);
    void CheckPipFrame();
    void CheckActiveInView(std::string_view label);
    /// The rotation probe: answers a pending request on a repaint pass.
    void OnGuiPass(bool repaint);

    bool _checkWindRotation = false;
    glm::vec2 _rotatedWindTip{0.0f, 0.0f};

    // --- Occlusion probes and terrain fixtures ---

    /// A fixture builder: (support, direction toward the camera, height, cells that must be solid).
    using SeeFixture = void (SmokeRunner::*)(CellKey, int, int, std::vector<CellKey>&);

    /// The camera rendered once into a fresh target with the see-through fading forced on or off; optionally also
    /// written as PNG under the output directory. Rows start at the bottom.
    std::vector<Color32> OcclusionFrame(Camera& camera, bool enabled, const std::optional<std::string>& filename,
                                        int width, int height);
    static std::vector<Color32> OcclusionPipFrame(BattlefieldPip& pip, float fade);
    [[nodiscard]] static bool TankColour(Color32 pixel, const Color& team);
    [[nodiscard]] static bool Dark(Color32 pixel);
    [[nodiscard]] static bool Changed(Color32 a, Color32 b);
    [[nodiscard]] float TankRadiusPixels(const Camera& camera, const TankView& tank, int height) const;
    [[nodiscard]] int ChangedNear(const Camera& camera, const TankView& tank, std::span<const Color32> a,
                                  std::span<const Color32> b, int width, int height, float scale) const;
    int TankPixels(Camera& camera, TankView& tank, bool enabled, const std::optional<std::string>& filename);
    static void SetTankRenderers(TankView& tank, bool on);
    /// Cells from the target towards the camera, nearest first, each once.
    [[nodiscard]] std::vector<CellKey> RayCells(const Camera& camera, const glm::vec3& target) const;
    [[nodiscard]] bool AnySolid(std::span<const CellKey> cells) const;
    [[nodiscard]] int DirectionToCamera(CellKey support, const Camera& camera, bool sideways) const;
    void SetFixtureCell(CellKey cell, bool solid, std::vector<OcclusionCell>& saved, std::vector<CellKey>& touched);
    std::vector<OcclusionCell> ApplyFixture(CellKey support, std::span<const CellKey> solid);
    void RestoreCells(std::span<const OcclusionCell> saved);
    void Crater(CellKey support, int toCamera, int height, std::vector<CellKey>& solid);
    void Overhang(CellKey support, int toCamera, int height, std::vector<CellKey>& solid);
    void Tower(CellKey support, int toCamera, int height, std::vector<CellKey>& solid);

    int _seeFixtureHeight = 0;

    // --- The PIP, the aim range and the wind arrow ---

    Routine PipCheck();
    /// The drawn trajectory against a simulated shot of the current aim: its ground range and its projected length.
    void CheckAimRange();
    Routine CheckPipAndWindDirections(Ref<BattlefieldPip> pip);

    // --- The random sky-island map and its trees ---

    Routine RandomMapScenario();
    /// Height shading of the random islands on two scratch cells, with and without it.
    void CheckReliefShading();
    Routine CheckLowerIslandSinkhole();
    Routine CheckRandomTrees();
    Routine CheckClassicTree();
    /// The highest support layer of the tanks less the lowest; 0 without tanks.
    [[nodiscard]] static int SupportSpread(std::span<const TankState> tanks);
    /// The tank's column has a standable support at least four layers below its own.
    [[nodiscard]] static bool HasLowerIsland(const BattleState& s, CellKey support);
    /// The lowest and highest column top of the terrain; (0, 0) without cells.
    [[nodiscard]] static std::pair<int, int> ColumnTopRange(const TerrainGrid& terrain);
    /// One-cell move targets round a support in the order they are tried: by direction, then one layer down, level
    /// and one up.
    [[nodiscard]] static std::vector<CellKey> MoveSteps(CellKey from);

    // --- The occlusion scenario ---

    Routine OcclusionScenario();
    Routine CheckClearTank();
    Routine CheckPartialOcclusion();
    Routine CheckFoliageCover();
    Routine CheckSimilarColorCover(int seat, int width, int height);
    /// A higher see-through level fades more round the seat's tank.
    Routine CheckSeeThroughLevels(int seat);
    /// With the see-through off the seat's tank still shows and nothing far from it changes.
    Routine CheckSeeThroughOff(int seat, Color team, std::string label);
    Routine CheckOccludedTank(int seat);
    Routine CheckNeverHidden();
    /// Grows a fixture round seat 0's tank until it hides the tank, then checks it shows at every level.
    Routine NeverHiddenCase(std::string name, int fromHeight, int toHeight, SeeFixture fixture);
    Routine CheckWindowBeside();
    Routine CheckPanStability();
    [[nodiscard]] TankView* SeeTank(int seat) const;
    [[nodiscard]] Camera* SeeCamera() const;
    [[nodiscard]] OcclusionFader* SeeFader() const;
    /// Raises the seat's tank clear of the island's cover, hides the other seat's and focuses the rig on it.
    void LiftTank(int seat, float height);
    /// The lifted tank back at its rest position, the other shown again, the view on the active tank.
    Routine PutBack(int seat);
    /// Pixels within the tank's radius of its centre that have the team's colour.
    [[nodiscard]] int InsideTankColour(const std::vector<Color32>& frame, const Camera& camera, const TankView& tank,
                                       const Color& team) const;

    glm::vec3 _seeRest{0.0f};

    // --- The update scenario ---

    /// The update flow finds the server's release at start-up and the title offers it.
    Routine UpdateCheck();

    // --- Battles on a fresh random sky-island map ---

    /// Starts a two-seat human battle, without weather, on a new random "random-sky-islands" map with the fixed
    /// seed of these scenarios and takes it over. False with the `missing` check failed when the map is not there,
    /// and false when no battle runs; `starts` is checked on the start.
    bool StartSkyIslands(std::string_view missing, std::string_view starts);

    // --- The disaster scenario ---

    Routine DisasterScenario();
    Routine DisasterQuake();
    Routine DisasterTornado();

    // --- The disaster weather and dirt rain scenarios ---

    Routine DisasterWeatherScenario();
    Routine DirtRainScenario();
    /// Checks that dirt falls onto the cell, visibly and downwards; `source` starts each label and names the frames.
    Routine CheckFallingDirt(CellKey cell, std::string source);

    // --- The sky scenario and the sky frame probe ---

    Routine SkyCheck();
    /// Renders the camera once into a fresh 1280 x 720 picture, saves it under the output directory as `filename`,
    /// sets `colours` to the distinct colours of a fixed grid of 30 samples and returns their mean brightness, 0 to
    /// 1. The camera's target and the active target are always put back.
    float SkyFrame(Camera& camera, const std::string& filename, int& colours);
    /// The battle has an environment and a rain, downpour or storm sky.
    [[nodiscard]] static bool WetSky(const BattleState& s);
    /// Equal within a millionth of the larger magnitude (or a few of the smallest floats near 0).
    [[nodiscard]] static bool SkyFloatEquals(float a, float b);

    // --- The environmental damage scenario ---

    Routine EnvironmentalDamageScenario();
    /// One pass of the current seat between replays; the result goes to _envDamageLast.
    Routine EnvDamagePass();
    /// The accepted result lists a "TankDamaged" effect of that seat, detail and exact amount.
    [[nodiscard]] static bool EnvDamageHit(const ResolveResult* result, int seat, std::string_view kind, int amount);

    std::shared_ptr<const ResolveResult> _envDamageLast;

    // --- Scripted shots: effect queries, laps and the aim search ---

    /// Changes a battle state in place (the environment of a lap, a forecast, hit points).
    using StateScript = std::function<void(BattleState&)>;
    /// Scores a resolved action: 0 is the wanted outcome, smaller is better.
    using ShotScore = std::function<int(const ResolveResult&)>;
    /// The seat argument of the effect queries that matches every seat.
    static constexpr int AnySeat = -99;
    /// The worst score: nothing landed, or the wanted effect did not happen.
    static constexpr int NoScore = 999;

    /// Effects of the result's ordered list that match every given filter; 0 without a result or event.
    [[nodiscard]] static int WxCount(const ResolveResult* r, std::optional<std::string_view> kind,
                                     std::optional<std::string_view> stage, std::optional<std::string_view> detail,
                                     int seat);
    [[nodiscard]] static bool WxHas(const ResolveResult& r, std::string_view kind, int seat,
                                    std::optional<std::string_view> detail);
    /// Ten times the hex distance of the first landed effect of the command from the target plus the layer gap;
    /// NoScore when nothing landed.
    [[nodiscard]] static int WxNear(const ResolveResult& r, CellKey target);
    /// 0 when the effect happened, else the landing distance plus 100.
    [[nodiscard]] static int WxHit(const ResolveResult& r, std::string_view kind, int seat,
                                   std::optional<std::string_view> detail, CellKey target);
    /// The support cell of the seat's tank in the current battle.
    [[nodiscard]] CellKey WxTank(int seat) const;
    void WxFocus(CellKey cell);
    void WxHudCheck(std::string_view label);
    /// The next lap-closing pass found on a throw-away copy of the battle, with the script applied before it.
    [[nodiscard]] std::shared_ptr<ResolveResult> WxSimulateLap(const StateScript& script);

    Routine WxPass(StateScript script, std::optional<std::string> telegraphShot);
    Routine WxCloseLap(StateScript script, std::optional<std::string> telegraphShot);
    Routine WxTurnOf(int seat);
    Routine WxAim(int seat, std::string weapon, CellKey target, ShotScore score);
    Routine WxShoot(int seat, std::string weapon, CellKey target, ShotScore score, bool aimShot,
                    std::optional<std::string> impactShot);
    Routine WxFallShot(std::string name);
    void WxOnFall(int seat, int layers, bool chute);
    void WxRingCheck(std::string_view weapon);
    void WxTanksOnTop(std::string_view label);

    StateScript _wxHold;
    std::shared_ptr<ResolveResult> _wxLast;
    bool _wxClosed = false;
    std::shared_ptr<FireCommand> _wxCmd;
    int _wxScore = 2147483647;
    int _wxFallSeat = -1;
    Subscription _wxFall;

    // --- The weather scenario ---

    /// The forced wind of the dry storm.
    static constexpr int WxWindX = -6;
    static constexpr int WxWindZ = 10;

    Routine WeatherScenario();
    /// Both weather matches: four human seats on "sky-archipelago-wild-s", random weather, the test arsenal.
    [[nodiscard]] std::unique_ptr<MatchConfig> WxConfig();
    /// Starts the four-seat weather match with the seats' AI held and no disaster balance.
    Routine WxBegin();
    /// The dry storm: a dry-storm and heat-wave forecast, dry ground, the forced wind.
    static void WxDry(BattleState& s);
    /// The dry storm and a strike zone at the cell.
    [[nodiscard]] static StateScript WxStrike(CellKey at);
    /// A forecast of `first` and two downpours.
    [[nodiscard]] static StateScript WxRainSky(Sky first);
    /// The mean position, along (px, pz), of the fires that a dry lap under the wind (x, z) lights.
    [[nodiscard]] double WxSpread(int x, int z, double px, double pz);
    /// How much further along the wind the fires of a lap land than under the opposite wind.
    [[nodiscard]] double WxWindEffect(int wx, int wz);
    Routine WxDryFire();
    Routine WxRain();
    Routine WxRainShell();
    Routine WxDugOut();
    Routine WxQuake();
    Routine WxSlope(CellKey near);
    /// The held script as it is when the script runs, then a quake at the centre.
    [[nodiscard]] StateScript WxQuakeScript(CellKey center);
    [[nodiscard]] bool WxQuakeOk(CellKey center);
    [[nodiscard]] std::optional<CellKey> WxQuakeCenter(CellKey fallback);
    /// Some intact boulder has an open neighbour column whose ground lies more than one layer below it.
    [[nodiscard]] static bool WxCanRoll(const BattleState& s);
    Routine WxShells();
    Routine WxBlind();
    /// The living tank nearest to seat 0, other than seat 0; 1 when there is none.
    [[nodiscard]] int WxNearestEnemy() const;
    /// The first living tank other than seat 0 that is buried; -1 when none.
    [[nodiscard]] static int WxBuried(const BattleState& s);
    /// The battle's local weather holds an item of that kind.
    [[nodiscard]] bool WxLocal(std::string_view kind) const;

    /// The seat that fell out of the map in the dug-out case; -1 while none did.
    int _wxFellSeat = -1;
    // --- Sound and feel ---

    Routine AudioScenario();
    Routine Fun();
    /// Plays of the sound ids from `from` to `to`, both included, since start-up.
    [[nodiscard]] static int FunSum(int from, int to);
    // --- Spawns ---

    /// Seeded free-for-all matches with random start cells.
    static constexpr int FfaSeeds = 3;
    Routine SpawnsScenario();
    Routine OverviewStart(std::string name);
    /// Every tank's start column in tank order, "q,r;" each.
    [[nodiscard]] std::string LayoutKey() const;
    void SpawnChecks(std::string_view label, const std::shared_ptr<const std::vector<int32_t>>& teamOf);

    // --- Shell updates ---

    Routine ShellUpdates();

    // --- Weapons ---

    Routine Weapons();
    Routine WeaponsV3();
    /// Seat 0 selects, aims and fires each weapon once, photographing the first of each family in flight. `v3` adds
    /// the checks of the added weapons: area rings while aiming, fired labels marked "(rules-v3)", tanks on top after
    /// a lift or a warp, and the picker photographed at the first disaster weapon rather than at the first weapon.
    Routine FireEachWeapon(std::vector<std::shared_ptr<WeaponDef>> weapons, bool v3);
    /// Passes other seats (and restarts an ended battle) until seat 0 may act.
    Routine SeatZeroTurn();
    Routine PassIfStillSeatZero();
    /// The current aim from one easy-AI plan, clamped to the selected weapon.
    void Aim(const WeaponDef& w);
    Routine FlightShots(std::string weaponId);
    Routine UseItemOnce(std::shared_ptr<ItemDef> d);

    // --- Effects gallery ---

    Routine GfxFxScenario();
    Routine GfxPicker();
    Routine GfxCombo(std::string zoneWeapon, std::string zoneKind, std::string comboWeapon, std::string combo);
    Routine GfxFire(int seat, std::string weapon, CellKey target, ShotScore score, std::string kind, std::string name,
                    bool aimShot, bool recoilShot);
    Routine GfxSubmit(std::string weapon, std::string kind, std::string name, bool aimShot, bool recoilShot);
    Routine GfxDeflect(int seat, CellKey target);
    /// The first blast of the command itself that has a cell.
    [[nodiscard]] static std::optional<CellKey> GfxBlast(const ResolveResult& result);
    /// Halfway between the tanks of seats 0 and 1, each coordinate truncated.
    [[nodiscard]] CellKey GfxMid() const;
    static constexpr std::array<int, 5> GfxDeflectYaws = {0, -60, 60, -120, 120};
    static constexpr float GfxPresentSeconds = 25.0f;

    // --- The duel ---

    Routine Duel();
    /// Takes the controller as the duel's battle and starts its HUD probe.
    void AttachDuel(BattleController& controller);
    Routine PlayTurn();
    Routine WatchFlight(ResolveResult result, std::shared_ptr<const FireCommand> fire,
                        std::shared_ptr<const BattleState> before);
    Routine WatchFall();

    bool _aimShot = false;
    bool _flightShot = false;
    bool _impactShot = false;
    bool _fallShot = false;

    // --- The archive art review ---

    Routine GfxArchiveScenario();
    // --- Turn timer ---

    static constexpr int TimerSeconds = 15;
    Routine TimerCheck();

    // --- Quit ---

    Routine QuitCheck();
    /// The quit veto of the quit check: notes the request and refuses it.
    bool CancelQuitForCheck();
    bool _quitRequested = false;

    // --- The controls guide ---

    Routine GuideScenario();

    // --- A quick touch on a lit cell ---

    Routine CellTapScenario();

    // --- The web's sign-in ---

    /// Played in the web build against a server with the cookie sign-in: the hub's sign-in leaves the page, and the
    /// new start it comes back to must open on the hub, signed in, in the language of the page's address.
    Routine WebSignInScenario();

    // --- Hot seat ---

    Routine Hotseat();
    /// Waits until the local player may act, then one easy-AI action for the current seat and its replay.
    Routine HumanAct();

    // --- Daily challenge and the opening ---

    Routine DailyScenario();
    /// The daily battle's checks: solo against the AI, a retry keeps seed and turn order, back to the setup.
    Routine DailyRetry();
    Routine OpeningScenario();

    // --- Seat 0's turns ---

    /// The current aim from one easy-AI plan (facing the nearest enemy when it plans no fire), clamped to the
    /// selected weapon; the weapon itself plays no part.
    void Aim(std::string_view weaponId);

    // --- Replay order ---

    Routine ReplayOrder();
    /// Counts the effect kinds of one accepted action, and whether an action effect follows a world-phase one.
    void CountReplay(const ResolveResult& result, const GameCommand& command);

    int _interleaved = 0;
    int _charges = 0;
    int _hazardTicks = 0;
    int _airbrakes = 0;
    int _wingsails = 0;
    int _glides = 0;
    int _falls = 0;

    // --- Team set and shop ---

    Routine Teams();
    /// The between-rounds shop after a round: a purchase, a transfer to the teammate, the next round.
    Routine Shop(int round);
    /// Spends every credit, then looks at the shop's item rows.
    Routine LowCreditItems();

    // --- Display ---

    static constexpr std::string_view SelfTestFlag = "-tarvik-display-selftest";
    Routine DisplayCheck();
    /// Alt+Enter and F11 on the title.
    Routine ToggleKeys();
    /// The screen shown at each UI size: a layout check and a screenshot each.
    Routine EachUiSize(std::string screen);
    /// An eight-seat set: the setup, the HUD, the picker, the pause menu, the result and the shop at each size.
    Routine DisplayBattle();
    Routine OverviewShot();
    /// Asks the display rules what a normal launch on this machine would apply.
    void DisplaySelfTest();

    // --- Keyboard ---

    Routine Keyboard();
    /// Title and setup navigation, and an invalid setup refused by keys too.
    Routine MenuKeys();
    /// The controls guide and the pause menu from the keyboard.
    Routine GuideKeys();
    /// The sound panel over the pause menu and over the battle: Esc closes it first.
    Routine SoundPanelKeys();
    /// Taps pressed and released between two slow frames, as a browser on a software renderer sees a player's quick
    /// taps: W once, E eight times over three frames, a brisk Alt+Up and a brisk Shift+F7 whose modifiers are let go
    /// before the frame. One fixed barrel step, eight power steps, a camera tilt and the sound panel must come of them.
    /// They come through the window's own key events or, with "-tarvik-page-taps" on the web, from the browser's,
    /// which taps when the log asks it to.
    Routine TapsBetweenFrames();
    /// Pushes the taps through the window's key events, each burst between two frames.
    Routine PushTapsBetweenFrames(Window& window);
    /// Holds at slow frames: a key moves for as long as it was held, however the frames fall. An 80 ms hold of E over
    /// 0.29 s frames gives its step and two more, half a second of D over 0.4 s frames turns the barrel 30 degrees,
    /// and a tenth of a second of D within one frame 6. The script's own holds (timed on the key clock, the same on
    /// every machine), then, with "-tarvik-page-taps" on the web, the browser's own key events at a slowed page,
    /// measured in real time by the times the page gives them.
    Routine HoldsAtSlowFrames();

    // --- The tutorial ---

    /// The tutorial battle played turn by turn: its step card keeps its place.
    Routine TutorialScenario();

    // --- Random input ---

    /// Seeded random keys, clicks, drags, wheel, text and window sizes for "-tarvik-shake-frames N" frames (1200
    /// unless set) from "-tarvik-shake-seed S" (1 unless set), across every screen it reaches; a screen left
    /// unchanged for long is backed out of with Esc. It starts on the screen that "-tarvik-shake-start" names (the
    /// title unless set). Fails on any logged error, saying the seed and the frame, and when it never was on the
    /// screen it starts on.
    Routine Shake();
    /// Goes to where the shake starts: "title" stays on the title, "shop" opens the shop between the first two
    /// rounds of a local set, "lobby" signs in and opens the online lobby, "online" plays on into an online match
    /// against the stand-in's opponent. Fails a check when it cannot get there.
    Routine ShakeStart(std::string start);

    /// The frame of the shake being played, counted from its start; -1 on the way to the screen it starts on.
    std::int64_t _shakeFrame = 0;
    /// The frame and text of the first error logged during the shake.
    std::optional<std::string> _shakeError;

    // --- Online play ---

    /// Own turns the online scenario plays before this seat surrenders, unless "-tarvik-online-max-turns" says.
    static constexpr int OnlineMaxTurns = 30;

    /// The scenario "online": sign-in, lobby, room, chat, one match against the server's opponent, history.
    Routine OnlineMatch();
    /// One frame, then every frame while the lobby session is busy.
    Routine WaitLobby();
    /// Surrenders a match that an earlier run left running.
    Routine AbandonLeftover(std::string matchId);
    /// Waits for an invite code in the file of "-tarvik-online-invite-in" and joins that room from the lobby screen.
    Routine JoinInvitedRoom(std::string inviteFile);
    /// With "-tarvik-online-page-prompt", on the web: a Join without a code opens the invite code's entry in the
    /// page's prompt, which the browser test answers (a cancel first, then a code); asked again until a code is
    /// stored, and checked as the lobby shows it.
    Routine PagePromptCheck();
    /// Signs in as the switches say (the development sign-in, or the page's cookie on the web); `_onlineSignedIn`
    /// then tells whether it did.
    Routine SignInOnline();
    /// Creates a room from the lobby screen as the switches say (map, players, teams, rounds, turn time) and gets
    /// ready in it; `_onlineInvite` then holds its invite code, or nothing when there is no room.
    Routine CreateOnlineRoom();
    /// Writes the room's invite code to the file of "-tarvik-online-invite-out", where the stand-in's opponent reads
    /// it and joins.
    void HandOutInvite() const;
    /// Waits in the room until the match starts (the host presses start whenever allowed), then plays it.
    Routine WaitForMatch(bool host);
    /// Waits in the room until the match starts, the host pressing start whenever allowed.
    Routine AwaitOnlineMatch(bool host);
    /// Plays the started match to its end with one forced network drop, and checks it.
    Routine PlayOnline(OnlineBattle* ob);
    /// One opening of the set shop: a purchase, then this seat finishes.
    Routine OnlineShop();
    /// After the keyboard scenario: the title opens the online screen by keys, and Esc closes it.
    Routine OnlineScreenCheck();
    /// The application's online shop screen; none outside an online match.
    [[nodiscard]] OnlineShopScreen* ShopOf() const;
    /// The first 8 characters of a longer id, else the id itself.
    [[nodiscard]] static std::optional<std::string> OnlineIdShort(const std::optional<std::string>& id);
    /// Some argument equals `flag` exactly.
    [[nodiscard]] static bool HasFlag(std::span<const std::string> args, std::string_view flag);
    [[nodiscard]] static bool HasFlag(std::string_view flag);
    /// User and password of "-tarvik-online-dev-login USER PASSWORD"; both none unless two arguments follow it.
    [[nodiscard]] static std::pair<std::optional<std::string>, std::optional<std::string>> DevLoginArgs(
        std::span<const std::string> args);
    /// The argument after `name` when it is a whole decimal integer; none otherwise.
    [[nodiscard]] static std::optional<int> IntArg(std::span<const std::string> args, std::string_view name);
    /// The driver while it is still the application's online match; else none.
    [[nodiscard]] OnlineBattle* LiveOnline(const OnlineBattle* ob) const;
    /// The check on a left-over match: it passes only when the client says the match has ended.
    void CheckLeftover(const OnlineMatchClient* client, const std::string& matchId);
    /// The set as it ended, one line for comparing two players' runs: match id, version, state hash, reason,
    /// winner and the rounds played.
    [[nodiscard]] static std::string OnlineSetLine(const OnlineMatchClient& client);
    /// The opponent is another copy of the game ("-tarvik-online-peer" or "-tarvik-online-invite-in"), not the
    /// server's automated opponent.
    bool _onlinePeer = false;
    bool _onlineSignedIn = false;
    std::string _onlineInvite;

    // --- Online chat ---

    /// Made by the room check and reused by the match checks; every typed message carries it.
    std::optional<std::string> _chatNonce;
    bool _chatTeamsRoom = false;
    /// The chat's catch-up count at the forced drop; -1 before it.
    int _chatCatchUpsAtDrop = -1;

    /// The team note of the server's opponent contains this.
    static constexpr std::string_view BotTeamNote = "봇 팀 메모";

    Routine RoomChatChecks();
    Routine ChatTurnChecks(OnlineBattle* ob);
    Routine ChatEndChecks(OnlineBattle* ob);
    /// The application's chat client, looked up afresh after every wait; none outside online play.
    [[nodiscard]] ChatClient* ChatNow() const;
    /// Remembers the chat's catch-up count right before the forced drop.
    void NoteChatBeforeDrop();
    /// "n" and a random number from 10000 to 99998.
    [[nodiscard]] static std::string NewChatNonce();

    // --- Performance budgets ---

    static constexpr int MinIdleFrames = 60;
    static constexpr int MaxIdleAllocMeanBytes = 4096;
    static constexpr int MaxNoGuiAllocMeanBytes = 64;
    static constexpr double MaxGcPer1000Frames = 15.0;
    /// The checks of a performance run, on the results the probe wrote into the report.
    void PerfChecks();

    Routine Ffa8();

    // --- Camera focus around shots ---

    Routine CameraFocusScenario();
    Routine CamFocusRound(std::string slug, int players, int humanSeat, int actions);
    Routine CamFocusWatch();
    void CamFocusAccepted(const ResolveResult& r, const GameCommand& cmd);
    void CamFocusTurnCheck();
    void CamFocusSample();
    void CamFocusHumanTurn(int shotNo);
    /// The first weapon in catalogue order that splits in flight and that the tank can use.
    [[nodiscard]] std::optional<std::string> SplitWeapon(const TankState* tank) const;
    /// The seat's tank view is active and within 0.75 hex radii of the point, horizontally.
    [[nodiscard]] bool NearTank(const glm::vec3& p, int seat) const;
    [[nodiscard]] static float Flat(const glm::vec3& d);
    /// The hex radius of the battle world's layout; 0 without a world.
    [[nodiscard]] float Hex() const;

    int _cfShots = 0;
    int _cfExempt = 0;
    int _cfMulti = 0;
    int _cfWorld = 0;
    int _cfOwnerEvents = 0;
    int _cfBad = 0;
    int _cfEarly = 0;
    int _cfTurns = 0;
    int _cfTurnMiss = 0;
    std::string _cfFirstBad;
    std::string _cfFirstMiss;
    int _cfRoundActions = 0;
    int _cfShooter = -1;
    int _cfNext = -1;
    int _cfWaitFrames = 0;
    bool _cfWatching = false;
    bool _cfExemptNow = false;
    bool _cfFlight = false;
    bool _cfSettling = false;
    bool _cfAwaitTurn = false;
    bool _cfStop = false;
    glm::vec3 _cfLast{0.0f};
    glm::vec3 _cfTurnFocus{0.0f};

    // --- The cinematic finale ---

    Routine CinematicScenario();
    /// In front of the camera and strictly inside the middle 92 % of its picture both ways.
    [[nodiscard]] static bool InFinaleFrame(const Camera& camera, const glm::vec3& point);
    void CaptureFinaleCamera();
    void CheckFinaleVisibility(Camera& camera, ProjectileView& shell, TankView& target);
    /// Sets every renderer's flag; returns the flags they had, in the same order.
    static std::vector<bool> SetFinaleRenderers(std::span<Renderer* const> renderers, bool enabled);
    static void RestoreFinaleRenderers(std::span<Renderer* const> renderers, const std::vector<bool>& state);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend class SmokeFun;

    /// The start routine: the run's body, then the report when the body could not write it.
    Routine StartRun();
    Routine RunBody();
    [[nodiscard]] BattleWorld* World() const;

    SmokeReport _report;
    std::string _dir;
    Ref<GameApp> _app;
    // Once an application was found, only its current battle is driven.
    bool _appFound = false;
    BattleController* _c = nullptr;
    std::uint64_t _aiSeed = FixedAiSeed;
    int _shotNo = 0;
    SyntheticKeys _keys;
    std::unique_ptr<SmokeHudProbe> _probe;
    bool _finished = false;
    std::optional<int> _exitCode;
    Subscription _log;
    Subscription _gui;
    Subscription _accepted;
    std::unique_ptr<SmokeFun> _fun;
};

}  // namespace tarvik

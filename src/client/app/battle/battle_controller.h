#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "client/app/battle/battle_framing.h"
#include "client/app/battle/hud_model.h"
#include "client/app/battle/input_mode.h"
#include "client/app/battle/world_bridge.h"
#include "client/app/hud/aim_state.h"
#include "client/match/session/turn_order.h"
#include "core/hex/cell_key.h"
#include "host/app/event.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleSession;
class BattleState;
class BattleWorld;
class CameraRig;
class CellHighlighter;
class GameCommand;
class MoveMode;
class OnlineBattle;
class ResolveResult;
class TurnClock;
struct MatchConfig;
struct Ruleset;
struct TankState;
struct WeaponDef;

/// The input-facing half of a running battle. The HUD and the scenario runner call it for every player action (aim,
/// weapons, move, items, pass, skip, pause, camera), and it turns them into commands for the session. It also runs
/// the per-turn glue: starting each turn (aim defaults, camera, hand-off prompt), presenting each accepted result
/// (HUD model and playback), the turn clock, toasts, and the seat palette and names; BattleFraming frames the
/// camera around the HUD panels. One controller per battle view; the application calls Update once a frame after the
/// HUD has handled input, and Dispose when the view goes. Main thread only.
///
/// Player commands do nothing unless CanAct holds, except where said.
class BattleController {
public:
    /// Unscaled seconds within which a second pass press passes.
    static constexpr float PassConfirmSeconds = 1.5f;
    /// Longest unscaled step the turn clock counts in one frame, in seconds.
    static constexpr float MaxClockStep = 0.25f;
    /// Seconds a rejection or a hint stays on screen.
    static constexpr float ToastSeconds = 2.2f;
    /// Seconds the timeout toast stays on screen.
    static constexpr float TimeoutToastSeconds = 3.0f;

    /// The turn clock runs without window focus (set by the scenario runner).
    static bool ClockIgnoresFocus;

    /// `fixedSeed` seeds restarts (absent: a new seed each restart); `deviceHolder` is the seat holding the device
    /// when the round starts, -1 when unknown.
    BattleController(std::shared_ptr<BattleSession> session, BattleWorld& world, std::optional<std::uint64_t> fixedSeed,
                     int deviceHolder);
    ~BattleController();
    BattleController(const BattleController&) = delete;
    BattleController& operator=(const BattleController&) = delete;

    /// Leaves the session and the world alone from now on: unsubscribes, clears the screen shift, time scale 1.
    void Dispose();

    /// Once a frame, after the HUD has handled input, with the frame's scaled time step.
    void Update(float deltaSeconds);

    // --- What the HUD and the scenario runner read ---

    [[nodiscard]] BattleSession& Session() const { return *_session; }
    /// None once the world is destroyed.
    [[nodiscard]] BattleWorld* World() const;
    /// The move mode of the active seat; never none.
    [[nodiscard]] MoveMode* Move() const { return _move.get(); }
    [[nodiscard]] WorldBridge& Bridge() { return _bridge; }
    [[nodiscard]] TurnOrder& Order() { return _order; }
    [[nodiscard]] const TurnOrder& Order() const { return _order; }
    [[nodiscard]] HudModel& Hud() { return _hud; }
    [[nodiscard]] const HudModel& Hud() const { return _hud; }

    /// The session's current state (shared; the scenario runner may write into it).
    [[nodiscard]] const std::shared_ptr<BattleState>& State() const;
    [[nodiscard]] int CurrentSeat() const;
    /// The state the HUD shows.
    [[nodiscard]] std::shared_ptr<const BattleState> Shown() const { return _hud.State(); }
    /// The current seat's aim; ArgumentError when the seat has none.
    [[nodiscard]] AimState& CurrentAim();
    [[nodiscard]] const AimState& CurrentAim() const;
    /// ArgumentError for a seat without an aim.
    [[nodiscard]] AimState& AimFor(int seat);
    [[nodiscard]] int AimCount() const { return static_cast<int>(_aims.size()); }
    /// Every weapon of the rules, in catalogue order.
    [[nodiscard]] const std::vector<const WeaponDef*>& Weapons() const { return _weapons; }
    [[nodiscard]] const Ruleset& Rules() const;
    [[nodiscard]] CameraRig* Rig() const;
    [[nodiscard]] const MatchConfig& Config() const;
    [[nodiscard]] bool InOverview() const { return _framing.InOverview(); }
    [[nodiscard]] bool PassArmed() const;
    /// The current weapon's tier; "basic" for an unknown weapon.
    [[nodiscard]] std::string_view CurrentTier() const;
    /// The local turn clock; off (limit 0) in online matches, whose server times the turns.
    [[nodiscard]] TurnClock* Clock() const { return _clock.get(); }
    /// The pending item needs only a confirmation.
    [[nodiscard]] bool ConfirmOnly() const { return _confirmOnly && Mode == InputMode::ItemTarget; }
    /// Candidate cells and seats of item targeting; at most one list is non-empty.
    [[nodiscard]] const std::vector<CellKey>& Targets() const { return _targets; }
    [[nodiscard]] const std::vector<int>& SeatTargets() const { return _seatTargets; }
    /// Island outline points of the overview framing.
    [[nodiscard]] const std::vector<glm::vec3>& IslandPoints() const { return _framing.IslandPoints(); }

    /// No playback, not paused, this device commands the current seat, its turn has begun (the frame's update has
    /// seen the latest state, so what the player starts is not undone by the turn start) and no hand-off is pending.
    [[nodiscard]] bool CanAct() const;

    /// Item id being targeted; none when not targeting.
    std::optional<std::string> PendingItem;
    /// Selected candidate; -1 for none.
    int TargetIndex = -1;
    /// Turns passed by the turn clock in this battle.
    int TurnTimeouts = 0;
    InputMode Mode = InputMode::Aim;
    /// Shown while unscaled time < ToastUntil.
    std::string Toast;
    float ToastUntil = 0.0f;
    /// Seat colours and display names of this battle.
    std::vector<Color> Palette;
    std::vector<std::string> SeatNames;
    /// Seat that must acknowledge the device hand-off; -1 for none.
    int HandoffSeat = -1;

    // --- Player operations ---

    /// Modes other than Aim need CanAct; Move enters move mode; any other mode leaves move and targeting.
    void SetMode(InputMode mode);
    void EnterMove(bool jumpJet);
    void ConfirmMove();
    void SelectWeapon(std::string_view weaponId);
    /// The next usable weapon in catalogue order, wrapping.
    void CycleWeapon(int dir);
    /// The first usable weapon of the next tier that has one; the current tier comes last.
    void CycleTier(int dir);
    /// The slot-th weapon (from 1) of the current tier.
    void SelectWeaponInTier(int slot);
    void Fire();
    void DragYaw(float degrees);
    void Pass();
    /// Passes on the second press within PassConfirmSeconds; the first shows a hint.
    void RequestPass();
    /// A tap at a screen point (pixels, y up, as the camera's rays take them): target picking or move picking.
    void Tap(glm::vec2 screenPoint);
    /// Needs no CanAct: playback jumps to its end.
    void Skip();
    void TogglePause();
    void SetPaused(bool paused);
    void Restart();
    void AcknowledgeHandoff();
    void ShowToast(std::string text, float seconds);
    void CenterOnActive() { _framing.CenterOnActive(); }
    void ToggleOverview() { _framing.ToggleOverview(); }

    // --- Items and targeting ---

    /// Acts at once, enters move mode, or starts choosing a target or a confirmation.
    void UseItem(std::string_view itemId);
    /// Selects a candidate; the index wraps.
    void SelectTarget(int index);
    /// Submits the pending item with the selected target.
    void ConfirmTarget();
    /// The next candidate in a screen direction (x right, y away from the camera).
    void NudgeTarget(glm::vec2 dir);
    /// Another layer of the selected cell's column.
    void CycleTargetLayer(int dir);
    void CancelTargeting();

    // --- Queries ---

    /// False for none; true for unlimited ammunition; else whether the tank holds the weapon's cost.
    [[nodiscard]] static bool CanUse(const TankState* tank, const WeaponDef* weapon);
    [[nodiscard]] Color SeatColor(int seat) const;
    [[nodiscard]] std::string SeatName(int seat) const;
    /// The turn clock for the HUD; false (both 0) when there is none to show.
    bool TryGetTurnTime(float& secondsLeft, float& totalSeconds) const;
    /// An online turn's time by the server's deadline: false (both 0) without a model, in the shop or after the
    /// end, without an input-open time or deadline, or while the driver is behind the client.
    static bool OnlineTurnTime(const OnlineBattle& driver, float& secondsLeft, float& totalSeconds);

private:
    void Submit(const GameCommand& command);
    void OnAccepted(const ResolveResult& result, const GameCommand& command);
    void OnRestarted();
    void BeginTurn(bool instant);
    void ExitModes();
    void EndTargeting();
    void ApplyPalette();
    /// The seats' display names in the current language.
    void NameSeats();
    void InitAims();
    void TickTurnClock();
    void UpdateAimPreview();
    [[nodiscard]] bool CommandsSeat(int seat) const;
    [[nodiscard]] TankState* CurrentTank() const;
    [[nodiscard]] CellHighlighter* Highlighter() const;
    [[nodiscard]] const WeaponDef* FindWeapon(std::string_view id) const;

    void BeginTargeting(const std::string& itemId, std::vector<CellKey> cells);
    [[nodiscard]] bool BeginSeatTargeting(const std::string& itemId);
    void BeginConfirm(const std::string& itemId);
    [[nodiscard]] std::vector<CellKey> StormrodTargets() const;
    void TargetTap(glm::vec2 screenPoint);
    [[nodiscard]] std::string ItemName(std::string_view itemId) const;

    float _passArmedUntil = -1.0f;
    BattleFraming _framing{*this};
    std::vector<CellKey> _targets;
    std::vector<int> _seatTargets;
    bool _confirmOnly = false;
    std::unique_ptr<TurnClock> _clock;
    int _clockRestarts = 0;
    std::shared_ptr<BattleSession> _session;
    // Held as a behaviour so that this header needs no world header; World() casts.
    Ref<Behaviour> _world;
    std::shared_ptr<MoveMode> _move;
    WorldBridge _bridge;
    TurnOrder _order;
    HudModel _hud;
    std::vector<AimState> _aims;
    std::int64_t _turnVersion = -1;
    // The language version the seat names were made in.
    int _namesVersion = -1;
    int _lastHumanSeat = -1;
    std::optional<std::uint64_t> _fixedSeed;
    std::vector<const WeaponDef*> _weapons;
    Subscription _acceptedSub;
    Subscription _restartedSub;
    Subscription _presentedSub;
    bool _disposed = false;
    /// Expires with the controller, for callbacks that may come later.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace tarvik

/*
 * Turns player input into session commands, and accepted results into playback, HUD changes and
 * new turns. A command goes through Submit to the session, whose Accepted event comes back to
 * OnAccepted; this starts the playback, and BeginTurn follows when it ends, either from the
 * playback's callback or from Update. The link between these is _turnVersion, the state version
 * whose turn has begun: while the state is ahead of it, CanAct refuses input. The session owns the
 * state and the world can go away first, so both are looked up anew and not cached.
 */
#include "client/app/battle/battle_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "client/app/battle/status_presenter.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/move_mode.h"
#include "client/app/online/online_battle.h"
#include "client/app/screens/controls_guide.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_driver.h"
#include "client/match/session/battle_session.h"
#include "client/match/session/turn_clock.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/online/match/match_model.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/overlays/aim_preview.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"
#include "host/scene/scene_object.h"

namespace tarvik {

// Shared by all controllers, as it is static; TickTurnClock reads it each frame, so a change takes
// effect at once.
bool BattleController::ClockIgnoresFocus = false;

namespace {

// Toasts and the pass window are timed on this clock, because pausing sets the time scale to 0 and
// would freeze a scaled one.
float Unscaled() {
    return static_cast<float>(Time::UnscaledNow());
}

// Having no main window counts as focused, so the turn clock still runs where nothing was opened.
bool HasFocus() {
    const Window* window = Window::Main();
    return window == nullptr || window->Focused();
}

}  // namespace

// A deviceHolder of 1 with seat 0 to move can raise the hand-off prompt on the very first turn; -1
// suppresses it, since BeginTurn asks only when the last human seat is known.
BattleController::BattleController(std::shared_ptr<BattleSession> session, BattleWorld& world,
                                   std::optional<std::uint64_t> fixedSeed, int deviceHolder)
    : _session(std::move(session)),
      _world(&world),
      _move(std::make_shared<MoveMode>()),
      _bridge(world),
      _hud(*_session),
      _lastHumanSeat(deviceHolder),
      _fixedSeed(fixedSeed) {
    if (_session == nullptr) {
        throw ArgumentError("session");
    }
    // These plain pointers do not keep the definitions alive; the rules' shared pointers do. The
    // rule set must therefore stay in place as long as the controller uses the list.
    for (const std::shared_ptr<WeaponDef>& weapon : _session->Rules->Weapons->All()) {
        _weapons.push_back(weapon.get());
    }
    _acceptedSub = _session->Accepted.Subscribe(
        [this](const ResolveResult& result, const GameCommand& command) { OnAccepted(result, command); });
    _restartedSub = _session->Restarted.Subscribe([this] { OnRestarted(); });
    _presentedSub = world.EffectPresented.Subscribe([this](const EffectEvent& e) { _hud.Present(e); });
    // The clock is there from the start, so that the first turn shows its limit before the first frame counts.
    _clock = std::make_unique<TurnClock>(_session->Driver() != nullptr ? 0 : Config().TurnSeconds);
    ApplyPalette();
    // The aims must exist before BeginTurn, which reads the current seat's aim and would get an
    // ArgumentError from an empty list.
    InitAims();
    BeginTurn(true);
    // Last, so that the controller sees each action before the chronicle records it. The chronicle attaches the
    // battle's feel (shake, kill cam, callouts and the HUD's feeds) to this world.
    MatchChronicle::Attach(_session, &world);
    // The chronicle deals the AI seats their personas for a new match, and the seat names go by them.
    ApplyPalette();
}

BattleController::~BattleController() = default;

// Subscriptions go first, so that nothing done by the later steps comes back into the handlers.
// The flag then stops Update and keeps a late playback callback from starting a turn.
void BattleController::Dispose() {
    _acceptedSub.Reset();
    _restartedSub.Reset();
    _presentedSub.Reset();
    MatchChronicle::DetachFrom(*_session);
    if (CameraRig* rig = Rig()) {
        rig->ScreenShift = 0.0f;
    }
    Time::SetScale(1.0f);
    StatusPresenter::Reset();
    _disposed = true;
}

// The constructor stores a BattleWorld in this reference, and the unchecked cast relies on nothing
// else ever being put there.
BattleWorld* BattleController::World() const {
    return static_cast<BattleWorld*>(_world.Get());
}

const std::shared_ptr<BattleState>& BattleController::State() const {
    return _session->State();
}

int BattleController::CurrentSeat() const {
    return State()->CurrentSeat;
}

// The valid seats are 0 to AimCount() - 1, one aim per player as InitAims made them. The reference
// points into the vector, so it must not be kept across a restart, which refills it.
AimState& BattleController::AimFor(int seat) {
    if (seat < 0 || seat >= AimCount()) {
        throw ArgumentError("seat");
    }
    return _aims[static_cast<size_t>(seat)];
}

AimState& BattleController::CurrentAim() {
    return AimFor(CurrentSeat());
}

// The const_cast only reuses the range check: AimFor changes nothing, and the result goes out as
// const.
const AimState& BattleController::CurrentAim() const {
    return const_cast<BattleController*>(this)->AimFor(CurrentSeat());
}

const Ruleset& BattleController::Rules() const {
    return *_session->Rules;
}

CameraRig* BattleController::Rig() const {
    BattleWorld* world = World();
    return world != nullptr ? world->Rig() : nullptr;
}

const MatchConfig& BattleController::Config() const {
    return _session->Config();
}

// Going through CanAct hides an open window during playback, pause or a hand-off, though its end
// time keeps running.
bool BattleController::PassArmed() const {
    return CanAct() && Unscaled() < _passArmedUntil;
}

// The aim count is compared first because CurrentAim throws for a seat beyond the list; such a
// seat gets the first tier, like an unknown weapon.
std::string_view BattleController::CurrentTier() const {
    const WeaponDef* weapon = AimCount() > CurrentSeat() ? FindWeapon(CurrentAim().WeaponId) : nullptr;
    return weapon != nullptr ? std::string_view(weapon->Tier) : CatalogTexts::Tiers[0];
}

// The version test closes the gap between an accepted action and the next turn start. If an action
// moves the state from version 7 to 8, _turnVersion is still 7 and input stays shut until
// BeginTurn stores 8.
bool BattleController::CanAct() const {
    const BattleWorld* world = World();
    return world != nullptr && !world->IsPlaying() && !_session->Paused && _session->IsHumanTurn() &&
           State()->Version == _turnVersion && HandoffSeat < 0;
}

TankState* BattleController::CurrentTank() const {
    return State()->Tank(CurrentSeat());
}

const WeaponDef* BattleController::FindWeapon(std::string_view id) const {
    return Rules().Weapons->TryGet(id);
}

// With a driver the seat argument is ignored and the answer is about the turn now running, so it
// is meaningful only for the current seat.
bool BattleController::CommandsSeat(int seat) const {
    if (_session->Driver() != nullptr) {
        return _session->IsHumanTurn();
    }
    return !_session->IsAiSeat(seat);
}

// --- The frame ---

void BattleController::Update(float deltaSeconds) {
    if (_disposed) {
        return;
    }
    BattleWorld* world = World();
    if (world == nullptr) {
        return;
    }
    // A turn not yet begun is started before the session ticks, so the tick meets a controller
    // that has caught up with the state.
    if (!world->IsPlaying() && State()->Version != _turnVersion) {
        BeginTurn(false);
    }
    _session->Tick(deltaSeconds, world->IsPlaying());
    // The tick can lead to callbacks that dispose of this controller or end the world, so both are
    // tested again and the earlier world pointer is not reused.
    if (_disposed || World() == nullptr) {
        return;
    }
    // The tick may itself have advanced the state. Without this second look, the rest of the frame
    // would run on a turn that has not begun.
    if (!World()->IsPlaying() && State()->Version != _turnVersion) {
        BeginTurn(false);
    }
    if (_namesVersion != Loc::Version()) {
        // The computer players' names are their personas' in the language now chosen.
        NameSeats();
    }
    // The clock runs after both turn starts, so it counts for the seat that is to move now. Its
    // timeout can submit a pass, so the steps below may already see the next state.
    TickTurnClock();
    _order.Update(_hud.State(), _hud.IsReplaying());
    UpdateAimPreview();
    _framing.UpdateCameraFrame();
    StatusPresenter::Update(*this);
}

// Relies on Update having found the world; it does not test for it again.
void BattleController::UpdateAimPreview() {
    BattleWorld* world = World();
    AimPreview* preview = world->Aim();
    if (preview == nullptr) {
        return;
    }
    TankView* view = world->Tank(CurrentSeat());
    // The preview is hidden whenever the player cannot aim, including in move and item modes, so
    // no old trajectory stays on screen.
    if (!CanAct() || Mode != InputMode::Aim || view == nullptr) {
        preview->Hide();
        return;
    }
    const AimState& aim = CurrentAim();
    const TerrainView* terrain = world->Terrain();
    const CameraRig* rig = world->Rig();
    preview->Show(State(), _session->Rules, terrain != nullptr ? &terrain->Grid() : nullptr, CurrentSeat(),
                  aim.WeaponId, aim.Yaw10, aim.Pitch10, aim.Power, rig != nullptr ? rig->Camera() : nullptr);
    // The tank model is turned to the same angles as the preview. This happens only while the seat
    // may aim, so it does not interfere with a playback.
    view->SetAim(aim.YawDeg(), aim.PitchDeg());
}

// --- Turns ---

void BattleController::BeginTurn(bool instant) {
    // Stored before the early returns below; otherwise an ended battle or a missing tank would
    // make Update begin the same turn again every frame.
    _turnVersion = State()->Version;
    ExitModes();
    _bridge.RefreshForecast(State(), Rules());
    const int seat = CurrentSeat();
    TankState* tank = CurrentTank();
    if (State()->IsEnded() || tank == nullptr) {
        return;
    }
    // Aims are kept per seat from turn to turn, so the weapon chosen last time may have run out of
    // ammunition since.
    CurrentAim().EnsureUsableWeapon(*tank, Rules());
    _framing.FrameTurn(seat, CommandsSeat(seat), instant);
    // Seats played by the computer or by a remote player get the camera framing above, but no look
    // direction and no hand-off, and they leave _lastHumanSeat alone.
    if (!CommandsSeat(seat)) {
        return;
    }
    if (CameraRig* rig = Rig()) {
        rig->LookAlong(CurrentAim().YawDeg());
    }
    // With two humans in seats 0 and 2 and an AI in seat 1, seat 2 is prompted after seat 0 has
    // played, since the AI turn left _lastHumanSeat at 0. With a single human the prompt never
    // appears.
    if (Config().PassDevicePrompt && Config().HumanCount() > 1 && _lastHumanSeat >= 0 && seat != _lastHumanSeat) {
        HandoffSeat = seat;
    }
    _lastHumanSeat = seat;
}

CellHighlighter* BattleController::Highlighter() const {
    BattleWorld* world = World();
    return world != nullptr ? world->Highlights() : nullptr;
}

// Ends moving and targeting whatever the current mode is, so callers need not check which one was
// active.
void BattleController::ExitModes() {
    _move->Exit(Highlighter());
    EndTargeting();
    Mode = InputMode::Aim;
}

// Runs for actions from every source, the AI and the turn clock included. The old replay is closed
// in HUD and world before the new one opens, so two playbacks never share the HUD.
void BattleController::OnAccepted(const ResolveResult& result, const GameCommand& command) {
    ExitModes();
    BattleWorld* world = World();
    if (world == nullptr) {
        return;
    }
    if (AimPreview* preview = world->Aim()) {
        preview->Hide();
    }
    _hud.End();
    world->Skip();
    // A result without an event gives the HUD a null effect list, and the change of state is still
    // presented.
    const std::deque<EffectEvent>* effects = result.Event != nullptr ? &result.Event->OrderedEffects : nullptr;
    _hud.Begin(_session->PreviousState(), result.State, effects);
    // The world may finish its playback while it is being destroyed, after the controller is gone.
    // The turn that follows begins the moment its playback ends, so that the player may act at once; a playback
    // cut short by a newer action leaves the turn start to that one.
    const std::int64_t version = result.State != nullptr ? result.State->Version : -1;
    // The weak pointer is tested before any member is touched, because the captured this may be
    // dangling by then. The version tests also matter: if action 9 cuts short the playback of
    // action 8, the callback for 8 finds version 9 and starts nothing.
    world->Play(result, command, [this, version, alive = std::weak_ptr<const bool>(_alive)] {
        if (alive.expired()) {
            return;
        }
        _hud.Finish();
        if (!_disposed && State()->Version == version && version != _turnVersion) {
            BeginTurn(false);
        }
    });
}

// Restarting from a pause must bring time back to normal speed. World, aims and seat markers are
// reset before BeginTurn, which reads them; with the last human seat unknown, the first turn shows
// no hand-off.
void BattleController::OnRestarted() {
    Time::SetScale(1.0f);
    _hud.End();
    if (BattleWorld* world = World()) {
        world->ResetTo(*State());
    }
    _bridge.ClearForecast();
    ApplyPalette();
    InitAims();
    _lastHumanSeat = -1;
    HandoffSeat = -1;
    BeginTurn(true);
}

void BattleController::ApplyPalette() {
    const BattleState& s = *State();
    Palette = SeatColors::Build(s);
    NameSeats();
    _bridge.SetTeamColors(Palette);
}

// Storing the language version here is what stops Update from rebuilding the names every frame.
void BattleController::NameSeats() {
    const BattleState& s = *State();
    _namesVersion = Loc::Version();
    SeatNames.clear();
    for (int seat = 0; seat < s.PlayerCount(); ++seat) {
        std::string name;
        if (_session->Driver() != nullptr) {
            // Players' own names: every label of the HUD shows them as written, never as markup.
            name = LiteralText::Of(_session->Driver()->SeatName(seat));
        }
        // Reached for local battles, and for online seats whose name is empty.
        if (name.empty()) {
            name = Texts::SeatName(seat, Config().IsAi(seat));
        }
        SeatNames.push_back(std::move(name));
    }
}

// Refills the whole vector, which drops every seat's earlier weapon, angles and power.
void BattleController::InitAims() {
    const BattleState& s = *State();
    _aims.assign(static_cast<size_t>(s.PlayerCount()), AimState{});
    for (int seat = 0; seat < s.PlayerCount(); ++seat) {
        _aims[static_cast<size_t>(seat)].FaceNearestEnemy(s, seat);
    }
}

// --- Player operations ---

void BattleController::Submit(const GameCommand& command) {
    const ResolveResult result = _session->Submit(command);
    // Only a rejection needs work here, as an accepted command comes back through the Accepted
    // subscription.
    if (!result.Accepted) {
        ShowToast(Texts::Error(result.ErrorCode.value_or(""), result.ErrorDetail.value_or("")), ToastSeconds);
    }
}

// Returning to Aim is allowed even when the player cannot act, so a mode can be left at any
// moment.
void BattleController::SetMode(InputMode mode) {
    if (mode != InputMode::Aim && !CanAct()) {
        return;
    }
    if (mode == InputMode::Move) {
        EnterMove(false);
        return;
    }
    ExitModes();
}

void BattleController::EnterMove(bool jumpJet) {
    if (!CanAct()) {
        return;
    }
    // A tank moves once per turn; refusing here spares the player choosing a destination that
    // could not be used.
    if (State()->MovedThisTurn) {
        ShowToast(Loc::T("error.battle.moved_already"), ToastSeconds);
        return;
    }
    EndTargeting();
    Mode = InputMode::Move;
    _move->Enter(*State(), Rules(), CurrentSeat(), Highlighter(), jumpJet);
}

void BattleController::ConfirmMove() {
    if (!CanAct()) {
        return;
    }
    // Without a complete move there is no command, and move mode simply stays open.
    if (const std::optional<MoveCommand> command = _move->BuildCommand(CurrentSeat())) {
        Submit(*command);
    }
}

void BattleController::SelectWeapon(std::string_view weaponId) {
    if (!CanAct()) {
        return;
    }
    const TankState* tank = CurrentTank();
    const WeaponDef* weapon = FindWeapon(weaponId);
    if (tank == nullptr || weapon == nullptr) {
        return;
    }
    if (!CanUse(tank, weapon)) {
        ShowToast(Texts::Error("NO_AMMO"), ToastSeconds);
        return;
    }
    AimState& aim = CurrentAim();
    // The weapon is set before the clamp, because the clamp fits the aim to the limits of the
    // weapon now in it.
    aim.WeaponId = std::string(weaponId);
    aim.ClampToWeapon(Rules());
}

void BattleController::CycleWeapon(int dir) {
    if (!CanAct()) {
        return;
    }
    const int n = static_cast<int>(_weapons.size());
    if (n == 0) {
        return;
    }
    // If the current weapon is not in the list, the search starts from index 0.
    int a = 0;
    for (int i = 0; i < n; ++i) {
        if (_weapons[static_cast<size_t>(i)]->WeaponId == CurrentAim().WeaponId) {
            a = i;
            break;
        }
    }
    const TankState* tank = CurrentTank();
    for (int i = 1; i <= n; ++i) {
        // The double modulo keeps the index in range for negative steps: with 5 weapons, a = 0 and
        // dir = -1, the first step gives (-1 % 5 + 5) % 5 = 4. The last step comes back to the
        // current weapon.
        const WeaponDef* candidate = _weapons[static_cast<size_t>(((a + dir * i) % n + n) % n)];
        if (CanUse(tank, candidate)) {
            SelectWeapon(candidate->WeaponId.value_or(""));
            return;
        }
    }
}

void BattleController::CycleTier(int dir) {
    if (!CanAct()) {
        return;
    }
    constexpr int TierCount = static_cast<int>(CatalogTexts::Tiers.size());
    const std::string_view current = CurrentTier();
    int t = 0;
    for (int i = 0; i < TierCount; ++i) {
        if (CatalogTexts::Tiers[static_cast<size_t>(i)] == current) {
            t = i;
            break;
        }
    }
    const TankState* tank = CurrentTank();
    for (int i = 1; i <= TierCount; ++i) {
        const std::string_view tier =
            CatalogTexts::Tiers[static_cast<size_t>(((t + dir * i) % TierCount + TierCount) % TierCount)];
        // Within a tier the first usable weapon in catalogue order wins, so tiers whose weapons
        // are all out of ammunition are passed over.
        for (const WeaponDef* weapon : _weapons) {
            if (weapon->Tier == tier && CanUse(tank, weapon)) {
                SelectWeapon(weapon->WeaponId.value_or(""));
                return;
            }
        }
    }
    ShowToast(Loc::T("error.battle.no_other_tier"), ToastSeconds);
}

void BattleController::SelectWeaponInTier(int slot) {
    if (!CanAct()) {
        return;
    }
    const std::string_view tier = CurrentTier();
    int counted = 0;
    for (const WeaponDef* weapon : _weapons) {
        if (weapon->Tier != tier) {
            continue;
        }
        // Weapons without ammunition are counted too, so a slot keeps its number as ammunition
        // runs out; SelectWeapon then explains the refusal. A slot below 1 or past the tier's end
        // does nothing.
        counted += 1;
        if (counted == slot) {
            SelectWeapon(weapon->WeaponId.value_or(""));
            return;
        }
    }
}

void BattleController::Fire() {
    if (!CanAct() || Mode != InputMode::Aim) {
        return;
    }
    // The aim is copied first: an accepted shot replaces the state and may end the battle inside Submit.
    const FireCommand command = CurrentAim().ToCommand(CurrentSeat());
    Submit(command);
}

void BattleController::DragYaw(float degrees) {
    if (!CanAct() || Mode != InputMode::Aim) {
        return;
    }
    CurrentAim().AddYaw(degrees);
}

void BattleController::Pass() {
    if (!CanAct()) {
        return;
    }
    Submit(PassCommand(CurrentSeat()));
}

void BattleController::RequestPass() {
    if (!CanAct()) {
        return;
    }
    if (PassArmed()) {
        // Disarmed before passing, so that what is left of the window cannot turn the next single
        // press into another pass.
        _passArmedUntil = -1.0f;
        Pass();
        return;
    }
    // A first press at 10.0 arms until 11.5: a second at 11.4 passes, while one at 11.5 is too
    // late and arms again.
    _passArmedUntil = Unscaled() + PassConfirmSeconds;
    ShowToast(Loc::T(ControlsGuide::PreferTouch() ? "hud.pass_twice" : "app.battle.pass_twice_key"),
              PassConfirmSeconds);
}

void BattleController::Tap(glm::vec2 screenPoint) {
    if (!CanAct()) {
        return;
    }
    const CameraRig* rig = Rig();
    if (rig == nullptr || rig->Camera() == nullptr) {
        return;
    }
    if (Mode == InputMode::ItemTarget) {
        TargetTap(screenPoint);
    } else if (Mode == InputMode::Move) {
        _move->Tap(rig->Camera()->ScreenPointToRay(screenPoint), Highlighter());
    }
}

// The HUD's replay ends before the world's, in the same order as in OnAccepted.
void BattleController::Skip() {
    _hud.End();
    if (BattleWorld* world = World()) {
        world->Skip();
    }
}

void BattleController::TogglePause() {
    SetPaused(!_session->Paused);
}

// The flag shuts input through CanAct and the scale stops scaled time, so the two must change
// together. Unpausing writes 1 whatever the scale was before.
void BattleController::SetPaused(bool paused) {
    _session->Paused = paused;
    Time::SetScale(paused ? 0.0f : 1.0f);
}

// A fixed seed is used again for each restart. The controller's own reset is done in OnRestarted,
// not here.
void BattleController::Restart() {
    _session->Restart(_fixedSeed.has_value() ? *_fixedSeed : BattleSession::NewSeed());
}

void BattleController::AcknowledgeHandoff() {
    HandoffSeat = -1;
}

// There is one toast at a time: a new one replaces the text and the end time of the last.
void BattleController::ShowToast(std::string text, float seconds) {
    Toast = std::move(text);
    ToastUntil = Unscaled() + seconds;
}

// --- Queries ---

bool BattleController::CanUse(const TankState* tank, const WeaponDef* weapon) {
    if (tank == nullptr || weapon == nullptr) {
        return false;
    }
    if (weapon->UnlimitedAmmo()) {
        return true;
    }
    // A weapon missing from the tank's store counts as 0 rounds. With a cost of 2, holding 1 is
    // not enough and holding 2 is.
    const auto it = tank->Ammo.find(weapon->WeaponId.value_or(""));
    const int count = it != tank->Ammo.end() ? it->second : 0;
    return count >= weapon->AmmoCost;
}

Color BattleController::SeatColor(int seat) const {
    if (seat >= 0 && seat < static_cast<int>(Palette.size())) {
        return Palette[static_cast<size_t>(seat)];
    }
    return SeatColors::Seat(seat);
}

std::string BattleController::SeatName(int seat) const {
    if (seat >= 0 && seat < static_cast<int>(SeatNames.size())) {
        return SeatNames[static_cast<size_t>(seat)];
    }
    return Texts::SeatName(seat, false);
}

// Both outputs are zeroed first, so every false return leaves them at 0. No time is shown while
// the HUD is still replaying, even if the world has finished.
bool BattleController::TryGetTurnTime(float& secondsLeft, float& totalSeconds) const {
    secondsLeft = 0.0f;
    totalSeconds = 0.0f;
    const BattleWorld* world = World();
    if (State()->IsEnded() || world == nullptr || world->IsPlaying() || _hud.IsReplaying() || HandoffSeat >= 0) {
        return false;
    }
    // Online matches time their turns on the server.
    if (const auto* online = dynamic_cast<const OnlineBattle*>(_session->Driver()); online != nullptr) {
        return OnlineTurnTime(*online, secondsLeft, totalSeconds);
    }
    if (_clock == nullptr || !_clock->Enabled() || _session->Driver() != nullptr || _session->IsAiSeat(CurrentSeat())) {
        return false;
    }
    secondsLeft = _clock->SecondsLeft();
    totalSeconds = static_cast<float>(_clock->LimitSeconds());
    return true;
}

bool BattleController::OnlineTurnTime(const OnlineBattle& driver, float& secondsLeft, float& totalSeconds) {
    secondsLeft = 0.0f;
    totalSeconds = 0.0f;
    const std::shared_ptr<MatchModel>& model = driver.Model();
    if (model == nullptr || model->IsShop() || model->IsEnded() || !model->InputOpenAt.has_value() ||
        !model->DeadlineAt.has_value()) {
        return false;
    }
    const double seconds = driver.DeadlineSeconds();
    // The NaN test must come before the clamp, which would let NaN through to the HUD.
    if (std::isnan(seconds)) {
        return false;
    }
    const double total = std::chrono::duration<double>(*model->DeadlineAt - *model->InputOpenAt).count();
    if (total <= 0.0) {
        return false;
    }
    totalSeconds = static_cast<float>(total);
    // For a 30 second turn, 31 seconds left shows as 30 and -2 as 0. The check above guarantees a
    // positive upper bound, which the clamp needs.
    secondsLeft = static_cast<float>(std::clamp(seconds, 0.0, total));
    return true;
}

void BattleController::TickTurnClock() {
    if (!_clock->Enabled() || State()->IsEnded()) {
        return;
    }
    // A restarted battle can show the same turn number and seat as before, so the restart count is
    // what tells the clock to begin afresh.
    if (_clockRestarts != _session->Restarts()) {
        _clockRestarts = _session->Restarts();
        _clock->Reset();
    }
    const bool counting = CanAct() && (HasFocus() || ClockIgnoresFocus);
    const int seat = CurrentSeat();
    // The step is capped so that a stall costs little: a frame of 3 seconds takes only 0.25 off
    // the turn.
    const bool expired = _clock->Tick(State()->TurnNo, seat, counting, std::min(Time::UnscaledDelta(), MaxClockStep));
    if (!expired) {
        return;
    }
    // Seat and name are taken before the pass, because accepting it can make another seat the
    // current one.
    const std::string name = SeatName(seat);
    // Goes straight to the session, so a rejected timeout pass shows no error toast and is not
    // counted.
    if (_session->Submit(PassCommand(seat)).Accepted) {
        TurnTimeouts += 1;
        ShowToast(Loc::F("app.battle.timeout_pass", name), TimeoutToastSeconds);
    }
}

}  // namespace tarvik

/*
 * Routes a frame's input to the battle's handlers and paints the HUD back to front. Both paths ask
 * the same questions (hand-off, results, pause, open picker), so what is drawn on top is also what
 * gets the keys. `HandleInput` stops at the first state that claims the frame, while `Draw`
 * returns early once a covering layer has been painted. Pause, mode and toast are read from the
 * controller and its session on each use, so a change made by one panel is seen by the next.
 */
#include "client/app/hud/battle_hud.h"

#include <algorithm>
#include <optional>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_input.h"
#include "client/app/hud/battle_keys.h"
#include "client/app/hud/battlefield_pip_hud.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/feel_options_panel.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/hud/item_bar.h"
#include "client/app/hud/overlays.h"
#include "client/app/hud/result_screen.h"
#include "client/app/hud/seat_list.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/turn_timer_view.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/hud/weather_panel.h"
#include "client/app/screens/daily_hud.h"
#include "client/match/session/battle_session.h"
#include "client/services/archive/award_ceremony.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr float SeatListWidth = 262.0f;
constexpr float Margin = 8.0f;
// The pause button ends at 8 + 52 = 60, which leaves 6 units before the forecast.
constexpr float WeatherLeft = 66.0f;
constexpr float WeatherMinWidth = 150.0f;
constexpr float WeatherMaxWidth = 300.0f;
constexpr float WeatherReserve = 224.0f;
constexpr float PauseSize = 52.0f;
constexpr float ToastMaxWidth = 560.0f;
constexpr float ToastTop = 96.0f;
constexpr float ToastHeight = 52.0f;
constexpr float ToastGap = 8.0f;
constexpr float HintWidth = 300.0f;
constexpr float HintHeight = 24.0f;
constexpr float HintLead = 26.0f;
// Room between the hint's plate and its text, each side, virtual units.
constexpr float HintPadding = 6.0f;
constexpr float FlashWidth = 360.0f;

}  // namespace

// The control panel takes references to the picker and the item bar, so those two must be built
// before it. Members are initialised in the order the class declares them, not in the order of
// this list; keep the declarations in step.
BattleHud::BattleHud(GameApp& app, BattleController& controller)
    : _app(app),
      _c(controller),
      _weather(std::make_unique<WeatherPanel>()),
      _input(std::make_unique<BattleInput>(controller)),
      _keys(std::make_unique<BattleKeys>(controller)),
      _picker(std::make_unique<WeaponPicker>(controller)),
      _items(std::make_unique<ItemBar>(controller)),
      _controls(std::make_unique<ControlPanel>(controller, *_picker, *_items)),
      _overlays(std::make_unique<Overlays>(app, controller)),
      _result(std::make_unique<ResultScreen>(app, controller)),
      _pip(std::make_unique<BattlefieldPipHud>(controller)) {
    HudPanels::ResetCaches();
}

// Defined here because the header only forward-declares the panels, and destroying a `unique_ptr`
// needs the complete type.
BattleHud::~BattleHud() = default;

float BattleHud::WeatherWidth(float virtualWidth) {
    // A width of 1000 gives 500 - 224 = 276. The limits take over below 748 (150) and above 1048
    // (300).
    return std::clamp(virtualWidth / 2 - WeatherReserve, WeatherMinWidth, WeatherMaxWidth);
}

float BattleHud::TopBandBottom(const BattleController& controller) {
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    const bool weather = shown != nullptr && shown->Env != nullptr;
    // Without weather the forecast counts as zero, so the turn strip alone sets the band.
    const float forecast = weather ? Margin + WeatherPanel::PanelHeight + controller.Hud().WeatherGrowth : 0.0f;
    return std::max(HudPanels::TurnStripBottom, forecast);
}

Rect BattleHud::PipBounds() const {
    return _pip->Bounds();
}

bool BattleHud::ShowingResult() const {
    BattleWorld* world = _c.World();
    // While the world still plays, the finished session does not count as a result yet, so the
    // last shot is seen to its end. With no world there is nothing to wait for.
    return _c.Session().IsOver() && (world == nullptr || !world->IsPlaying());
}

bool BattleHud::InHandoff() const {
    return _c.HandoffSeat >= 0 && !ShowingResult();
}

bool BattleHud::Paused() const {
    return _c.Session().Paused;
}

void BattleHud::HandleInput() {
    if (KeyBindings::Down(KeyAction::Guide) && !InHandoff()) {
        _app.OpenGuide();
        return;
    }
    // Tested before the pause and hand-off branches, which return: further down, the back key
    // could not close the pause menu.
    if (KeyBindings::Down(KeyAction::Cancel)) {
        HandleBack();
        return;
    }
    if (Paused()) {
        _overlays->HandlePauseKeys();
        return;
    }
    if (InHandoff()) {
        _overlays->HandleHandoffKeys();
        return;
    }
    if (ShowingResult()) {
        // The camera stays live behind the results.
        _result->HandleKeys();
    }
    if (_picker->Open) {
        if (_c.CanAct()) {
            _picker->HandleKeys();
        } else {
            // The turn may end while the list is open. The frame is still used up, so the press
            // that was meant for the list does not reach the battle.
            _picker->Hide();
        }
        return;
    }
    if (KeyBindings::Down(KeyAction::WeaponList) && _c.CanAct() && _c.Mode == InputMode::Aim) {
        _picker->Show();
        return;
    }
    _input->Update();
    _keys->Update(*_items);
}

bool BattleHud::HandleBack() {
    if (ShowingResult()) {
        // This call may consume the key, so it comes before the other result cases; otherwise one
        // press would both end a card and toggle the results.
        if (AwardCeremony::HandleKeys()) {
            // A card shows: the back key ends the ceremony, the results stay.
        } else if (Paused()) {
            _c.SetPaused(false);
        } else {
            _result->ToggleHidden();
        }
    } else if (_picker->Open) {
        _picker->Hide();
    } else if (_keys->ItemArmed()) {
        _keys->DisarmItems();
    } else if (!Paused() && _c.Mode != InputMode::Aim) {
        _c.SetMode(InputMode::Aim);
    } else {
        _c.TogglePause();
    }
    return true;
}

void BattleHud::Draw() {
    ++DrawCount;
    const bool paused = Paused();
    // Returns before anything of the battle is painted, so neither player sees the other's HUD
    // while the device changes hands.
    if (InHandoff()) {
        if (paused) {
            _overlays->Backdrop();
            _overlays->Pause();
        } else {
            _overlays->Handoff();
        }
        return;
    }
    const bool showingResult = ShowingResult();
    std::shared_ptr<const BattleState> shown = _c.Shown();
    if (!showingResult && StatusView::FlashObscures(shown.get(), StatusPresenter::Viewer(_c))) {
        DrawFlashed();
        return;
    }
    // Collapsed results uncover the field, so the tags and panels that belong to it come back.
    const bool worldLayer = !showingResult || _result->Collapsed();
    // The pause menu is drawn over the tags and the top bar: what of them it would cover gives way.
    const std::optional<Rect> pauseMenu =
        paused && !showingResult ? std::optional<Rect>(Overlays::PauseBounds()) : std::nullopt;
    const bool callouts = worldLayer && HudProbe::On(HudProbe::Callouts);
    if (callouts) {
        CalloutLayer::DrawGroundMarks(_c);
    }
    if (worldLayer && HudProbe::On(HudProbe::Tags)) {
        HudPanels::WorldTags(_c, pauseMenu);
    }
    // Callouts come after the tags and the ground marks before them, so the tags lie between the
    // two.
    if (callouts) {
        CalloutLayer::Draw(_c);
    }
    if (HudProbe::On(HudProbe::TopBar)) {
        HudPanels::TopBar(_c, _picker->Open, pauseMenu);
    }
    const float w = UiSkin::Width();
    if (worldLayer) {
        if (HudProbe::On(HudProbe::Seats)) {
            SeatList::Draw(_c, w - SeatListWidth - Margin, Margin);
        }
        if (HudProbe::On(HudProbe::Weather)) {
            _weather->Draw(_c, WeatherLeft, Margin, WeatherWidth(w));
        }
        // The labels in the world give way only while the player can act and is aiming.
        if (HudProbe::On(HudProbe::WeatherWorld) && (!_c.CanAct() || _c.Mode != InputMode::Aim)) {
            _weather->DrawWorldLabels(_c);
        }
        if (HudProbe::On(HudProbe::Tags)) {
            TankTags::DrawOverPanels(_c);
        }
    }
    if (!showingResult && !paused && HudProbe::On(HudProbe::Timer)) {
        TurnTimerView::Draw(_c, _picker->Open);
    }
    // Results win over the pause menu: with both active, this return comes first and the menu is
    // not drawn.
    if (showingResult) {
        _result->Draw();
        return;
    }
    if (paused) {
        _overlays->Pause();
        FeelOptionsPanel::Draw();
        return;
    }
    DrawPauseButton();
    if (_picker->Open) {
        _picker->Draw();
        return;
    }
    _pip->Draw();
    DailyHud::Draw(_c);
    // Read once, so the controls and the hint agree within this pass even if a button drawn by the
    // panel changes the armed item.
    const bool armed = _keys->ItemArmed();
    if (HudProbe::On(HudProbe::Controls)) {
        _controls->Draw(armed);
    }
    if (armed) {
        DrawItemHint();
    }
    DrawToast();
}

// Stands in for the whole of `Draw` while the flash blocks the view: tags, seats, weather and
// overview are left out, but pause, timer, picker and controls remain so the turn can go on.
void BattleHud::DrawFlashed() {
    const UiStyles& styles = UiSkin::Styles();
    const float w = UiSkin::Width();
    Rect box = UiSkin::R(w / 2 - FlashWidth / 2, 10, FlashWidth, 48);
    Gui::Box(box, {}, *styles.Panel);
    GuiText::Label(box, LocText::Of("status.flash.screen_blocked"), *styles.CenterBold);
    if (Paused()) {
        _overlays->Pause();
        FeelOptionsPanel::Draw();
        return;
    }
    DrawPauseButton();
    if (HudProbe::On(HudProbe::Timer)) {
        TurnTimerView::Draw(_c, _picker->Open);
    }
    if (_picker->Open) {
        _picker->Draw();
    } else if (HudProbe::On(HudProbe::Controls)) {
        _controls->Draw(_keys->ItemArmed());
    }
    DrawToast();
}

void BattleHud::DrawPauseButton() {
    // The button reports its click from inside the draw call, so the pause state can change midway
    // through a pass.
    if (GuiText::Button(UiSkin::R(Margin, Margin, PauseSize, PauseSize), "II", *UiSkin::Styles().Button)) {
        _c.TogglePause();
    }
}

void BattleHud::DrawItemHint() {
    const float pipTop = _pip->Top();
    const float columnBottom = ControlPanel::LeftColumnBottom(_c);
    // The hint sits 26 units above the overview panel if the left column ends higher than that.
    // With the panel's top at 500, a column ending at 470 gives x 8, y 474; one ending at 480
    // sends the hint to x 248, 190 units above the bottom edge.
    const float x = columnBottom <= pipTop - HintLead ? Margin : 248.0f;
    const float y = columnBottom <= pipTop - HintLead ? pipTop - HintLead : UiSkin::Height() - 190.0f;
    const std::string& text = LocText::Of("ui.b.hud.item_number");
    const UiStyles& styles = UiSkin::Styles();
    // Measuring text is repeated only after a change of language or skin. The size is divided by
    // the scale to get virtual units, with a floor of 0.01 so a zero scale cannot divide.
    if (_itemHintLoc != Loc::Version() || _itemHintSkin != UiSkin::Generation()) {
        _itemHintLoc = Loc::Version();
        _itemHintSkin = UiSkin::Generation();
        _itemHintWidth = styles.Small->CalcSize(text).x / std::max(UiSkin::Scale(), 0.01f);
    }
    // The hint lies over the battlefield, which may be as pale as its letters: it stands on the HUD's dark plate.
    const float plateWidth = std::min(_itemHintWidth, HintWidth) + 2.0f * HintPadding;
    _itemHintPlate = UiSkin::V(x, y, plateWidth, HintHeight);
    Gui::Box(_itemHintPlate, {}, *styles.Panel);
    GuiText::Label(UiSkin::V(x + HintPadding, y, HintWidth, HintHeight), text, *styles.Small);
}

void BattleHud::DrawToast() {
    if (_c.Toast.empty() || static_cast<float>(Time::UnscaledNow()) > _c.ToastUntil) {
        return;
    }
    const float w = UiSkin::Width();
    const float width = std::min(ToastMaxWidth, w - 40);
    float x = (w - width) / 2;
    float y = ToastTop;
    // What lies over the battle beside the HUD (an online match's connection strip) would hide the message: it
    // moves left of it where there is room, else under it.
    const Rect safe = UiSkin::Safe();
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    // A rect is tested against the position left by those before it, so their order can affect
    // where the toast ends up.
    for (const Rect& gui : UiSkin::CoveredRects()) {
        // Covered rects come in GUI pixels; taking off the safe area's origin and dividing by the
        // scale brings them into the toast's virtual units.
        const Rect c{(gui.X - safe.X) / scale, (gui.Y - safe.Y) / scale, gui.Width / scale, gui.Height / scale};
        // Rects that merely touch do not overlap.
        if (x + width <= c.X || c.X + c.Width <= x || y + ToastHeight <= c.Y || c.Y + c.Height <= y) {
            continue;
        }
        // On a width of 1280 the toast spans 360 to 920. A cover starting at 800 moves it to x 800
        // - 8 - 560 = 232; one starting at 500 would need -68, so the toast drops below it
        // instead.
        if (c.X - ToastGap - width >= ToastGap) {
            x = c.X - ToastGap - width;
        } else {
            y = c.Y + c.Height + ToastGap;
        }
    }
    Rect box = UiSkin::R(x, y, width, ToastHeight);
    Gui::Box(box, {}, *UiSkin::Styles().Modal);
    GuiText::Label(box, _c.Toast, *UiSkin::Styles().Center);
}

}  // namespace tarvik

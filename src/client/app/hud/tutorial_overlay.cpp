#include "client/app/hud/tutorial_overlay.h"

#include <algorithm>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr int TutorialSeat = 0;
constexpr float PanelWidth = 580.0f;
constexpr float PanelHeight = 76.0f;
constexpr float ButtonWidth = 86.0f;
constexpr float TextRight = 110.0f;
// Below the top bar and its turn strip, and clear of the seat list on the right.
constexpr float PanelTop = 100.0f;
constexpr float SideReserve = 278.0f;

TutorialObservation Observe(BattleController& c, bool fired) {
    TutorialObservation o;
    o.InMove = c.Mode == InputMode::Move;
    const std::shared_ptr<BattleState>& state = c.State();
    o.HasMoved = state != nullptr && state->CurrentSeat == TutorialSeat && state->MovedThisTurn;
    o.Fired = fired;
    if (c.AimCount() > TutorialSeat) {
        const AimState& aim = c.AimFor(TutorialSeat);
        o.Yaw = aim.Yaw10;
        o.Pitch = aim.Pitch10;
        o.Power = aim.Power;
        o.Weapon = aim.WeaponId;
    }
    return o;
}

}  // namespace

TutorialOverlay::TutorialOverlay(BattleController& controller) : _c(controller), _progress(Observe(controller, false)) {
    _accepted = _c.Session().Accepted.Subscribe(
        [this](const ResolveResult& result, const GameCommand& command) { OnAccepted(result, command); });
}

TutorialOverlay::~TutorialOverlay() {
    Dispose();
}

void TutorialOverlay::Dispose() {
    _accepted.Reset();
}

TutorialObservation TutorialOverlay::Read() const {
    return Observe(_c, _fired);
}

void TutorialOverlay::OnAccepted(const ResolveResult& /*result*/, const GameCommand& command) {
    if (command.Type() == CommandType::Fire && command.Seat == TutorialSeat) {
        _fired = true;
    }
}

void TutorialOverlay::Update() {
    if (Closed) {
        return;
    }
    const TutorialStep previous = _progress.Step();
    _progress.Observe(Read());
    if (_progress.Step() == TutorialStep::Fire && previous != TutorialStep::Fire) {
        // A shot taken before the fire step must not complete it.
        _fired = false;
    }
    NotifyCompletion();
}

void TutorialOverlay::NotifyCompletion() {
    if (_progress.Step() == TutorialStep::Complete && !_notified) {
        _notified = true;
        Completed.Raise();
    }
}

void TutorialOverlay::Draw() {
    if (_textsLoc != Loc::Version() || _textsStep != _progress.Step()) {
        _textsLoc = Loc::Version();
        _textsStep = _progress.Step();
        const bool complete = _textsStep == TutorialStep::Complete;
        _heading = complete ? Loc::T("tutorial.completed")
                            : Loc::F("tutorial.step", static_cast<int>(_textsStep) + 1, StepCount);
        _instruction = Loc::T(Steps[static_cast<size_t>(_textsStep)]);
        _button = Loc::T(complete ? "tutorial.done" : "ui.common.close");
        _buttonWidth = -1.0f;
    }
    const UiStyles& styles = UiSkin::Styles();
    const float width = UiSkin::Width();
    const float w = std::min({width - 16.0f, PanelWidth, width - 2.0f * SideReserve});
    const float x = (width - w) / 2.0f;
    const float y = PanelTop;
    Gui::Box(UiSkin::V(x, y, w, PanelHeight), {}, *styles.Modal);
    GuiText::Label(UiSkin::V(x + 8.0f, y + 3.0f, w - TextRight, 24.0f), _heading, *styles.SmallBold);
    TextWrap::Label(UiSkin::V(x + 8.0f, y + 27.0f, w - TextRight, 46.0f), _instruction, *styles.SmallWrap);
    const Rect button = UiSkin::R(x + w - 94.0f, y + 16.0f, ButtonWidth, 46.0f);
    if (_buttonWidth != button.Width || _buttonBase != styles.Button) {
        _buttonWidth = button.Width;
        _buttonBase = styles.Button;
        _buttonText = TextFit::Fit(styles.Button, _button, button.Width, _buttonStyle);
    }
    if (Gui::Button(button, _buttonText, *_buttonStyle)) {
        Closed = true;
    }
}

}  // namespace tarvik

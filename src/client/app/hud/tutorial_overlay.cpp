#include "client/app/hud/tutorial_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/battle_framing.h"
#include "client/app/battle/hud_model.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/seat_list.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/screens/controls_guide.h"
#include "client/match/session/battle_session.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {
namespace {

constexpr int TutorialSeat = 0;
constexpr float PanelWidth = 580.0f;
constexpr float PanelHeight = 76.0f;
// The instruction starts this far under the card's top and ends this far above its bottom.
constexpr float TextTop = 27.0f;
constexpr float TextBottom = 3.0f;
constexpr float ButtonWidth = 86.0f;
constexpr float TextRight = 110.0f;
// Below the top bar, its turn strip and the note that the computer takes aim, and clear of the seat list on the right.
constexpr float PanelTop = HudPanels::AiNoteBottom + 4.0f;
constexpr float SideReserve = 278.0f;
// On a small screen the card stands beside the view, under the seat list at the right edge, this wide: across the
// top it would leave no free band between the top bar and the panels at the bottom.
constexpr float BesideWidth = 340.0f;
constexpr float BesideMargin = 8.0f;
constexpr float SeatListTop = 8.0f;
constexpr float BesideGap = 12.0f;
constexpr float MinBesideWidth = 300.0f;
// The lowest the card goes: its bottom this far above the screen's bottom, over the move panel, the tallest of the
// panels there.
constexpr float LowestBottom = 168.0f;
// The card's tops are tried this far apart, from under the top bar down to the lowest.
constexpr float TopStep = 8.0f;
// Room the card keeps around the player's tank, its tag and the cells it can move to: a shell aimed at the tank
// falls there, and the step may ask the player to pick one of them.
constexpr float PlayerMargin = 12.0f;
constexpr size_t BodyRoom = 16;
constexpr size_t CellRoom = 64;
// The camera is at rest once it has moved, for RestSeconds, by less than this share of its distance to the focus and
// turned by less than this angle (radians) a second: its easing leaves a long tail of motions nobody sees.
constexpr float StillShare = 0.02f;
constexpr float StillTurn = 0.02f;
constexpr float RestSeconds = 0.3f;
constexpr float MinFrameSeconds = 1e-4f;

struct RecentCard {
    Rect Card;
    std::int64_t Frame = -1;
};

RecentCard& Recent() {
    static RecentCard recent;
    return recent;
}

// How many of the rects the card would cover at a place.
int Covered(const Rect& card, std::span<const Rect> rects) {
    int n = 0;
    for (const Rect& r : rects) {
        n += card.Overlaps(r) ? 1 : 0;
    }
    return n;
}

Rect Grown(const Rect& r, float by) {
    return {r.X - by, r.Y - by, r.Width + 2.0f * by, r.Height + 2.0f * by};
}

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
    _player.reserve(CellRoom);
    _others.reserve(BodyRoom);
    _accepted = _c.Session().Accepted.Subscribe(
        [this](const ResolveResult& result, const GameCommand& command) { OnAccepted(result, command); });
}

TutorialOverlay::~TutorialOverlay() {
    Dispose();
}

void TutorialOverlay::Dispose() {
    _accepted.Reset();
}

std::string_view TutorialOverlay::Instruction(TutorialStep step, bool touch) {
    const auto index = static_cast<size_t>(step);
    const std::string_view key = touch ? TouchSteps[index] : Steps[index];
    return key.empty() ? Steps[index] : key;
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
    const bool touch = ControlsGuide::PreferTouch();
    if (_textsLoc != Loc::Version() || _textsStep != _progress.Step() || _textsTouch != touch) {
        _textsLoc = Loc::Version();
        _textsStep = _progress.Step();
        _textsTouch = touch;
        const bool complete = _textsStep == TutorialStep::Complete;
        _heading = complete ? Loc::T("tutorial.completed")
                            : Loc::F("tutorial.step", static_cast<int>(_textsStep) + 1, StepCount);
        _instruction = Loc::T(Instruction(_textsStep, touch));
        _button = Loc::T(complete ? "tutorial.done" : "ui.common.close");
        _buttonWidth = -1.0f;
    }
    const UiStyles& styles = UiSkin::Styles();
    const float width = UiSkin::Width();
    const bool beside = HudPanels::Compact();
    const std::shared_ptr<const BattleState> shown = _c.Shown();
    float w = std::min({width - 16.0f, PanelWidth, width - 2.0f * SideReserve});
    float x = (width - w) / 2.0f;
    float baseTop = PanelTop;
    if (beside) {
        w = std::min(width - 2.0f * BesideMargin, BesideWidth);
        x = width - BesideMargin - w;
        baseTop = SeatListTop + (shown != nullptr ? SeatList::Height(*shown) : 0.0f) + BesideGap;
        // The note that the computer takes aim shows under the turn strip on its turns: the card narrows to keep
        // beside it, or where that would leave too little, stands below it. Its place does not change with the turn.
        const float noteRight = HudPanels::AiNotePlace(_c).XMax() + BesideMargin;
        if (x < noteRight && baseTop < HudPanels::AiNoteBottom) {
            if (width - BesideMargin - noteRight >= MinBesideWidth) {
                x = noteRight;
                w = width - BesideMargin - x;
            } else {
                baseTop = PanelTop;
            }
        }
    }
    FitHeight(w - TextRight);
    const float y = CardTop(x, w, baseTop);
    const float h = _height;
    Recent() = {{x, y, w, h}, Time::FrameCount()};
    // The camera frames the view clear of the card's own place, wherever the card stepped aside to in this frame: a
    // view that followed the step would bring back under the card what it stepped off.
    HudModel& hud = _c.Hud();
    hud.Card = {x, baseTop, w, h};
    hud.CardBeside = beside;
    hud.CardFrame = Time::FrameCount();
    // Published as a panel: the tanks' tags keep off it, and a touch that begins on it does not reach the world.
    Gui::Box(UiSkin::R(x, y, w, h), {}, *styles.Modal);
    GuiText::Label(UiSkin::V(x + 8.0f, y + 3.0f, w - TextRight, 24.0f), _heading, *styles.SmallBold);
    TextWrap::Label(UiSkin::V(x + 8.0f, y + TextTop, w - TextRight, h - TextTop - TextBottom), _instruction,
                    *styles.SmallWrap);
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

void TutorialOverlay::FitHeight(float textWidth) {
    const UiStyles& styles = UiSkin::Styles();
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    if (_heightFor == _instruction && _heightWidth == textWidth && _heightStyle == styles.SmallWrap &&
        _heightScale == scale) {
        return;
    }
    _heightFor = _instruction;
    _heightWidth = textWidth;
    _heightStyle = styles.SmallWrap;
    _heightScale = scale;
    const float px = textWidth * scale;
    const float text = styles.SmallWrap->CalcHeight(TextWrap::Wrap(_instruction, styles.SmallWrap.get(), px), px);
    _height = std::max(PanelHeight, TextTop + text / scale + TextBottom);
}

void TutorialOverlay::Gather() {
    _player.clear();
    _others.clear();
    BattleWorld* world = _c.World();
    const CameraRig* rig = _c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    const std::shared_ptr<const BattleState> shown = _c.Shown();
    if (world == nullptr || camera == nullptr || shown == nullptr) {
        return;
    }
    // Each tank with its tag and marker where they stand when nothing is in their way: a tag steps aside from the
    // card, and a card that went after the tag's new place would chase it round the screen.
    for (const TankView* view : world->Tanks()) {
        BattleFraming::TankRoom room;
        if (view == nullptr || !BattleFraming::RoomOf(_c, *view, room)) {
            continue;
        }
        std::vector<Rect>& into = view->Seat() == TutorialSeat ? _player : _others;
        const float margin = view->Seat() == TutorialSeat ? PlayerMargin : 0.0f;
        for (const Rect& box : {room.Body, room.Tag, room.Marker}) {
            if (box.Width > 0.0f && box.Height > 0.0f) {
                into.push_back(Grown(box, margin));
            }
        }
    }
    // The cells the player can move to: lit in move mode, and where a shell aimed at the tank falls.
    if (shown->CurrentSeat == TutorialSeat && shown->Version != _reachVersion) {
        _reachVersion = shown->Version;
        _reach.clear();
        for (const MoveOption& option : MoveRules::Reachable(*shown, _c.Rules(), TutorialSeat)) {
            _reach.push_back(option.Destination);
        }
    }
    const CellHighlighter* lit = world->Highlights();
    const HexLayout layout = shown->Layout();
    const auto addCell = [&](const CellKey& cell) {
        Rect box;
        if (LabelPlan::FaceBox(*camera, layout, cell, box)) {
            _player.push_back(Grown(box, PlayerMargin));
        }
    };
    if (lit != nullptr && !lit->Options().empty()) {
        for (const MoveOption& option : lit->Options()) {
            addCell(option.Destination);
        }
    } else if (shown->CurrentSeat == TutorialSeat) {
        for (const CellKey& cell : _reach) {
            addCell(cell);
        }
    }
}

float TutorialOverlay::CardTop(float x, float w, float baseTop) {
    const float lowest = std::max(baseTop, UiSkin::Height() - LowestBottom - _height);
    if (_top < baseTop || _top > lowest || x != _x) {
        _top = baseTop;
        _x = x;
    }
    Gather();
    const auto player = [&](float top) { return Covered({x, top, w, _height}, _player); };
    const auto others = [&](float top) { return Covered({x, top, w, _height}, _others); };
    // The card stays where it is while it keeps off the player's tank, tag and cells there, and looks for a better
    // place only on the player's own turn with the camera at rest: a tank that it meets while the camera sweeps by or
    // the computer plays is gone a moment later, and a card that went after each of them would take the player's
    // clicks elsewhere. The other tanks are the camera's to keep out from under it, and their tags step aside.
    const CameraRig* rig = _c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    const bool resting = camera != nullptr && CameraResting(*camera, rig->Focus());
    if (!resting || !_c.CanAct() || _c.CurrentSeat() != TutorialSeat || player(_top) == 0) {
        return _top;
    }
    // The place nearest to the top that keeps off the player's tank, its tag and its cells, and covers the fewest
    // other tanks and tags.
    float bestTop = _top;
    int bestPlayer = player(_top);
    int bestOthers = others(_top);
    for (float top = baseTop; top <= lowest + 0.5f * TopStep; top += TopStep) {
        const float place = std::min(top, lowest);
        const int p = player(place);
        const int o = others(place);
        if (p < bestPlayer || (p == bestPlayer && o < bestOthers)) {
            bestTop = place;
            bestPlayer = p;
            bestOthers = o;
        }
    }
    _top = bestTop;
    return _top;
}

bool TutorialOverlay::CameraResting(const Camera& camera, glm::vec3 focus) {
    const std::int64_t frame = Time::FrameCount();
    if (frame == _restFrame) {
        return _resting;
    }
    _restFrame = frame;
    const glm::vec3 position = camera.Transform().Position();
    const glm::quat rotation = camera.Transform().Rotation();
    const float dt = std::max(Time::UnscaledDelta(), MinFrameSeconds);
    // Speeds a second: the share of the distance to the focus that the camera moved, and the angle it turned.
    const float reach = std::max(glm::distance(position, focus), 1.0f);
    const float moved = glm::distance(position, _cameraPosition) / reach / dt;
    const float turned = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(rotation, _cameraRotation)))) / dt;
    _cameraPosition = position;
    _cameraRotation = rotation;
    const float now = static_cast<float>(Time::UnscaledNow());
    if (moved > StillShare || turned > StillTurn) {
        _stillSince = now;
    }
    _resting = now - _stillSince >= RestSeconds;
    return _resting;
}

std::optional<Rect> TutorialOverlay::RecentCard() {
    const auto& recent = Recent();
    const std::int64_t frame = Time::FrameCount();
    if (recent.Frame < 0 || frame - recent.Frame > 1) {
        return std::nullopt;
    }
    return recent.Card;
}

void TutorialOverlay::ResetForTests() {
    Recent() = {};
}

}  // namespace tarvik

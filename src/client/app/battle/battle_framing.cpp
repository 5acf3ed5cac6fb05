#include "client/app/battle/battle_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/display/display_notice.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/seat_list.h"
#include "client/match/session/battle_session.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_framing.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// The top band is lower while a human acts, the bottom band lower while aiming.
constexpr float HumanTopBandUnits = 100.0f;
constexpr float AimBottomBandUnits = 130.0f;
constexpr float SeatListRightUnits = 262.0f + 16.0f;
constexpr float SeatListWidthUnits = 278.0f;
constexpr float SeatListExtraUnits = 8.0f + 12.0f;
constexpr float ControlColumnWidthUnits = 246.0f;
constexpr float ControlColumnExtraUnits = 12.0f;
constexpr float MaxScreenShift = 0.3f;
constexpr float OverScreenShift = 0.0f;
constexpr float WatchScreenShift = 0.1f;
// Room kept between a panel over the view and the top of what the player must see of a tank under it.
constexpr float CoverClearanceUnits = 8.0f;

bool ApproximatelyEqual(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

}  // namespace

BattleFraming::BattleFraming(BattleController& controller) : _controller(controller) {}

void BattleFraming::UpdateCameraFrame() {
    CameraRig* rig = _controller.Rig();
    if (rig == nullptr) {
        return;
    }
    const float s = UiSkin::Scale();
    const Rect safe = UiSkin::Safe();
    const glm::vec2 screen = Gui::ScreenSize();
    const bool canAct = _controller.CanAct();
    float topBand = _controller.Session().AiThinking() ? TopBandUnits : HumanTopBandUnits;
    const HudModel& hud = _controller.Hud();
    const bool underCard = hud.CardFrame >= 0 && Time::FrameCount() - hud.CardFrame <= 1;
    // A card across the top covers the view down to the bottom of its own place, wherever it stepped to: a camera
    // that followed the card would move what the card steps off back under it. One beside the view is a panel next
    // to the seat list.
    const bool cardOnTop = underCard && !hud.CardBeside;
    // Panels laid over the view that the tanks and their tags are kept out from under.
    std::array<Cover, 3> covers{};
    size_t coverCount = 0;
    if (underCard) {
        covers[coverCount++] = {hud.Card, false};
    }
    if (cardOnTop) {
        topBand = std::max(topBand, hud.Card.YMax());
    }
    // The notice that full screen was refused covers its band across the top while it shows over the view.
    const std::optional<Rect> notice = DisplayNotice::RecentOverView();
    if (notice.has_value()) {
        covers[coverCount++] = {*notice, false};
        topBand = std::max(topBand, notice->YMax());
    }
    // The note that the computer takes aim stands over the view under the turn strip: the turn marker over the
    // computer's tag would give way to it. The other tanks' tags step aside from the note, and the picture stays
    // where it is for them.
    if (const std::optional<Rect> note = HudPanels::AiNotePlate(_controller)) {
        covers[coverCount++] = {{(note->X - safe.X) / s, (note->Y - safe.Y) / s, note->Width / s, note->Height / s},
                                true};
    }
    // A card that comes or goes reframes the island at once, rather than at the next turn.
    if (underCard != _underCard) {
        _underCard = underCard;
        rig->RefitNow();
    }
    const float top = safe.Y + s * (topBand + TagAllowanceUnits);
    float bottom = screen.y - (safe.Y + safe.Height);
    if (canAct) {
        bottom += s * (_controller.Mode != InputMode::Aim ? BottomBandUnits : AimBottomBandUnits);
    }
    const float left = safe.X;
    const float right = screen.x - (safe.X + safe.Width);
    rig->SetViewInsets(top, bottom, left, right);

    UpdateCornerPanels(*rig, canAct, underCard && hud.CardBeside ? &hud.Card : nullptr);

    if (!ApproximatelyEqual(s, _frameScale)) {
        if (_frameScale > 0.0f) {
            rig->RefitNow();
        }
        _frameScale = s;
    }
    // The shift puts the focus (the acting tank, the shell, the impact) in the middle of the free band. Under a panel
    // across the top that band may lie below the screen's middle, and the picture moves down.
    const float freeMiddle = (bottom - top) / std::max(1.0f, screen.y);
    const bool coveredTop = cardOnTop || notice.has_value();
    const float lowest = coveredTop ? -MaxScreenShift : 0.0f;
    float shift = WatchScreenShift;
    if (canAct) {
        shift = std::clamp(freeMiddle, lowest, MaxScreenShift);
    } else if (_controller.State()->IsEnded()) {
        shift = OverScreenShift;
    } else if (coveredTop) {
        shift = std::clamp(freeMiddle, lowest, WatchScreenShift);
    }
    const float bottomLimit = (screen.y - bottom - safe.Y) / std::max(s, 0.01f);
    rig->ScreenShift = KeepClearOfCovers(*rig, shift, std::span<const Cover>(covers.data(), coverCount), bottomLimit);
}

bool BattleFraming::RoomOf(BattleController& controller, const TankView& view, TankRoom& room) {
    const CameraRig* rig = controller.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    const BattleWorld* world = controller.World();
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    const int seat = view.Seat();
    if (camera == nullptr || world == nullptr || world->Tags == nullptr || shown == nullptr ||
        !view.Object().ActiveInScene() || seat < 0 || seat >= shown->PlayerCount() ||
        StatusPresenter::IsConcealed(seat)) {
        return false;
    }
    glm::vec2 anchor;
    if (!LabelPlan::BodyBox(*camera, view.Transform().Position(), room.Body) ||
        !CalloutLayer::Project(*camera, view.TagAnchor(), anchor)) {
        return false;
    }
    // The layout measures in GUI pixels; its tag box and the marker over it, around the anchor, in virtual units.
    const NameTagLayout& layout = *world->Tags;
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const Rect tag = layout.Box({0.0f, 0.0f});
    room.Tag = {anchor.x + tag.X / scale, anchor.y + tag.Y / scale, tag.Width / scale, tag.Height / scale};
    const Rect& marker = layout.MarkerOverTag;
    const bool leading = seat == shown->CurrentSeat && !shown->IsEnded() && marker.Width > 0.0f;
    room.Marker = leading ? Rect{anchor.x + marker.X / scale, anchor.y + marker.Y / scale, marker.Width / scale,
                                 marker.Height / scale}
                          : Rect{};
    return true;
}

float BattleFraming::KeepClearOfCovers(const CameraRig& rig, float shift, std::span<const Cover> covers,
                                       float bottomLimit) {
    const Camera* camera = rig.Camera();
    BattleWorld* world = _controller.World();
    if (covers.empty() || camera == nullptr || world == nullptr || rig.InProjectileView()) {
        return shift;
    }
    // How far down (virtual units) the picture must move for everything under a cover to clear its bottom; what
    // lies wholly above a cover's top stays in sight there.
    float need = -std::numeric_limits<float>::max();
    float room = std::numeric_limits<float>::max();
    const int acting = _controller.CurrentSeat();
    for (const TankView* view : world->Tanks()) {
        TankRoom seen;
        if (view == nullptr || !RoomOf(_controller, *view, seen)) {
            continue;
        }
        if (view->Seat() == acting) {
            room = bottomLimit - seen.Body.YMax();
        }
        for (const Rect& box : {seen.Body, seen.Tag, seen.Marker}) {
            if (box.Width <= 0.0f || box.Height <= 0.0f) {
                continue;
            }
            for (const Cover& cover : covers) {
                if (cover.ActingOnly && view->Seat() != acting) {
                    continue;
                }
                const Rect& over = cover.Box;
                const bool across = box.X < over.XMax() && box.XMax() > over.X;
                if (across && box.YMax() > over.Y) {
                    need = std::max(need, over.YMax() + CoverClearanceUnits - box.Y);
                }
            }
        }
    }
    if (need == -std::numeric_limits<float>::max()) {
        return shift;
    }
    // The acting tank stays above the panels at the bottom, whatever lies under a cover.
    const float down = std::min(need, room);
    const glm::vec2 screen = Gui::ScreenSize();
    const float perUnit = 2.0f * UiSkin::Scale() / std::max(1.0f, screen.y);
    // Measured on the picture as it stands now, moved by the shift applied so far.
    const float target = rig.CurrentShift() - down * perUnit;
    return std::max(std::min(shift, target), -MaxScreenShift);
}

void BattleFraming::UpdateCornerPanels(CameraRig& rig, bool canAct, const Rect* card) {
    const std::shared_ptr<const BattleState> shown = _controller.Shown();
    const float seatListHeight = shown != nullptr ? SeatList::Height(*shown) : 0.0f;
    Rect right{UiSkin::Width() - SeatListRightUnits, 0.0f, SeatListWidthUnits, seatListHeight + SeatListExtraUnits};
    if (card != nullptr) {
        // A card beside the view stands under the seat list: the two make one panel in the corner.
        const float left = std::min(right.X, card->X);
        const float bottom = std::max(right.YMax(), card->YMax() + SeatListExtraUnits);
        right = {left, 0.0f, UiSkin::Width() - left, bottom};
    }
    const Rect seatList = UiSkin::V(right.X, right.Y, right.Width, right.Height);
    const Rect controls = canAct ? UiSkin::V(0.0f, 0.0f, ControlColumnWidthUnits,
                                             ControlPanel::LeftColumnBottom(_controller) + ControlColumnExtraUnits)
                                 : Rect{};
    rig.SetCornerPanels(controls, seatList);
}

void BattleFraming::FrameTurn(int seat, bool commandsSeat, bool instant) {
    UpdateCameraFrame();
    RefreshMapFrame();
    CameraRig* rig = _controller.Rig();
    if (rig == nullptr) {
        return;
    }
    if (_overview && !commandsSeat) {
        rig->ShowOverview(instant);
        return;
    }
    _overview = false;
    TankView* view = _controller.World()->Tank(seat);
    if (view != nullptr && view->Object().ActiveInScene()) {
        rig->FocusGameplay(view->Center(), instant, false);
    }
}

void BattleFraming::CenterOnActive() {
    _overview = false;
    CameraRig* rig = _controller.Rig();
    if (rig == nullptr) {
        return;
    }
    TankView* view = _controller.World()->Tank(_controller.CurrentSeat());
    if (view != nullptr && view->Object().ActiveInScene()) {
        rig->FocusGameplay(view->Center(), false, true);
    }
    if (_controller.Session().IsHumanTurn()) {
        rig->LookAlong(_controller.CurrentAim().YawDeg());
    }
}

void BattleFraming::ToggleOverview() {
    const bool wasOn = _overview;
    _overview = !_overview;
    if (wasOn) {
        CenterOnActive();
    }
    if (_overview) {
        RefreshMapFrame();
        if (CameraRig* rig = _controller.Rig()) {
            rig->ShowOverview(false);
        }
    }
}

void BattleFraming::RefreshMapFrame() {
    BattleWorld* world = _controller.World();
    const TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (terrain == nullptr) {
        return;
    }
    const TerrainGrid& grid = terrain->Grid();
    if (_islandGridKnown && grid.Serial() == _islandGridSerial && grid.Revision() == _islandRevision) {
        return;
    }
    _islandGridKnown = true;
    _islandGridSerial = grid.Serial();
    _islandRevision = grid.Revision();
    const HexLayout& layout = world->Layout();
    CameraFraming::IslandPoints(&grid, &layout, _islandPoints);
    if (_islandPoints.empty()) {
        return;
    }
    if (CameraRig* rig = _controller.Rig()) {
        rig->SetMapPoints(_islandPoints, CameraFraming::HexSpacing(layout));
    }
    if (BattlefieldPip* pip = world->Pip()) {
        pip->Frame(_islandPoints);
    }
}

}  // namespace tarvik

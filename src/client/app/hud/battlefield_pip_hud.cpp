/*
 * Lays out and draws a collapsible picture panel, with a square for each tank it may show. MinTop
 * limits ImageHeight, which with the open flag gives PanelHeight, and Top hangs that height from
 * the bottom margin. Draw reads these before its button can flip the flag, then passes the fitted
 * picture's rectangle to DrawTanks.
 */
#include "client/app/hud/battlefield_pip_hud.h"

#include <algorithm>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/control_panel.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr float IdleTop = 106.0f;
constexpr float ColumnGap = 30.0f;
constexpr float TitleWidth = 150.0f;
constexpr float ToggleX = 170.0f;
constexpr float ImageInset = 4.0f;

}  // namespace

BattlefieldPipHud::BattlefieldPipHud(BattleController& battle) : _battle(battle) {}

float BattlefieldPipHud::MinTop() const {
    const BattleWorld* world = _battle.World();
    if (!_battle.CanAct() || (world != nullptr && world->IsPlaying())) {
        return IdleTop;
    }
    return ControlPanel::LeftColumnBottom(_battle) + ColumnGap;
}

// The same whether the panel is open or not. With MinTop at 106, a canvas 240 high leaves 240 - 8
// - 44 - 106 = 82; from 290 up the cap of 132 holds.
float BattlefieldPipHud::ImageHeight() const {
    return std::clamp(UiSkin::Height() - BottomMargin - Header - MinTop(), 0.0f, MaxImageHeight);
}

float BattlefieldPipHud::PanelHeight() const {
    return _open ? ImageHeight() + Header : Header;
}

// A shrunken image puts the open panel's top exactly at MinTop: 240 - 8 - (82 + 44) = 106. The
// clamp matters once even the header no longer fits.
float BattlefieldPipHud::Top() const {
    return std::max(0.0f, UiSkin::Height() - BottomMargin - PanelHeight());
}

Rect BattlefieldPipHud::Bounds() const {
    return {Left, Top(), Width, PanelHeight()};
}

void BattlefieldPipHud::Draw() {
    BattleWorld* world = _battle.World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    if (pip == nullptr || pip->Texture() == nullptr || !pip->Framed()) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    const float top = Top();
    const float panelHeight = PanelHeight();
    const float imageHeight = ImageHeight();
    Gui::Box(UiSkin::R(Left, top, Width, panelHeight), {}, *styles.Panel);
    if (_titleVersion != Loc::Version()) {
        _titleVersion = Loc::Version();
        _title = Loc::T("hud.overview") + " · PIP";
    }
    GuiText::Label(UiSkin::V(16.0f, top, TitleWidth, Header), _title, *styles.SmallBold);
    if (Gui::Button(UiSkin::R(ToggleX, top, Header, Header), _open ? "-" : "+", *styles.Button)) {
        _open = !_open;
    }
    if (!_open || imageHeight <= ImageInset) {
        return;
    }
    const Rect area = UiSkin::V(12.0f, top + Header, 198.0f, imageHeight - ImageInset);
    const GpuTexture& texture = *pip->Texture();
    const float aspect = static_cast<float>(texture.Width()) / static_cast<float>(std::max(1, texture.Height()));
    // A 2:1 texture in an area of 198 by 128 becomes min(198, 256) = 198 by 99, centred with 14.5
    // above and below, so StretchToFill does not distort it.
    const float iw = std::min(area.Width, area.Height * aspect);
    const float ih = iw / aspect;
    const Rect image{area.X + (area.Width - iw) / 2.0f, area.Y + (area.Height - ih) / 2.0f, iw, ih};
    Gui::DrawTexture(image, texture, ScaleMode::StretchToFill);
    DrawTanks(*pip, image);
    // Input passes do not count as showing the picture, nor does a collapsed panel, which has
    // returned above.
    if (Gui::IsRepaint()) {
        pip->MarkVisible();
    }
}

void BattlefieldPipHud::DrawTanks(BattlefieldPip& pip, const Rect& image) {
    const BattleWorld* world = _battle.World();
    const Camera* camera = pip.Camera();
    const std::shared_ptr<const BattleState> shown = _battle.Shown();
    if (world == nullptr || camera == nullptr) {
        return;
    }
    const int current = shown != nullptr ? shown->CurrentSeat : -1;
    const float m = std::max(1.0f, UiSkin::Scale());
    const std::shared_ptr<GpuTexture> white = UiSkin::Tex(Color::White());
    for (const TankView* view : world->Tanks()) {
        if (view == nullptr || !view->Alive() || !view->Object().ActiveInScene() ||
            StatusPresenter::IsConcealed(view->Seat())) {
            continue;
        }
        const glm::vec3 p = camera->WorldToViewportPoint(view->Center());
        // A z of zero or less is not in front of the camera. Only the centre is tested, so a dot
        // at the edge may overhang the picture by half its size.
        if (p.z <= 0.0f || p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f) {
            continue;
        }
        const auto s = static_cast<float>(UiSkin::Px(view->Seat() == current ? 11.0f : 8.0f));
        const float left = image.X + image.Width * p.x - s / 2.0f;
        // Viewport y grows upward and GUI y downward: 0.75 lands a quarter of the height below the
        // image's top.
        const float top = image.Y + image.Height * (1.0f - p.y) - s / 2.0f;
        // The white square stays visible as a rim m wide around the seat colour: a dot of 8 with m
        // = 1 keeps 6 for the colour.
        Gui::DrawTexture({left, top, s, s}, *white);
        Gui::DrawTexture({left + m, top + m, s - 2.0f * m, s - 2.0f * m},
                         *UiSkin::Tex(_battle.SeatColor(view->Seat())));
    }
}

}  // namespace tarvik

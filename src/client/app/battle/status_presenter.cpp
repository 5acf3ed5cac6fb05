/*
 * Works out once per Update whose eyes this device looks through, and derives everything else from
 * that seat. Viewer picks the seat or -1; Update then fills the concealment table, scales the tank
 * views to match, places the sight circle, sways a shaken turret and hands over to UpdateAreaRing.
 * With -1 no tank is concealed and both rings are hidden. The table is shared state of the whole
 * program, which IsConcealed and Concealed read between updates.
 */
#include "client/app/battle/status_presenter.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_driver.h"
#include "client/match/session/battle_session.h"
#include "client/services/feel/feel_director.h"
#include "client/services/texts/catalog_texts.h"
#include "client/world/env/status_rings.h"
#include "client/world/overlays/aim_preview.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_view.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "host/app/time.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

// A sight or area radius in hexes reaches to the far edge of its outermost ring: half a hex beyond it, one hex being
// about 1.73 radii across.
constexpr float HexAcross = 1.73f;
// Length of the hurlshell arrow in hexes: 3 × 1.73 is about 5.19 hex radii.
constexpr float HurlArrowHexes = 3.0f;
// Multiplies the clock to give the sway's phase. Yaw follows the sine of that phase within 2
// degrees either way, and pitch the cosine of 1.3 times it within 1.2 degrees, so the two drift
// apart and the barrel does not trace one fixed loop.
constexpr float WobbleRate = 9.0f;
constexpr float WobbleYawDeg = 2.0f;
constexpr float WobblePitchDeg = 1.2f;
constexpr float WobblePitchRate = 1.3f;
constexpr float PreviewEndDrop = 0.3f;

std::array<bool, StatusPresenter::MaxSeats> g_concealed{};

// Hides a tank by scaling it to zero, without switching its object off. A visible tank is put back
// to exactly 1, so any other local scale set on this object is lost at the next Update. The
// comparison avoids writing the transform when nothing changed.
void ApplyConcealment(TankView& view, bool concealed) {
    const glm::vec3 want = concealed ? glm::vec3(0.0f) : glm::vec3(1.0f);
    tarvik::Transform& transform = view.Object().Transform();
    if (transform.LocalScale() != want) {
        transform.SetLocalScale(want);
    }
}

/// The highest solid cell of the shot's column; the shot's own cell when the column has none above the map's floor.
CellKey TopOfColumn(const BattleState& state, const CellKey& shot) {
    // A state without a map is searched down to layer 0.
    const int lowest = state.Map != nullptr ? state.Map->Bounds.MinLayer : 0;
    // Starts from the highest solid layer of the whole terrain, not from the shot, so it also
    // finds ground above the shot's cell. With the highest layer at 6, a shot at layer 4 and the
    // column solid up to 3, layers 6 to 4 are passed over and 3 is returned.
    for (int layer = state.Terrain.SolidLayers().Highest; layer >= lowest; --layer) {
        if (state.Terrain.IsSolid(shot.Q, shot.R, layer)) {
            return {shot.Q, shot.R, layer};
        }
    }
    return shot;
}

void UpdateAreaRing(BattleController& controller, BattleWorld& world, StatusRings& rings, bool aiming, float hex) {
    if (!aiming) {
        rings.HideArea();
        return;
    }
    const AimState& aim = controller.CurrentAim();
    const WeaponDef* weapon = controller.Rules().Weapons->TryGet(aim.WeaponId);
    const int r = CatalogTextsV3::AreaRadius(weapon);
    AimPreview* preview = world.Aim();
    // A negative radius means there is no area to draw, while 0 still gives a ring round a single
    // hex. The preview's end point is required even when the last shot supplies the centre below.
    if (preview == nullptr || !preview->EndPoint.has_value() || r < 0) {
        rings.HideArea();
        return;
    }
    glm::vec3 center = *preview->EndPoint - glm::vec3(0.0f, PreviewEndDrop, 0.0f);
    // Cleared on each pass, so that an anchor set for one seat does not stay when the ring goes
    // back to the preview's end point.
    rings.AreaAnchor.reset();
    // A seat that shot before aims round where its last shell landed, on the ground of that column.
    const FeelDirector* feel = FeelDirector::Current();
    const int seat = controller.CurrentSeat();
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    const BattleState* ground = shown != nullptr ? shown.get() : controller.State().get();
    if (feel != nullptr && ground != nullptr && feel->LastShots.Count(seat) > 0) {
        const CellKey shot = feel->LastShots.Cell(seat, 0);
        center = WorldSpace::TopFace(world.Layout(), TopOfColumn(*ground, shot));
        rings.AreaAnchor = shot;
    }
    glm::vec3 arrow(0.0f);
    if (aim.WeaponId == "hurlshell") {
        const float length = HurlArrowHexes * hex * HexAcross;
        // Yaw 0 points along +Z and yaw 90 along +X, hence the sine on X and the cosine on Z.
        const float yaw = aim.YawDeg() * static_cast<float>(M_PI) / 180.0f;
        arrow = glm::vec3(length * std::sin(yaw), 0.0f, length * std::cos(yaw));
    }
    // The added half reaches the outer edge of the last hex: radius 1 with a hex radius of 1 gives
    // 1.5 × 1.73, about 2.6.
    rings.ShowArea(center, (static_cast<float>(r) + 0.5f) * hex * HexAcross, arrow);
}

}  // namespace

std::array<bool, StatusPresenter::MaxSeats>& StatusPresenter::Concealed() {
    return g_concealed;
}

bool StatusPresenter::IsConcealed(int seat) {
    if (seat < 0 || seat >= MaxSeats) {
        return false;
    }
    return g_concealed[static_cast<size_t>(seat)];
}

int StatusPresenter::Viewer(const BattleController& controller) {
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (shown == nullptr || shown->IsEnded() || controller.HandoffSeat >= 0) {
        return -1;
    }
    const int s = shown->CurrentSeat;
    const BattleSession& session = controller.Session();
    // With a driver, the driver decides which seats this device commands; without one, each seat
    // that is not an AI's counts as a viewer, so on a shared device the view passes along with the
    // turn.
    if (session.Driver() != nullptr) {
        return session.Driver()->CanCommand(s) ? s : -1;
    }
    return session.IsAiSeat(s) ? -1 : s;
}

void StatusPresenter::Update(BattleController& controller) {
    BattleWorld* world = controller.World();
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (world == nullptr || shown == nullptr) {
        return;
    }
    const Ruleset& rules = *controller.Session().Rules;
    const int viewer = Viewer(controller);
    const float hex = WorldSpace::HexRadius(world->Layout());

    const std::span<TankView* const> views = world->Tanks();
    const int seats = std::min(static_cast<int>(views.size()), MaxSeats);
    for (int seat = 0; seat < seats; ++seat) {
        const TankState* tank = shown->Tank(seat);
        // The viewer's own tank and destroyed tanks are never concealed. The viewer test comes
        // first, so IsVisible is not asked with seat -1.
        const bool concealed = viewer >= 0 && seat != viewer && tank != nullptr && tank->Alive &&
                               !StatusView::IsVisible(*shown, rules, viewer, seat);
        g_concealed[static_cast<size_t>(seat)] = concealed;
        if (views[static_cast<size_t>(seat)] != nullptr) {
            ApplyConcealment(*views[static_cast<size_t>(seat)], concealed);
        }
    }

    StatusRings& rings = StatusRings::For(*world);
    // Stays -1 without a viewer, which hides the circle below; a sight of 0 still draws one round
    // the tank's own hex.
    const int sight = viewer < 0 ? -1 : StatusView::ViewRadius(*shown, rules, viewer);
    TankView* viewerView = viewer >= 0 ? world->Tank(viewer) : nullptr;
    if (viewerView != nullptr && sight >= 0) {
        rings.ShowSight(viewerView->RestPosition(), (static_cast<float>(sight) + 0.5f) * hex * HexAcross);
    } else {
        rings.HideSight();
    }

    // A present viewerView implies viewer >= 0, so the status lookup below gets a real seat.
    const bool aiming = controller.CanAct() && controller.Mode == InputMode::Aim && viewerView != nullptr;
    if (aiming && StatusEffects::Has(*shown, viewer, "shaken")) {
        const AimState& aim = controller.CurrentAim();
        const float t = static_cast<float>(Time::UnscaledNow()) * WobbleRate;
        // The sway is added to the controller's aim afresh each time and goes only to the view, so
        // it neither builds up nor alters the aim itself.
        viewerView->SetAim(aim.YawDeg() + WobbleYawDeg * std::sin(t),
                           aim.PitchDeg() + WobblePitchDeg * std::cos(WobblePitchRate * t));
    }
    UpdateAreaRing(controller, *world, rings, aiming, hex);
}

void StatusPresenter::Reset() {
    g_concealed.fill(false);
}

}  // namespace tarvik

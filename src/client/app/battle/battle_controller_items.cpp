// Item use and item targeting of the battle controller.

#include "client/app/battle/battle_controller.h"

#include "client/app/hud/cell_pick.h"
#include "client/match/session/battle_session.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/item_resolver.h"
#include "core/battle/resolver/item_resolver_env.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"

namespace tarvik {

namespace {

// The storm rod may stand within two columns of the tank.
constexpr int StormrodReach = 2;

// The C++ remainder keeps the sign of its left operand, so the count is added before a second
// remainder brings the result into 0..count-1. With five entries, -1 gives -1, then 4, the last
// entry; 5 gives 0. The count must not be zero, so callers rule out an empty list first.
int Wrap(int index, int count) {
    return ((index % count) + count) % count;
}

}  // namespace

std::string BattleController::ItemName(std::string_view itemId) const {
    return CatalogTexts::ItemName(itemId);
}

// Checks run from silent to spoken: a player who can't act, a missing tank or an id not in the
// catalog end the call without a word, while an item that has run out gets a toast. Nothing is
// spent here; the call only opens a mode, and ConfirmTarget submits the command.
void BattleController::UseItem(std::string_view itemId) {
    if (!CanAct()) {
        return;
    }
    const TankState* tank = CurrentTank();
    const ItemDef* item = Rules().Items->TryGet(itemId);
    if (tank == nullptr || item == nullptr) {
        return;
    }
    const std::string id(itemId);
    if (tank->ItemCount(itemId) <= 0) {
        ShowToast(Texts::Error("NO_ITEM"), ToastSeconds);
        return;
    }
    switch (item->UseKind) {
        case ItemUseKind::MoveFlag:
            EnterMove(true);
            return;
        case ItemUseKind::Passive:
            ShowToast(Loc::F("app.battle.item_note", ItemName(itemId), Loc::T("error.battle.item_auto")), ToastSeconds);
            return;
        case ItemUseKind::FreeAction:
        case ItemUseKind::TurnAction:
            break;
    }
    if (id == "blink") {
        BeginTargeting(id, ItemResolver::BlinkTargets(*State(), Rules(), CurrentSeat()));
    } else if (id == "stormrod") {
        BeginTargeting(id, StormrodTargets());
    } else if (id == "hexshield") {
        // False means there is no ally to choose between, so the shield falls back to a plain
        // confirmation for the user.
        if (!BeginSeatTargeting(id)) {
            BeginConfirm(id);
        }
    } else {
        BeginConfirm(id);
    }
}

// The old mode is left before the cells are checked, so an empty list still ends whatever mode was
// active and shows only the toast.
void BattleController::BeginTargeting(const std::string& itemId, std::vector<CellKey> cells) {
    ExitModes();
    if (cells.empty()) {
        ShowToast(Loc::F("app.battle.item_note", ItemName(itemId), Loc::T("error.battle.no_cell")), ToastSeconds);
        return;
    }
    PendingItem = itemId;
    _targets = std::move(cells);
    // No cell is chosen yet: ConfirmTarget refuses a negative index until SelectTarget has set
    // one.
    TargetIndex = -1;
    Mode = InputMode::ItemTarget;
    _bridge.ShowTargets(_targets, std::nullopt);
}

std::vector<CellKey> BattleController::StormrodTargets() const {
    std::vector<CellKey> cells;
    const TankState* tank = CurrentTank();
    if (tank == nullptr) {
        return cells;
    }
    const BattleState& s = *State();
    const MapBounds& bounds = s.Bounds();
    for (int dq = -StormrodReach; dq <= StormrodReach; ++dq) {
        for (int dr = -StormrodReach; dr <= StormrodReach; ++dr) {
            // The two loops span a 5 by 5 rhombus of axial offsets; the distance test trims it to
            // a hexagon of 19 columns, the tank's own included. Offset (2, -2) is two steps away
            // and stays, (2, 2) is four and goes.
            if (HexCoord::Distance(0, 0, dq, dr) > StormrodReach) {
                continue;
            }
            for (int layer = bounds.MinLayer; layer <= bounds.MaxLayer; ++layer) {
                const CellKey cell(tank->Support.Q + dq, tank->Support.R + dr, layer);
                // An empty result means the resolver's rule has no objection to this cell, so
                // several layers of one column may be offered.
                if (!ItemResolverEnv::StormrodProblem(s, Rules(), CurrentSeat(), cell).has_value()) {
                    cells.push_back(cell);
                }
            }
        }
    }
    return cells;
}

// Returns true only when the mode was opened with at least one ally to pick. The user's seat is
// put first, so index 0 preselects the user and an immediate confirmation shields them.
bool BattleController::BeginSeatTargeting(const std::string& itemId) {
    const BattleState& s = *State();
    if (s.Mode != MatchMode::Teams) {
        return false;
    }
    ExitModes();
    const int seat = CurrentSeat();
    const TankState* own = CurrentTank();
    _seatTargets.assign(1, seat);
    for (const TankState& other : s.Tanks) {
        if (other.Seat == seat || !other.Alive || !s.AreAllies(seat, other.Seat) || own == nullptr) {
            continue;
        }
        // Range is counted in columns from Q and R alone; a difference in layer doesn't matter.
        if (HexCoord::Distance(own->Support.Q, own->Support.R, other.Support.Q, other.Support.R) <=
            Rules().ShieldAllyRange) {
            _seatTargets.push_back(other.Seat);
        }
    }
    if (_seatTargets.size() > 1) {
        PendingItem = itemId;
        TargetIndex = 0;
        Mode = InputMode::ItemTarget;
        return true;
    }
    _seatTargets.clear();
    return false;
}

void BattleController::BeginConfirm(const std::string& itemId) {
    ExitModes();
    PendingItem = itemId;
    // There is nothing to pick, but ConfirmTarget rejects a negative index, so 0 lets it through.
    TargetIndex = 0;
    _confirmOnly = true;
    Mode = InputMode::ItemTarget;
}

void BattleController::EndTargeting() {
    // Read before the lists are emptied, since only cell targeting has highlights on the bridge to
    // clear.
    const bool hadCells = !_targets.empty();
    PendingItem.reset();
    _confirmOnly = false;
    TargetIndex = -1;
    _targets.clear();
    _seatTargets.clear();
    if (hadCells) {
        _bridge.ClearTargets();
    }
}

// Accepts an index outside the list and wraps it, so callers may pass the current index plus or
// minus one. A filled seat list takes precedence over cells, and choosing a seat neither
// highlights a cell nor moves the focus.
void BattleController::SelectTarget(int index) {
    if (Mode != InputMode::ItemTarget) {
        return;
    }
    if (!_seatTargets.empty()) {
        TargetIndex = Wrap(index, static_cast<int>(_seatTargets.size()));
        return;
    }
    if (_targets.empty()) {
        return;
    }
    TargetIndex = Wrap(index, static_cast<int>(_targets.size()));
    const CellKey& selected = _targets[static_cast<size_t>(TargetIndex)];
    _bridge.ShowTargets(_targets, selected);
    if (const BattleWorld* world = World()) {
        _bridge.FocusCell(selected, world->Layout());
    }
}

void BattleController::ConfirmTarget() {
    if (!CanAct() || Mode != InputMode::ItemTarget || !PendingItem.has_value() || TargetIndex < 0) {
        return;
    }
    const int seat = CurrentSeat();
    int targetSeat = -1;
    std::optional<CellKey> targetCell;
    if (_confirmOnly) {
        // Nothing to choose: the item acts on its user.
    } else if (!_seatTargets.empty()) {
        if (TargetIndex >= static_cast<int>(_seatTargets.size())) {
            return;
        }
        const int chosen = _seatTargets[static_cast<size_t>(TargetIndex)];
        // The user's own seat is sent as -1, the same value as for an item without a target seat.
        // For seat 0 with targets {0, 2}, index 0 sends -1 and index 1 sends 2.
        targetSeat = chosen == seat ? -1 : chosen;
    } else {
        if (TargetIndex >= static_cast<int>(_targets.size())) {
            return;
        }
        targetCell = _targets[static_cast<size_t>(TargetIndex)];
    }
    // Built before submitting: an accepted command leaves targeting and clears the pending item.
    const UseItemCommand command(seat, PendingItem, targetSeat, targetCell);
    Submit(command);
}

void BattleController::NudgeTarget(glm::vec2 dir) {
    if (Mode != InputMode::ItemTarget || ConfirmOnly()) {
        return;
    }
    if (!_seatTargets.empty()) {
        // Seats have no direction on screen, so the sign of x + y picks the step: (-1, 0) goes
        // back, while (1, 0) and a sum of exactly zero go forward.
        SelectTarget(dir.x + dir.y >= 0.0f ? TargetIndex + 1 : TargetIndex - 1);
        return;
    }
    if (_targets.empty()) {
        return;
    }
    const BattleWorld* world = World();
    if (world == nullptr) {
        return;
    }
    CellKey origin;
    if (TargetIndex >= 0 && TargetIndex < static_cast<int>(_targets.size())) {
        origin = _targets[static_cast<size_t>(TargetIndex)];
    } else if (const TankState* tank = CurrentTank()) {
        // Before the first choice the search starts from the cell under the tank.
        origin = tank->Support;
    }
    const CameraRig* rig = Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    SelectTarget(CellPick::Nudge(_targets, TargetIndex, origin, dir, camera, world->Layout()));
}

void BattleController::CycleTargetLayer(int dir) {
    if (Mode != InputMode::ItemTarget || !_seatTargets.empty() || _targets.empty() || TargetIndex < 0) {
        return;
    }
    SelectTarget(CellPick::Layer(_targets, TargetIndex, dir));
}

void BattleController::CancelTargeting() {
    if (Mode == InputMode::ItemTarget) {
        ExitModes();
    }
}

// The first tap on a cell selects it and a second tap on the same cell confirms it; a tap that
// hits no target leaves the selection alone. The mode is checked in SelectTarget and
// ConfirmTarget, not here.
void BattleController::TargetTap(glm::vec2 screenPoint) {
    const BattleWorld* world = World();
    const CameraRig* rig = Rig();
    if (world == nullptr || rig == nullptr || rig->Camera() == nullptr) {
        return;
    }
    const Ray ray = rig->Camera()->ScreenPointToRay(screenPoint);
    const int index = CellPick::Pick(ray, &world->Layout(), _targets);
    if (index < 0) {
        return;
    }
    if (index == TargetIndex) {
        ConfirmTarget();
        return;
    }
    SelectTarget(index);
}

}  // namespace tarvik

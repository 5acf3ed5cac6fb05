/*
 * Edits the terrain of a working battle state within a budget of touched cells and keeps what is
 * needed to report the edits. A typical edit looks up the cell, refuses what the rules forbid,
 * calls Touch to save the before-image, writes the grid and emits an event. When a cell appears,
 * vanishes or moves, an after-hook then lets hazards, charges and the environment react. Touch has
 * to precede the write, because it reads the image from the grid as it stands. The Begin methods
 * shift the budget's starting point between phases without dropping earlier images, and
 * ColumnTopsNow refreshes its cache from the same touch order.
 */
#include "core/effects/effect_context.h"

#include <algorithm>
#include <unordered_set>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/charge_effects.h"
#include "core/effects/env_hooks.h"
#include "core/effects/hazard_effects.h"
#include "core/env/queries/column_tops.h"
#include "core/env/queries/env_query.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

// Copies the characters into a string of its own, because the event that stores it can outlive the
// caller's view. An absent text stays absent instead of becoming an empty string.
std::optional<std::string> Text(std::optional<std::string_view> text) {
    return text.has_value() ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

/// The smallest integer at or above a / b, for b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    // Integer division truncates toward zero, which already is the ceiling for a negative a: -7 /
    // 2 gives -3. Only a positive a with a remainder needs the extra one: 7 / 2 gives 3, raised to
    // 4.
    const int64_t quotient = a / b;
    return (a % b != 0 && a > 0) ? quotient + 1 : quotient;
}

}  // namespace

// --- scope guards ---

EffectContext::SourceSeatScope::SourceSeatScope(EffectContext& ctx, std::optional<int32_t> seat)
    : _ctx(ctx), _saved(ctx.SourceSeat) {
    // The old seat was saved in the initializer list before this write, so nested scopes unwind in
    // reverse, each to the value it found. An empty seat is a valid setting too.
    _ctx.SourceSeat = seat;
}

EffectContext::SourceSeatScope::~SourceSeatScope() {
    _ctx.SourceSeat = _saved;
}

EffectContext::ActorSeatScope::ActorSeatScope(EffectContext& ctx, int32_t seat) : _ctx(ctx), _saved(ctx.ActorSeat) {
    _ctx.ActorSeat = seat;
}

EffectContext::ActorSeatScope::~ActorSeatScope() {
    _ctx.ActorSeat = _saved;
}

EffectContext::AttackerOverrideScope::AttackerOverrideScope(EffectContext& ctx, int32_t seat)
    : _ctx(ctx), _saved(ctx.AttackerOverride) {
    _ctx.AttackerOverride = seat;
}

EffectContext::AttackerOverrideScope::~AttackerOverrideScope() {
    _ctx.AttackerOverride = _saved;
}

// --- construction and properties ---

EffectContext::EffectContext(BattleState& workingState, const Ruleset& rules) : State(workingState), Rules(rules) {}

EffectContext::~EffectContext() = default;

const HexLayout& EffectContext::Layout() const {
    return State.Layout();
}

TerrainGrid& EffectContext::Terrain() const {
    return State.Terrain;
}

EnvState* EffectContext::Env() const {
    return State.Env.get();
}

const EnvironmentRules* EffectContext::EnvRules() const {
    return Rules.Environment.get();
}

int32_t EffectContext::TankHeight() const {
    return State.TankHeight();
}

// State and ruleset can lack their environment independently, so code that is about to dereference
// either one tests for both here.
bool EffectContext::HasEnv() const {
    return State.Env != nullptr && Rules.Environment != nullptr;
}

const WeatherV3Rules* EffectContext::V3() const {
    return HasEnv() ? Rules.Environment->V3.get() : nullptr;
}

bool EffectContext::InWorldPhase() const {
    return Stage.has_value() && *Stage == EffectStages::World;
}

// --- events ---

EffectEvent& EffectContext::Emit(std::string_view kind, int32_t tick, int32_t projectileId, int32_t seat) {
    EffectEvent& event = Events.emplace_back();
    event.Kind = std::string(kind);
    event.Tick = tick;
    event.ProjectileId = projectileId;
    event.Seat = seat;
    // An event without a SourceSeat therefore means the commanding seat or no source at all. With
    // CommandSeat 0, a source of 2 or of -1 is stamped, while a source of 0 is left out.
    if (SourceSeat.has_value() && *SourceSeat != CommandSeat) {
        event.SourceSeat = SourceSeat;
    }
    event.Stage = Stage;
    return event;
}

EffectEvent& EffectContext::EmitMoved(std::string_view kind, int32_t owner, int32_t id, const CellKey& from,
                                      const CellKey& to, int32_t tick, int32_t projectileId) {
    EffectEvent& event = Emit(kind, tick, projectileId, owner);
    event.Cell = from;
    event.ToCell = to;
    event.Amount = id;
    return event;
}

// --- cell budget and touches ---

int32_t EffectContext::CellBudgetLimit() const {
    if (InWorldPhase() && Rules.Environment != nullptr) {
        return std::min(Rules.Environment->MaxWorldChangedCells, Ruleset::ChangedCellsCap);
    }
    return Rules.MaxChangedCells;
}

bool EffectContext::CanTouchMoreCells() const {
    // The before-images cover the whole context, so the base is subtracted to count only cells
    // first touched under the current budget. With base 40 and limit 10, 49 images still admit a
    // cell and 50 do not.
    return TouchedCells() - _budgetBase < CellBudgetLimit();
}

bool EffectContext::Touch(const CellKey& key) {
    // A known cell is free, even one first touched under an earlier budget, and it keeps its first
    // image, so later edits never overwrite the state from before the resolution.
    if (_original.contains(key)) {
        return true;
    }
    if (!CanTouchMoreCells()) {
        return false;
    }
    // An empty cell is stored as an empty image, which is how a cell added later can be told from
    // one that was solid before. The map and the order list grow together, which keeps TouchCount
    // equal to TouchedCells.
    _original.emplace(key, State.Terrain.TryGet(key));
    _touchOrder.push_back(key);
    return true;
}

bool EffectContext::CanTouchCells(std::span<const CellKey> cells) const {
    std::vector<CellKey> fresh;
    fresh.reserve(cells.size());
    for (const CellKey& cell : cells) {
        if (!_original.contains(cell)) {
            fresh.push_back(cell);
        }
    }
    // Sorting brings duplicates together so that unique counts each new cell once. With base 40,
    // limit 10 and 48 images, a list of three new entries of which two are equal needs 2 cells: 48
    // + 2 - 40 = 10, which just fits.
    std::sort(fresh.begin(), fresh.end());
    const auto distinct = std::unique(fresh.begin(), fresh.end()) - fresh.begin();
    return int64_t{CellBudgetLimit()} >= int64_t{TouchedCells()} + distinct - _budgetBase;
}

int32_t EffectContext::TouchedCells() const {
    return static_cast<int32_t>(_original.size());
}

int32_t EffectContext::TouchCount() const {
    return static_cast<int32_t>(_touchOrder.size());
}

std::vector<CellKey> EffectContext::TouchedSince(int32_t start) const {
    // The start is clamped at both ends: a negative one yields the whole order, and one past the
    // end yields an empty list. Callers can take TouchCount before some work and pass it here
    // afterwards.
    const size_t from = std::min(static_cast<size_t>(std::max(0, start)), _touchOrder.size());
    return {_touchOrder.begin() + static_cast<std::ptrdiff_t>(from), _touchOrder.end()};
}

void EffectContext::BeginTurnStartBudget() {
    // Only the base for terrain cells moves. The overlay and fire sets keep their counts, so that
    // work goes on drawing on the same allowance.
    _budgetBase = TouchedCells();
}

void EffectContext::BeginWorldBudget() {
    // The overlay and fire sets are emptied but their before-images stay, so the net changes still
    // span the whole resolution. An overlay or fire cell counted earlier is therefore charged
    // again in the world phase, whereas a terrain cell touched earlier stays free.
    _budgetBase = TouchedCells();
    _budgetWater.clear();
    _budgetLeaf.clear();
    _budgetFire.clear();
    HurtByTerrain.clear();
    SettleMovesUsed = 0;
    // Stage also switches the limits, since InWorldPhase compares it with this value.
    Stage = std::string(EffectStages::World);
}

// --- terrain cells ---

bool EffectContext::IsIndestructible(const CellKey& key) const {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    return cell.has_value() && IsIndestructible(*cell);
}

bool EffectContext::IsIndestructible(const TerrainCell& cell) const {
    if (cell.Durability < 0) {
        return true;
    }
    // A material unknown to the catalogue does not protect the cell; then only the cell's own
    // durability counts.
    const MaterialDef* material = Rules.Materials->TryGet(cell.MaterialId);
    return material != nullptr && material->Indestructible();
}

bool EffectContext::RemoveCell(const CellKey& key, int32_t tick, int32_t projectileId,
                               std::optional<std::string_view> detail) {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    // Touch comes last in the condition, so a removal refused for an empty or indestructible cell
    // uses up no budget.
    if (!cell.has_value() || IsIndestructible(*cell) || !Touch(key)) {
        return false;
    }
    // The source is looked up before the hook below runs, while a hazard or charge on this cell
    // can still be found in the state's lists.
    RememberRemovalSource(key);
    State.Terrain.Remove(key);
    EffectEvent& event = Emit(EffectKinds::CellRemoved, tick, projectileId, -1);
    event.Cell = key;
    event.Detail = Text(detail);
    // The hook runs once the cell is gone and its own event is complete, so events raised by the
    // reactions follow the removal that caused them.
    AfterSolidRemoved(key, tick, projectileId);
    return true;
}

bool EffectContext::AddCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId) {
    // An occupied cell is never overwritten here; changing the material of a solid cell is the
    // work of TransformCell and TransmuteCell.
    if (State.Terrain.IsSolid(key) || !Touch(key)) {
        return false;
    }
    State.Terrain.Set(key, Rules.Materials->NewCell(material));
    EffectEvent& event = Emit(EffectKinds::CellAdded, tick, projectileId, -1);
    event.Cell = key;
    event.Detail = std::string(material);
    AfterSolidAdded(key, tick, projectileId);
    return true;
}

bool EffectContext::MoveCell(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId) {
    return MoveCell(from, to, tick, projectileId, EffectKinds::CellMoved);
}

bool EffectContext::MoveCell(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId,
                             std::string_view eventKind) {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(from);
    if (!cell.has_value() || State.Terrain.IsSolid(to)) {
        return false;
    }
    // Both ends are checked against the budget before either is touched, so a refused move touches nothing.
    const int32_t fresh = (_original.contains(from) ? 0 : 1) + (_original.contains(to) ? 0 : 1);
    if (TouchedCells() + fresh - _budgetBase > CellBudgetLimit()) {
        return false;
    }
    // The results can be ignored because the check above reserved room for both cells. Both images
    // must be taken before the grid changes, or the source would be recorded as empty and the
    // target as filled.
    Touch(from);
    Touch(to);
    State.Terrain.Remove(from);
    State.Terrain.Set(to, *cell);
    EffectEvent& event = Emit(eventKind, tick, projectileId, -1);
    event.Cell = from;
    event.ToCell = to;
    event.Detail = cell->MaterialId.Name();
    AfterSolidMoved(from, to, tick, projectileId);
    return true;
}

bool EffectContext::DamageCell(const CellKey& key, int32_t damage, int32_t tick, int32_t projectileId) {
    return DamageCell(key, damage, tick, projectileId, "destroyed");
}

bool EffectContext::DamageCell(const CellKey& key, int32_t damage, int32_t tick, int32_t projectileId,
                               std::optional<std::string_view> removedDetail) {
    if (damage <= 0) {
        return false;
    }
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    if (!cell.has_value() || IsIndestructible(*cell)) {
        return false;
    }
    const int64_t left = int64_t{cell->Durability} - damage;
    // With durability 30, damage 12 leaves 18 and emits a CellDamaged event with amount 12, while
    // damage 30 or more goes to RemoveCell, which emits only the removal.
    if (left <= 0) {
        return RemoveCell(key, tick, projectileId, removedDetail);
    }
    // When the budget refuses the cell, it keeps its durability and no event is emitted. The
    // result is false either way, so a caller cannot tell a damaged cell from an untouched one by
    // it.
    if (Touch(key)) {
        State.Terrain.Set(key, cell->WithDurability(static_cast<int32_t>(left)));
        EffectEvent& event = Emit(EffectKinds::CellDamaged, tick, projectileId, -1);
        event.Cell = key;
        event.Amount = damage;
    }
    return false;
}

bool EffectContext::TransformCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId,
                                  bool clearObject) {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    // The material is checked before Touch, so an unknown name is refused without spending budget.
    // No after-hook follows, because the cell stays in place and solid.
    if (!cell.has_value() || !Rules.Materials->Contains(material) || IsIndestructible(*cell) || !Touch(key)) {
        return false;
    }
    const std::string& oldMaterial = cell->MaterialId.Name();
    const int32_t durability = Rules.Materials->ConvertDurability(oldMaterial, cell->Durability, material);
    // Object id 0 detaches the cell from its map object; otherwise the link carries over to the
    // new material.
    const int32_t objectId = clearObject ? 0 : cell->ObjectId;
    State.Terrain.Set(key, TerrainCell(material, durability, objectId));
    EffectEvent& event = Emit(EffectKinds::CellTransformed, tick, projectileId, -1);
    event.Cell = key;
    event.Detail = oldMaterial + ">" + std::string(material);
    event.Amount = durability;
    return true;
}

bool EffectContext::TransmuteCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId) {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    // Unlike TransformCell, a cell that already has the target material is refused, so no event
    // without effect is emitted.
    if (!cell.has_value() || cell->MaterialId == material || IsIndestructible(*cell)) {
        return false;
    }
    const MaterialDef* target = Rules.Materials->TryGet(material);
    if (target == nullptr || !Touch(key)) {
        return false;
    }
    const int64_t newMax = target->Durability;
    const MaterialDef* source = Rules.Materials->TryGet(cell->MaterialId);
    // A source material missing from the catalogue takes the cell's current durability as its
    // maximum, so the cell counts as undamaged and gets the target's full durability.
    const int64_t oldMax = source != nullptr ? source->Durability : cell->Durability;
    // The remaining share is kept and rounded up: 10 of 40 turned into a material with 30 gives
    // 300 / 40 = 7.5, so 8. A maximum of zero cannot be divided by and yields the full new value.
    const int64_t scaled = oldMax <= 0 ? newMax : CeilDiv(newMax * cell->Durability, oldMax);
    // The lower bound of 1 keeps a worn-out cell from ending up with no durability; the upper
    // bound holds it to the new material's maximum.
    const auto durability = static_cast<int32_t>(std::max<int64_t>(1, std::min(newMax, scaled)));
    State.Terrain.Set(key, TerrainCell(material, durability, cell->ObjectId));
    EffectEvent& event = Emit(EffectKinds::CellTransmuted, tick, projectileId, -1);
    event.Cell = key;
    event.Detail = std::string(material);
    event.Amount = durability;
    return true;
}

bool EffectContext::SetCellObject(const CellKey& key, int32_t objectId) {
    const std::optional<TerrainCell> cell = State.Terrain.TryGet(key);
    if (!cell.has_value() || !Touch(key)) {
        return false;
    }
    // Only the link changes: no event is emitted, and indestructible cells are accepted as well.
    State.Terrain.Set(key, cell->WithObject(objectId));
    return true;
}

// --- after-hooks ---

void EffectContext::AfterSolidRemoved(const CellKey& key, int32_t tick, int32_t projectileId) {
    if (!State.Hazards.empty()) {
        HazardEffects::OnSupportLost(*this, key, tick, projectileId);
    }
    if (!State.Charges.empty()) {
        ChargeEffects::OnHostLost(*this, key, tick, projectileId);
    }
    if (HasEnv()) {
        EnvHooks::OnSolidRemoved(*this, key, tick, projectileId);
    }
}

void EffectContext::AfterSolidAdded(const CellKey& key, int32_t tick, int32_t projectileId) {
    if (!State.Hazards.empty()) {
        HazardEffects::OnCellFilled(*this, key, tick, projectileId);
    }
    if (HasEnv()) {
        EnvHooks::Displace(*this, key, tick, projectileId);
    }
}

void EffectContext::AfterSolidMoved(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId) {
    // Hazards and charges tied to the moved cell travel with it, each with its own event. This
    // happens before the reactions below, so they already see the new positions.
    for (const std::shared_ptr<HazardState>& hazard : State.Hazards) {
        if (hazard->Cell == from) {
            hazard->Cell = to;
            EmitMoved(EffectKinds::HazardMoved, hazard->OwnerSeat, hazard->Id, from, to, tick, projectileId);
        }
    }
    for (const std::shared_ptr<PendingCharge>& charge : State.Charges) {
        if (charge->HostCell == from) {
            charge->HostCell = to;
            EmitMoved(EffectKinds::ChargeMoved, charge->OwnerSeat, charge->Id, from, to, tick, projectileId);
        }
    }
    if (!State.Hazards.empty()) {
        HazardEffects::OnCellFilled(*this, to, tick, projectileId);
        // A hazard carried under a solid cell is smothered too.
        const std::shared_ptr<HazardState> carried = State.HazardAt(to);
        if (carried != nullptr && State.Terrain.IsSolid(to.Up(1))) {
            HazardEffects::Remove(*this, carried, tick, projectileId, "smothered");
        }
    }
    if (HasEnv()) {
        EnvHooks::OnSolidMoved(*this, from, to, tick, projectileId);
    }
}

// --- removal sources ---

void EffectContext::RememberRemovalSource(const CellKey& key) {
    std::optional<int32_t> source;
    if (const std::shared_ptr<HazardState> hazard = State.HazardAt(key)) {
        source = hazard->OwnerSeat;
    } else {
        const auto charge =
            std::find_if(State.Charges.begin(), State.Charges.end(),
                         [&key](const std::shared_ptr<PendingCharge>& c) { return c->HostCell == key; });
        if (charge != State.Charges.end()) {
            source = (*charge)->OwnerSeat;
        } else if (SourceSeat.has_value()) {
            // A SourceSeat of -1 is still a value and is stored as such; the search does not fall
            // through to ActorSeat. A hazard or charge on the cell outranks both, so its owner is
            // named even when another seat acts.
            source = SourceSeat;
        } else if (ActorSeat >= 0) {
            source = ActorSeat;
        }
    }
    // An entry is written even when nobody was found, and a later removal of the same cell
    // replaces the earlier one.
    _removedSupportSource.insert_or_assign(key, source);
}

bool EffectContext::TryGetRemovalSource(const CellKey& key, std::optional<int32_t>& source) const {
    const auto found = _removedSupportSource.find(key);
    if (found == _removedSupportSource.end()) {
        // The output is cleared on a miss, so a caller never reads a leftover value. The return
        // value separates an unknown cell from a removal without a responsible seat.
        source.reset();
        return false;
    }
    source = found->second;
    return true;
}

// --- objects ---

void EffectContext::RecordObject(const MapObject& object, std::string_view change, int32_t dir) {
    // Type and Base are taken as they are at the time of the call, so it matters whether the
    // caller records before or after editing the object.
    ObjectChange& record = _objectChanges.emplace_back();
    record.Id = object.Id;
    record.Change = std::string(change);
    record.Dir = dir;
    record.Type = object.Type;
    record.Base = object.Base;
}

// --- column tops ---

const std::map<int64_t, int32_t>& EffectContext::ColumnTopsNow() {
    const int32_t revision = State.Terrain.Revision();
    if (!_tops.has_value()) {
        _tops.emplace(ColumnTops::Build(State));
        _topsRevision = revision;
        return *_tops;
    }
    if (revision != _topsRevision) {
        std::unordered_set<int64_t> seen;
        // The whole order is walked, not just its newest part, because a cell touched long ago can
        // change again without getting a new entry. Cells that differ only in layer share a
        // column, which is scanned once.
        for (const CellKey& key : _touchOrder) {
            const int64_t column = EnvState::ColumnKey(key.Q, key.R);
            if (!seen.insert(column).second) {
                continue;
            }
            if (const std::optional<int32_t> top = EnvQuery::TopSolid(State, key.Q, key.R)) {
                (*_tops)[column] = *top;
            } else {
                // A column without solid cells has no entry, so callers must treat a missing key
                // as empty. The map is updated in place, and a reference held from an earlier call
                // shows the new values.
                _tops->erase(column);
            }
        }
        _topsRevision = revision;
    }
    return *_tops;
}

}  // namespace tarvik

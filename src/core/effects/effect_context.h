#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/contracts/action_changes.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/world_info.h"
#include "core/hex/cell_key.h"
#include "core/terrain/fire_cell.h"
#include "core/terrain/overlay_cell.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {

class BattleState;
class EnvDamageLedger;
class EnvState;
class HexLayout;
class TerrainGrid;
struct EnvironmentRules;
struct MapObject;
struct Ruleset;
struct TankState;
struct WeatherV3Rules;

/// The one way every change of a resolution, turn start, world phase or preview reaches the world: terrain cells,
/// overlays, fire, map objects and tanks. Each operation checks what the rules forbid and the change budgets, and
/// returns whether it acted; a refused operation changes nothing. The context keeps a before-image of every cell it
/// touched, from which the change lists of the resolved action are built, and emits the ordered effect events.
///
/// One context per resolution, on one thread. The caller owns the state and the rules; both outlive the context.
class EffectContext {
public:
    /// Sets SourceSeat for a stretch of work and restores the value it found, also when the work throws.
    class SourceSeatScope {
    public:
        SourceSeatScope(EffectContext& ctx, std::optional<int32_t> seat);
        ~SourceSeatScope();
        SourceSeatScope(const SourceSeatScope&) = delete;
        SourceSeatScope& operator=(const SourceSeatScope&) = delete;

    private:
        EffectContext& _ctx;
        std::optional<int32_t> _saved;
    };

    /// Sets ActorSeat for a stretch of work and restores it, also when the work throws.
    class ActorSeatScope {
    public:
        ActorSeatScope(EffectContext& ctx, int32_t seat);
        ~ActorSeatScope();
        ActorSeatScope(const ActorSeatScope&) = delete;
        ActorSeatScope& operator=(const ActorSeatScope&) = delete;

    private:
        EffectContext& _ctx;
        int32_t _saved;
    };

    /// Sets AttackerOverride for a stretch of work and restores it, also when the work throws.
    class AttackerOverrideScope {
    public:
        AttackerOverrideScope(EffectContext& ctx, int32_t seat);
        ~AttackerOverrideScope();
        AttackerOverrideScope(const AttackerOverrideScope&) = delete;
        AttackerOverrideScope& operator=(const AttackerOverrideScope&) = delete;

    private:
        EffectContext& _ctx;
        int32_t _saved;
    };

    // --- public fields ---
    /// Stamped on every event: none while the command itself resolves, "world" once the world budget began.
    std::optional<std::string> Stage;
    /// The world phase does nothing while this is set (simulations).
    bool SkipWorldPhase = false;
    /// Local-weather id left out when quakes and lightning count stacked disasters; -1 for none.
    int32_t DisasterExcludedLocalId = -1;
    /// Passed between the forecast and the weather scheduler.
    bool WeatherAdvanceHeld = false;
    /// Granular settle moves spent; reset by BeginWorldBudget.
    int32_t SettleMovesUsed = 0;
    /// Centre of the latest explosion.
    std::optional<CellKey> LastBlastCenter;
    /// Seats already hurt by falling terrain; cleared only by BeginWorldBudget.
    std::set<int32_t> HurtByTerrain;
    /// Present only while the world phase runs; EnvHurt books damage there instead of dealing it.
    std::shared_ptr<EnvDamageLedger> Ledger;
    /// Summary of the last world phase run in this context.
    std::optional<WorldInfo> WorldRan;
    /// The tick after the world phase's last step.
    int32_t WorldEndTick = 0;
    /// Water displaced by added solids, poured out again later. A work list that grows while it is walked: walk it
    /// by index.
    std::vector<CellKey> DisplacedWater;
    /// Attacker of friendly-fire checks while a charge detonates; -1 for none.
    int32_t AttackerOverride = -1;
    /// Embers thrown by tornadoes in this context.
    int32_t TornadoEmbers = 0;
    /// The working state every operation changes.
    BattleState& State;
    const Ruleset& Rules;
    /// The events in emission order. A deque: the event Emit returns stays put while later events are added, so
    /// it can be filled in afterwards.
    std::deque<EffectEvent> Events;
    /// The seat whose action is resolved: default source of removals and attacker of friendly-fire checks.
    int32_t ActorSeat = -1;
    /// The seat that gave the command.
    int32_t CommandSeat = -1;
    /// The seat events are credited to; -1 while environment effects run; none until the resolver sets it.
    std::optional<int32_t> SourceSeat;

    EffectContext(BattleState& workingState, const Ruleset& rules);
    EffectContext(const EffectContext&) = delete;
    EffectContext& operator=(const EffectContext&) = delete;
    ~EffectContext();

    // --- properties ---
    [[nodiscard]] const HexLayout& Layout() const;
    [[nodiscard]] TerrainGrid& Terrain() const;
    /// The state's environment, or null.
    [[nodiscard]] EnvState* Env() const;
    /// The ruleset's environment rules, or null.
    [[nodiscard]] const EnvironmentRules* EnvRules() const;
    [[nodiscard]] int32_t TankHeight() const;
    /// The state has an environment and the ruleset has environment rules.
    [[nodiscard]] bool HasEnv() const;
    /// The third-generation weather rules when HasEnv, else null.
    [[nodiscard]] const WeatherV3Rules* V3() const;
    [[nodiscard]] bool InWorldPhase() const;
    /// Map-object changes in the order recorded.
    [[nodiscard]] const std::vector<ObjectChange>& ObjectChanges() const { return _objectChanges; }
    /// Hands the object changes over to the resolved action.
    [[nodiscard]] std::vector<ObjectChange> TakeObjectChanges() { return std::move(_objectChanges); }

    // --- events ---
    /// Appends an event with these values, the context's Stage, and its SourceSeat unless that equals CommandSeat.
    /// The reference stays valid for the context's life (unless Events itself is edited).
    EffectEvent& Emit(std::string_view kind, int32_t tick, int32_t projectileId, int32_t seat);
    /// Emit(kind, tick, projectileId, owner) with Cell = from, ToCell = to, Amount = id.
    EffectEvent& EmitMoved(std::string_view kind, int32_t owner, int32_t id, const CellKey& from, const CellKey& to,
                           int32_t tick, int32_t projectileId);

    // --- cell budget and touches ---
    /// World phase with environment rules: min(MaxWorldChangedCells, 256); otherwise the ruleset's MaxChangedCells.
    [[nodiscard]] int32_t CellBudgetLimit() const;
    [[nodiscard]] bool CanTouchMoreCells() const;
    /// Records the cell's before-image at its first touch; false when the budget refuses a new cell.
    bool Touch(const CellKey& key);
    /// The distinct untouched cells of the list fit the budget.
    [[nodiscard]] bool CanTouchCells(std::span<const CellKey> cells) const;
    /// Number of terrain before-images.
    [[nodiscard]] int32_t TouchedCells() const;
    /// Length of the touch order (equal to TouchedCells).
    [[nodiscard]] int32_t TouchCount() const;
    /// The touched cells from position max(0, start) of the touch order.
    [[nodiscard]] std::vector<CellKey> TouchedSince(int32_t start) const;
    /// Turn-start work gets a cell budget of its own.
    void BeginTurnStartBudget();
    /// The world phase gets budgets of its own; sets Stage "world".
    void BeginWorldBudget();

    // --- terrain cells ---
    /// False for an empty cell.
    [[nodiscard]] bool IsIndestructible(const CellKey& key) const;
    /// Negative durability, or a catalogue material with negative durability.
    [[nodiscard]] bool IsIndestructible(const TerrainCell& cell) const;
    bool RemoveCell(const CellKey& key, int32_t tick, int32_t projectileId, std::optional<std::string_view> detail);
    /// Throws NotFoundError for a material the catalogue lacks, after the cell was touched.
    bool AddCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId);
    bool MoveCell(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId);
    /// Moves indestructible cells too.
    bool MoveCell(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId,
                  std::string_view eventKind);
    /// Removal detail "destroyed".
    bool DamageCell(const CellKey& key, int32_t damage, int32_t tick, int32_t projectileId);
    /// True only when the cell was removed.
    bool DamageCell(const CellKey& key, int32_t damage, int32_t tick, int32_t projectileId,
                    std::optional<std::string_view> removedDetail);
    bool TransformCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId,
                       bool clearObject);
    bool TransmuteCell(const CellKey& key, std::string_view material, int32_t tick, int32_t projectileId);
    bool SetCellObject(const CellKey& key, int32_t objectId);

    // --- removal sources ---
    /// Remembers who is responsible for removing the cell: the hazard's owner there, the first charge's owner there,
    /// SourceSeat, ActorSeat >= 0, else none.
    void RememberRemovalSource(const CellKey& key);
    /// Whether an entry exists; the entry itself may be none.
    [[nodiscard]] bool TryGetRemovalSource(const CellKey& key, std::optional<int32_t>& source) const;

    // --- overlays (all need the environment) ---
    bool TouchOverlay(const CellKey& key, OverlayKind kind, bool force);
    [[nodiscard]] bool CanTouchOverlay(const CellKey& key, OverlayKind kind) const;
    bool SetOverlay(const CellKey& key, const OverlayCell& cell);
    bool RemoveOverlay(const CellKey& key, int32_t tick, int32_t projectileId, std::optional<std::string_view> detail);
    bool RemoveOverlayForced(const CellKey& key, int32_t tick, int32_t projectileId,
                             std::optional<std::string_view> detail);
    bool RemoveOverlay(const CellKey& key, int32_t tick, int32_t projectileId, std::optional<std::string_view> detail,
                       bool force);
    /// The cell has an overlay before-image that was not water.
    [[nodiscard]] bool WaterIsNew(const CellKey& key) const;

    // --- fire ---
    bool TouchFire(const CellKey& key, bool force);
    [[nodiscard]] bool CanTouchFire(const CellKey& key) const;
    /// With a disaster balance, a new fire gets a timing first. Throws ArgumentError for an invalid balance.
    bool SetFire(const CellKey& key, const FireCell& fire);
    void MoveFireForced(const CellKey& from, const CellKey& to, const FireCell& fire);
    bool ClearFire(const CellKey& key, int32_t tick, int32_t projectileId, std::optional<std::string_view> reason);
    bool ClearFireForced(const CellKey& key, int32_t tick, int32_t projectileId,
                         std::optional<std::string_view> reason);
    bool ClearFire(const CellKey& key, int32_t tick, int32_t projectileId, std::optional<std::string_view> reason,
                   bool force);
    /// The cell has a fire before-image that is none.
    [[nodiscard]] bool FireIsNew(const CellKey& key) const;

    // --- objects ---
    /// Appends an object change; the caller changes the object itself.
    void RecordObject(const MapObject& object, std::string_view change, int32_t dir);

    // --- tanks ---
    void DamageTank(int32_t seat, int32_t damage, int32_t tick, int32_t projectileId,
                    std::optional<std::string_view> detail);
    /// The shield's share of the damage, with its event; returns what is left.
    int32_t AbsorbByShield(TankState& tank, int32_t damage, int32_t tick, int32_t projectileId,
                           std::optional<std::string_view> detail);
    [[nodiscard]] static bool IsShieldable(std::optional<std::string_view> detail);
    [[nodiscard]] bool IsFriendlyFireBlocked(int32_t seat, int32_t projectileId,
                                             std::optional<std::string_view> detail) const;
    void Eliminate(int32_t seat, int32_t tick, int32_t projectileId, std::optional<std::string_view> reason);
    /// The hit points healed.
    int32_t HealTank(int32_t seat, int32_t amount, int32_t tick, std::optional<std::string_view> source);
    /// Environment damage: booked in the world phase's ledger while there is one, otherwise dealt at once.
    void EnvHurt(int32_t seat, int32_t damage, int32_t tick, std::optional<std::string_view> detail);

    // --- results ---
    /// Net terrain changes in CellKey order.
    [[nodiscard]] std::vector<CellChange> BuildChangedCells() const;
    /// Net overlay changes in CellKey order; needs the environment.
    [[nodiscard]] std::vector<OverlayChange> BuildChangedOverlays() const;
    /// Net fire changes in CellKey order; needs the environment.
    [[nodiscard]] std::vector<FireChange> BuildChangedFire() const;

    // --- column tops ---
    /// Column key to top solid layer, refreshed for the touched columns when the terrain revision moved. Changes
    /// made outside the context are not seen.
    const std::map<int64_t, int32_t>& ColumnTopsNow();

private:
    void AfterSolidRemoved(const CellKey& key, int32_t tick, int32_t projectileId);
    void AfterSolidAdded(const CellKey& key, int32_t tick, int32_t projectileId);
    void AfterSolidMoved(const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId);
    [[nodiscard]] int32_t OverlayLimit(OverlayKind kind) const;
    [[nodiscard]] int32_t FireLimit() const;

    std::vector<CellKey> _touchOrder;
    std::unordered_map<CellKey, std::optional<OverlayCell>> _overlayOriginal;
    std::unordered_map<CellKey, std::optional<FireCell>> _fireOriginal;
    std::vector<ObjectChange> _objectChanges;
    std::unordered_set<CellKey> _budgetWater;
    std::unordered_set<CellKey> _budgetLeaf;
    std::unordered_set<CellKey> _budgetFire;
    int32_t _budgetBase = 0;
    std::optional<std::map<int64_t, int32_t>> _tops;
    int32_t _topsRevision = 0;
    std::unordered_map<CellKey, std::optional<TerrainCell>> _original;
    std::unordered_map<CellKey, std::optional<int32_t>> _removedSupportSource;
};

}  // namespace tarvik

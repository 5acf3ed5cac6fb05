/*
 * Turns a use-item command first into a verdict, then into changes of the battle state. Precheck
 * runs the general tests and hands the item's own rule to ItemRuleProblem, which asks the target
 * checks here or in ItemResolverEnv. Apply repeats none of these tests and dereferences what they
 * established, so it must follow a passed check on the same state. It takes the item, runs the
 * effect and ends the turn last. A refusal is a code with an optional detail text.
 */
#include "core/battle/resolver/item_resolver.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/battle/resolver/item_resolver_env.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/effects/effect_context.h"
#include "core/effects/transmute_effect.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik {
namespace {

// Rejection details.
constexpr std::string_view PassiveItem = "passive item";
constexpr std::string_view MoveFlagDetail = "MOVE_FLAG";
constexpr std::string_view AlreadyMovedDetail = "ALREADY_MOVED";
constexpr std::string_view NoEffectPrefix = "no effect implemented for ";
constexpr std::string_view NotAMoveItem = "not a move item";
constexpr std::string_view UserOnly = "item targets its user only";

// Blink target problems, in the order tested.
constexpr std::string_view BlinkNeedsTarget = "blink needs a target cell";
constexpr std::string_view BlinkTankNotAlive = "tank not alive";
constexpr std::string_view BlinkAlreadyThere = "already there";
constexpr std::string_view BlinkOutOfBounds = "out of bounds";
constexpr std::string_view BlinkOutOfRange = "out of range";
constexpr std::string_view BlinkLayerOutOfRange = "layer out of range";
constexpr std::string_view BlinkNotStandable = "not standable";
constexpr std::string_view BlinkOccupied = "occupied";
constexpr std::string_view BlinkOnFire = "on fire";
constexpr std::string_view BlinkNearEnemy = "too close to an enemy";

// Shield target problems.
constexpr std::string_view ShieldTargetDead = "target is not alive";
constexpr std::string_view ShieldNotTeammate = "target is not a teammate";
constexpr std::string_view ShieldOutOfRange = "teammate out of range";

// Layers do not count: a tank five layers above another in the same column is at distance 0.
int64_t ColumnDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance64(a.Q, a.R, b.Q, b.R);
}

// The detail is copied into a string of its own; the returned view points at a constant that lives
// as long as the program.
std::optional<std::string_view> Reject(std::string_view code, std::string_view text,
                                       std::optional<std::string>& detail) {
    detail = std::string(text);
    return code;
}

/// The check of the item's own target, for the items that have a rule here.
std::optional<std::string_view> ItemRuleProblem(const BattleState& s, const UseItemCommand& cmd, const Ruleset& rules,
                                                std::string_view itemId, bool targetsUser,
                                                std::optional<std::string>& detail) {
    std::optional<std::string_view> problem;
    if (itemId == ItemCatalog::Fuelcell) {
        if (s.MovedThisTurn) {
            return Reject(ItemResolver::ItemNotUsable, AlreadyMovedDetail, detail);
        }
        return std::nullopt;
    }
    if (itemId == ItemCatalog::Hexshield) {
        // Shielding oneself skips ShieldTargetProblem, which refuses whatever the target is
        // outside team mode.
        if (targetsUser) {
            return std::nullopt;
        }
        problem = ItemResolver::ShieldTargetProblem(s, rules, cmd.Seat, cmd.TargetSeat);
    } else if (itemId == ItemCatalog::AnchorPlate || itemId == ItemCatalog::RepairDrone) {
        return std::nullopt;
    } else if (itemId == ItemCatalog::Blink) {
        problem = ItemResolver::BlinkProblem(s, rules, cmd.Seat, cmd.TargetCell);
    } else if (itemId == ItemCatalog::Stormrod) {
        problem = ItemResolverEnv::StormrodProblem(s, rules, cmd.Seat, cmd.TargetCell);
    } else {
        // An item that the ruleset defines but this chain does not name ends here. Apply tests the
        // same ids in a chain of its own: an item added here alone would be consumed without any
        // effect.
        detail = std::string(NoEffectPrefix) + std::string(itemId);
        return ItemResolver::ItemNotUsable;
    }
    if (problem.has_value()) {
        return Reject(ItemResolver::InvalidTarget, *problem, detail);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> ItemResolver::Precheck(const BattleState& s, const UseItemCommand& cmd,
                                                       const Ruleset& rules, std::optional<std::string>& detail) {
    // Some refusals below carry no detail, so a text left from an earlier check must not survive.
    detail.reset();
    const ItemDef* def = rules.Items->TryGet(cmd.ItemId);
    if (def == nullptr || !def->ItemId.has_value()) {
        return UnknownItem;
    }
    const std::string_view itemId = *def->ItemId;
    const TankState* tank = s.Tank(cmd.Seat);
    if (tank == nullptr || tank->ItemCount(itemId) <= 0) {
        return NoItem;
    }
    if (def->UseKind == ItemUseKind::Passive) {
        return Reject(ItemNotUsable, PassiveItem, detail);
    }
    // Items of this kind are used through a move command, which PrecheckMoveFlag checks.
    if (def->UseKind == ItemUseKind::MoveFlag) {
        return Reject(ItemNotUsable, MoveFlagDetail, detail);
    }
    // Apply counts each use, so with a limit of 1 the first use passes (0 >= 1 is false) and the
    // second is refused.
    if (tank->ItemUsesThisTurn >= rules.MaxItemUsesPerTurn) {
        return ItemLimit;
    }
    if (cmd.TargetCell.has_value() && itemId != ItemCatalog::Blink && itemId != ItemCatalog::Stormrod) {
        return Reject(InvalidTarget, UserOnly, detail);
    }
    // A negative seat means that no other tank was named; naming one's own seat comes to the same.
    const bool targetsUser = cmd.TargetSeat < 0 || cmd.TargetSeat == cmd.Seat;
    if (!targetsUser && itemId != ItemCatalog::Hexshield) {
        return Reject(InvalidTarget, UserOnly, detail);
    }
    return ItemRuleProblem(s, cmd, rules, itemId, targetsUser, detail);
}

std::optional<std::string_view> ItemResolver::PrecheckMoveFlag(const BattleState& s, const MoveCommand& move,
                                                               const Ruleset& rules,
                                                               std::optional<std::string>& detail) {
    detail.reset();
    const ItemDef* def = rules.Items->TryGet(move.UseItem);
    if (def == nullptr || !def->ItemId.has_value()) {
        return UnknownItem;
    }
    // The reverse of the kind test in Precheck, so an item goes through one command or the other,
    // never both.
    if (def->UseKind != ItemUseKind::MoveFlag) {
        return Reject(ItemNotUsable, NotAMoveItem, detail);
    }
    const TankState* tank = s.Tank(move.Seat);
    if (tank == nullptr || tank->ItemCount(*def->ItemId) < 1) {
        return NoItem;
    }
    // Uses made by use-item commands count here too, since both checks read the same counter.
    if (tank->ItemUsesThisTurn >= rules.MaxItemUsesPerTurn) {
        return ItemLimit;
    }
    return std::nullopt;
}

void ItemResolver::Apply(EffectContext& ctx, const UseItemCommand& cmd) {
    const Ruleset& rules = ctx.Rules;
    TankState& tank = *ctx.State.Tank(cmd.Seat);
    const ItemDef& def = *rules.Items->TryGet(cmd.ItemId);
    const std::string_view itemId = *def.ItemId;
    // Taken before the effect, so that ItemConsumed precedes the effect's own events. The result
    // is not tested because Precheck has already required a count above 0.
    Consume(ctx, tank, itemId, 0);
    tank.ItemUsesThisTurn += 1;

    if (itemId == ItemCatalog::Fuelcell) {
        tank.MoveBonus += rules.FuelcellMoveCells;
        tank.FuelBonus += rules.FuelcellFuel;
    } else if (itemId == ItemCatalog::Hexshield) {
        TankState& shielded = cmd.TargetSeat >= 0 ? *ctx.State.Tank(cmd.TargetSeat) : tank;
        // A new shield replaces what is left of an old one.
        shielded.ShieldHp = rules.ShieldHp;
        shielded.ShieldSourceSeat = tank.Seat;
        EffectEvent& event = ctx.Emit(EffectKinds::ShieldRaised, 0, -1, shielded.Seat);
        event.Cell = shielded.Support;
        event.Amount = shielded.ShieldHp;
        event.Detail = std::string(ItemCatalog::Hexshield);
    } else if (itemId == ItemCatalog::AnchorPlate) {
        const std::vector<CellKey> cells = TransmuteEffect::AnchorCells(ctx, tank.Support);
        TransmuteEffect::Apply(ctx, cells, rules.AnchorMaterial, rules.AnchorMaxCells, 0, -1);
    } else if (itemId == ItemCatalog::RepairDrone) {
        ApplyRepair(ctx, tank);
    } else if (itemId == ItemCatalog::Blink) {
        // BlinkProblem refuses a command without a cell, and StormrodProblem does the same for the
        // rod below, so the optional holds a value here.
        ApplyBlink(ctx, tank, *cmd.TargetCell);
    } else if (itemId == ItemCatalog::Stormrod) {
        ItemResolverEnv::PlaceRod(ctx, *cmd.TargetCell);
    }

    // Comes last, so that the effect and its events still belong to the user's turn. Items of
    // other kinds leave the turn open.
    if (def.UseKind == ItemUseKind::TurnAction) {
        TurnFlow::EndTurn(ctx, 0);
    }
}

bool ItemResolver::Consume(EffectContext& ctx, TankState& t, std::string_view itemId, int32_t tick) {
    // Nothing is emitted for an item that was not there, so each ItemConsumed event stands for one
    // item taken.
    if (!t.ConsumeItem(itemId)) {
        return false;
    }
    EffectEvent& event = ctx.Emit(EffectKinds::ItemConsumed, tick, -1, t.Seat);
    event.Detail = std::string(itemId);
    // Read after the taking: a tank that held 3 reports 2, and the last one reports 0.
    event.Amount = t.ItemCount(itemId);
    event.Cell = t.Support;
    return true;
}

std::optional<std::string_view> ItemResolver::ShieldTargetProblem(const BattleState& s, const Ruleset& rules,
                                                                  int32_t seat, int32_t targetSeat) {
    const TankState* target = s.Tank(targetSeat);
    if (target == nullptr || !target->Alive) {
        return ShieldTargetDead;
    }
    if (s.Mode != MatchMode::Teams || !s.AreAllies(seat, targetSeat)) {
        return ShieldNotTeammate;
    }
    const TankState* user = s.Tank(seat);
    // The limit itself is in range: with a range of 3, distance 3 passes and 4 does not.
    if (user == nullptr || ColumnDistance(target->Support, user->Support) > rules.ShieldAllyRange) {
        return ShieldOutOfRange;
    }
    return std::nullopt;
}

// The first failing test gives the reason, so the order decides which one is reported when several
// fail. Terrain is read after the bounds test, hence for cells inside the map.
std::optional<std::string_view> ItemResolver::BlinkProblem(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                           const std::optional<CellKey>& target) {
    if (!target.has_value()) {
        return BlinkNeedsTarget;
    }
    const TankState* tank = s.Tank(seat);
    if (tank == nullptr || !tank->Alive) {
        return BlinkTankNotAlive;
    }
    const CellKey& to = *target;
    if (to == tank->Support) {
        return BlinkAlreadyThere;
    }
    if (!BoundsMath::Contains(s.Bounds(), to)) {
        return BlinkOutOfBounds;
    }
    if (ColumnDistance(to, tank->Support) > rules.BlinkRange) {
        return BlinkOutOfRange;
    }
    // Widened before subtracting, since two 32-bit layers can lie further apart than 32 bits can
    // hold.
    const int64_t layerGap = int64_t{to.Layer} - tank->Support.Layer;
    if (std::abs(layerGap) > rules.BlinkLayers) {
        return BlinkLayerOutOfRange;
    }
    const int32_t tankHeight = s.TankHeight();
    if (!SurfaceQuery::IsStandable(s.Terrain, to, tankHeight)) {
        return BlinkNotStandable;
    }
    // The body is tested above the support: with height 2 and a target on layer 4, layers 5 and 6
    // must be free.
    for (int32_t up = 1; up <= tankHeight; ++up) {
        if (s.TankOccupying(to.Up(up), seat) >= 0) {
            return BlinkOccupied;
        }
    }
    if (s.HazardAt(to) != nullptr) {
        return BlinkOnFire;
    }
    if (const auto problem = ItemResolverEnv::BlinkEnvProblem(s, to)) {
        return problem;
    }
    // Enemies count by column, so one far above or below still blocks. The comparison is strict:
    // with a clearance of 2, distances 0 and 1 are refused and 2 is accepted.
    for (const TankState& other : s.Tanks) {
        if (other.Alive && !s.AreAllies(seat, other.Seat) &&
            ColumnDistance(to, other.Support) < rules.BlinkEnemyClearance) {
            return BlinkNearEnemy;
        }
    }
    return std::nullopt;
}

// Tries the cells around the tank one by one against BlinkProblem, so the list and the check of a
// command cannot disagree on the same state.
std::vector<CellKey> ItemResolver::BlinkTargets(const BattleState& s, const Ruleset& rules, int32_t seat) {
    std::vector<CellKey> targets;
    const TankState* tank = s.Tank(seat);
    if (tank == nullptr || !tank->Alive) {
        return targets;
    }
    const auto fits = [](int64_t value) {
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    };
    // Kept in 64 bits so that the sums with the tank's coordinates below cannot wrap before fits
    // tests them.
    const int64_t range = rules.BlinkRange;
    const int64_t layers = rules.BlinkLayers;
    for (int64_t dq = -range; dq <= range; ++dq) {
        for (int64_t dr = -range; dr <= range; ++dr) {
            // The two loops cover a rhombus whose corners are too far: with range 2 the offset (2,
            // 2) is 4 hexes away, and 19 of the 25 offsets remain.
            if (HexCoord::Distance64(static_cast<int32_t>(dq), static_cast<int32_t>(dr), 0, 0) > range) {
                continue;
            }
            for (int64_t dl = -layers; dl <= layers; ++dl) {
                const int64_t q = tank->Support.Q + dq;
                const int64_t r = tank->Support.R + dr;
                const int64_t layer = tank->Support.Layer + dl;
                // Beyond the 32-bit range lies outside every map.
                if (!fits(q) || !fits(r) || !fits(layer)) {
                    continue;
                }
                const CellKey candidate(static_cast<int32_t>(q), static_cast<int32_t>(r), static_cast<int32_t>(layer));
                if (!BlinkProblem(s, rules, seat, candidate)) {
                    targets.push_back(candidate);
                }
            }
        }
    }
    std::sort(targets.begin(), targets.end());
    return targets;
}

void ItemResolver::ApplyBlink(EffectContext& ctx, TankState& t, const CellKey& to) {
    EffectEvent& event = ctx.Emit(EffectKinds::TankTeleported, 0, -1, t.Seat);
    // The old support goes into the event before the tank moves; after the assignment below, both
    // cells would be the target.
    event.Cell = t.Support;
    event.ToCell = to;
    t.Support = to;
}

void ItemResolver::ApplyRepair(EffectContext& ctx, TankState& t) {
    const Ruleset& rules = ctx.Rules;
    ctx.HealTank(t.Seat, rules.RepairHp, 0, ItemCatalog::RepairDrone);
    if (ctx.State.Mode != MatchMode::Teams) {
        return;
    }
    const CellKey origin = t.Support;
    for (const TankState& other : ctx.State.Tanks) {
        // The user is skipped because it has had its own heal above; an ally exactly at
        // RepairAllyRange is still reached.
        if (other.Seat == t.Seat || !other.Alive || !ctx.State.AreAllies(t.Seat, other.Seat) ||
            ColumnDistance(other.Support, origin) > rules.RepairAllyRange) {
            continue;
        }
        ctx.HealTank(other.Seat, rules.RepairAllyHp, 0, ItemCatalog::RepairDrone);
    }
}

}  // namespace tarvik

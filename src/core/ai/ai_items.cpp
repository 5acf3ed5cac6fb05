/*
 * Decides whether a repair drone is worth more than the seat's best shot. The hit points it would
 * restore minus its price form a value on the scale of shot scores, and a trial resolve then
 * confirms that the command is legal. A null result leaves the caller with its shot.
 */
#include "core/ai/ai_items.h"

#include <algorithm>
#include <string_view>

#include "core/ai/ai_profile.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"

namespace tarvik::AiItems {

namespace {

constexpr std::string_view RepairDroneId = "repair_drone";

}  // namespace

std::unique_ptr<GameCommand> Consider(const std::shared_ptr<BattleState>& s, const Ruleset& rules,
                                      const AiProfile& profile, const TankState& me, double bestShotScore) {
    if (!profile.UseSpecialWeapons || me.ItemCount(RepairDroneId) < 1) {
        return nullptr;
    }
    const ItemDef* drone = rules.Items->TryGet(RepairDroneId);
    if (drone == nullptr || me.ItemUsesThisTurn >= rules.MaxItemUsesPerTurn) {
        return nullptr;
    }
    const double value = static_cast<double>(RepairValue(*s, rules, me)) - ItemCost(*drone);
    // A tie keeps the shot. When every shot was rejected the score is minus infinity, so a
    // positive value is enough.
    if (value <= 0.0 || !(value > bestShotScore)) {
        return nullptr;
    }
    auto command = std::make_unique<UseItemCommand>(me.Seat, std::string(RepairDroneId), -1, std::nullopt);
    if (!BattleResolver::Resolve(s, command.get(), rules, ResolveOptions::Trial()).Accepted) {
        return nullptr;
    }
    return command;
}

int32_t RepairValue(const BattleState& s, const Ruleset& rules, const TankState& me) {
    // Capped at the missing hit points: with RepairHp 30, a tank at 90 of 100 counts only 10.
    int32_t value = std::min(rules.RepairHp, rules.MaxHp - me.Hp);
    if (s.Mode != MatchMode::Teams) {
        return value;
    }
    for (const TankState& tank : s.Tanks) {
        if (tank.Seat == me.Seat || !tank.Alive || !s.AreAllies(me.Seat, tank.Seat)) {
            continue;
        }
        if (HexCoord::Distance(tank.Support.Q, tank.Support.R, me.Support.Q, me.Support.R) <= rules.RepairAllyRange) {
            value += std::min(rules.RepairAllyHp, rules.MaxHp - tank.Hp);
        }
    }
    return value;
}

double ItemCost(const ItemDef& item) {
    // A price of 300 for a pack of 2 gives 300 / 2 / 100 * 2 = 3 points. A pack size of zero
    // counts as 1, which avoids a division by zero.
    const int32_t quantity = item.BuyQuantity > 0 ? item.BuyQuantity : 1;
    return static_cast<double>(item.Cost) / quantity / 100.0 * 2.0;
}

}  // namespace tarvik::AiItems

/*
 * Finds environment plays for the AI by reading the battle's forecasts, terrain, water and
 * overlay. Stormrod goes through the pending strike zones that cover the acting tank, takes
 * candidate cells from ZoneTops, ranks them with BetterRodSite and returns a command once a trial
 * resolution accepts it. Favoured stands apart from that path: it scans the cells around a target
 * and names the held weapon that fits them. Both give an empty result when the state or the
 * ruleset has no environment.
 */
#include "core/ai/ai_env_items.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/ai/ai_profile.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/item_resolver_env.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_def.h"

namespace tarvik::AiEnvItems {

namespace {

constexpr std::string_view StormrodId = "stormrod";
constexpr std::string_view FirespillId = "firespill";
constexpr std::string_view TidebombId = "tidebomb";
/// Cover and water count this many hexes around the target.
constexpr int32_t SurroundHexes = 2;

int32_t ColumnDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

bool Holds(const std::vector<std::string>& specials, std::string_view id) {
    return std::find(specials.begin(), specials.end(), id) != specials.end();
}

/// Farther from me first, then higher, then earlier in CellKey order.
bool BetterRodSite(const CellKey& cell, const CellKey& choice, const CellKey& me) {
    const int32_t distance = ColumnDistance(cell, me);
    const int32_t chosen = ColumnDistance(choice, me);
    if (distance != chosen) {
        return distance > chosen;
    }
    if (cell.Layer != choice.Layer) {
        return cell.Layer > choice.Layer;
    }
    // The last tie-break leaves no two different cells equal, so the pick doesn't depend on the
    // order in which zones and cells are visited.
    return cell < choice;
}

}  // namespace

std::unique_ptr<GameCommand> Stormrod(const std::shared_ptr<BattleState>& s, const Ruleset& rules,
                                      const AiProfile& profile, const TankState& me) {
    // The cheap refusals come first: the profile must use special weapons, the tank must hold the
    // item with a use left this turn, and the ruleset must know it.
    if (s->Env == nullptr || rules.Environment == nullptr || !profile.UseSpecialWeapons ||
        me.ItemCount(StormrodId) < 1 || me.ItemUsesThisTurn >= rules.MaxItemUsesPerTurn ||
        rules.Items->TryGet(StormrodId) == nullptr) {
        return nullptr;
    }
    std::optional<CellKey> choice;
    for (const std::shared_ptr<ForecastItem>& zone : s->Env->Pending) {
        // A tank exactly on the zone's edge, at a distance equal to the radius, counts as covered.
        if (zone->Kind != ForecastKinds::StrikeZone || ColumnDistance(zone->Center, me.Support) > zone->Radius) {
            continue;
        }
        for (const CellKey& cell : ZoneTops(*s, *zone)) {
            // A value here is a reason the rod can't be placed on this cell, so the cell drops out
            // before the ranking.
            if (ItemResolverEnv::StormrodProblem(*s, rules, me.Seat, cell).has_value()) {
                continue;
            }
            if (!choice.has_value() || BetterRodSite(cell, *choice, me.Support)) {
                choice = cell;
            }
        }
    }
    if (!choice.has_value()) {
        return nullptr;
    }
    auto command = std::make_unique<UseItemCommand>(me.Seat, std::string(StormrodId), -1, choice);
    // Resolved as a trial to learn whether the whole command is accepted; the caller still has to
    // play the returned command.
    if (!BattleResolver::Resolve(s, command.get(), rules, ResolveOptions::Trial()).Accepted) {
        return nullptr;
    }
    return command;
}

std::vector<CellKey> ZoneTops(const BattleState& s, const ForecastItem& zone) {
    std::vector<CellKey> tops;
    // 64-bit bounds keep centre plus or minus radius from overflowing for a centre or radius near
    // the int32 limits.
    const int64_t radius = zone.Radius;
    const int64_t centreQ = zone.Center.Q;
    const int64_t centreR = zone.Center.R;
    for (int64_t q = centreQ - radius; q <= centreQ + radius; ++q) {
        for (int64_t r = centreR - radius; r <= centreR + radius; ++r) {
            if (!BoundsMath::ContainsColumn(s.Bounds(), static_cast<int32_t>(q), static_cast<int32_t>(r))) {
                continue;
            }
            const auto column = HexCoord(static_cast<int32_t>(q), static_cast<int32_t>(r));
            // The loops cover a square in q and r, and this cuts it to a hexagon. With radius 1
            // the corners (-1,-1) and (1,1) lie at distance 2 and go, leaving 7 of 9 columns.
            if (HexCoord::Distance64(column.Q, column.R, zone.Center.Q, zone.Center.R) > radius) {
                continue;
            }
            if (const std::optional<int32_t> top = EnvQuery::TopSolid(s, column.Q, column.R)) {
                tops.emplace_back(column.Q, column.R, *top);
            }
        }
    }
    std::sort(tops.begin(), tops.end());
    return tops;
}

std::optional<std::string> Favoured(const BattleState& s, const Ruleset& rules,
                                    const std::vector<std::string>& specials, const TankState* target) {
    if (s.Env == nullptr || rules.Environment == nullptr || specials.empty() || target == nullptr) {
        return std::nullopt;
    }
    const bool firespill = Holds(specials, FirespillId);
    const bool tidebomb = Holds(specials, TidebombId);
    if (!firespill && !tidebomb) {
        return std::nullopt;
    }
    const CellKey& support = target->Support;
    // Scans from one layer below the support to one above the tank. A support on layer 4 with tank
    // height 2 gives layers 3 to 7.
    const int64_t lowest = static_cast<int64_t>(support.Layer) - 1;
    const int64_t highest = static_cast<int64_t>(support.Layer) + s.TankHeight() + 1;
    bool cover = false;
    bool water = false;
    for (int32_t dq = -SurroundHexes; dq <= SurroundHexes; ++dq) {
        for (int32_t dr = -SurroundHexes; dr <= SurroundHexes; ++dr) {
            if (HexCoord::Distance(0, 0, dq, dr) > SurroundHexes) {
                continue;
            }
            for (int64_t layer = lowest; layer <= highest; ++layer) {
                const CellKey cell(support.Q + dq, support.R + dr, static_cast<int32_t>(layer));
                // Leafy overlay settles a cell as cover before water is tried. The material lookup
                // runs last and stops once cover is known, while water is still looked for in the
                // remaining cells.
                if (s.Env->Overlay.IsLeafy(cell)) {
                    cover = true;
                } else if (EnvQuery::IsWater(s, cell)) {
                    water = true;
                } else if (!cover) {
                    const MaterialDef* material = EnvQuery::Material(s, rules, cell);
                    cover = material != nullptr && material->Flammable() && EnvQuery::IsExposed(s, cell);
                }
            }
        }
    }
    // Cover wins when both weapons would fit. Cover without a firespill held still falls through
    // to the water test.
    if (cover && firespill) {
        return std::string(FirespillId);
    }
    if (water && tidebomb) {
        return std::string(TidebombId);
    }
    return std::nullopt;
}

}  // namespace tarvik::AiEnvItems

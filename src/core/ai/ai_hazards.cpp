/*
 * Rates how dangerous a support cell is and uses that to move the AI's tank out of trouble. Risk
 * adds up negative penalties from pending forecasts, fire, water and mud, with 0 meaning no known
 * danger, so a higher value is better. Escape compares the current cell's Risk with that of
 * reachable cells and returns a move when one is better. DeferredScore serves shot scoring
 * instead: it weighs how a resolution changed each surviving tank's burn damage and water depth.
 */
#include "core/ai/ai_hazards.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ai/ai_relations.h"
#include "core/ai/ai_v3.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/env/disasters/quake_system.h"
#include "core/env/fire/fire_preview.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/env/world_phase/world_phase.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_def.h"

namespace tarvik::AiHazards {

namespace {

constexpr int32_t StrikeCentreRisk = -25;
constexpr int32_t StrikeFringeRisk = -6;
constexpr int32_t StrikeFringeHexes = 2;
constexpr int32_t RisingSeaRisk = -15;
constexpr int32_t QuakeBridgeRisk = -14;
constexpr int32_t QuakeGroundRisk = -4;
constexpr int32_t IgnitionRisk = -8;
constexpr int32_t IgnitionHexes = 1;
constexpr int32_t BurningRisk = -10;
constexpr int32_t CatchingRisk = -6;
constexpr int32_t DrowningRisk = -12;
constexpr int32_t MudRisk = -2;
/// A tank flees only from real danger: a strike zone, a burning cell, deep water...
constexpr int32_t TolerableRisk = -9;
constexpr size_t MaxEscapeOptions = 64;
constexpr double BurnWeight = 0.5;
constexpr double WaterWeight = 0.3;
constexpr double WaterScale = 6.0;

int32_t ColumnDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

// Returns the penalty of one forecast for a tank on support, 0 or a negative constant for the
// kinds handled here; other kinds, and items without a kind, go to AiV3::PendingRisk.
int32_t ForecastRisk(const BattleState& s, const Ruleset& rules, const ForecastItem& item, const CellKey& support) {
    const int32_t distance = ColumnDistance(item.Center, support);
    const std::string_view kind = item.Kind.has_value() ? std::string_view(*item.Kind) : std::string_view();
    if (item.Kind.has_value() && kind == ForecastKinds::StrikeZone) {
        if (distance <= item.Radius) {
            return StrikeCentreRisk;
        }
        // The fringe reaches two hexes past the radius and matters just on conductive ground. With
        // radius 3, distances up to 3 cost -25, distances 4 and 5 cost -6 if conductive, and 6
        // costs nothing.
        const bool fringe = static_cast<int64_t>(distance) <= static_cast<int64_t>(item.Radius) + StrikeFringeHexes;
        return fringe && Conductive(s, rules, support) ? StrikeFringeRisk : 0;
    }
    if (item.Kind.has_value() && kind == ForecastKinds::SeaLevel) {
        // The tank's lowest cell is one above its support. For a support on layer 4, a forecast
        // level of 5 or more brings the penalty.
        return static_cast<int64_t>(item.Value) >= static_cast<int64_t>(support.Layer) + 1 ? RisingSeaRisk : 0;
    }
    if (item.Kind.has_value() && (kind == ForecastKinds::Quake || kind == ForecastKinds::Aftershock)) {
        if (distance > item.Radius) {
            return 0;
        }
        const int32_t ground = QuakeSystem::IsBridge(s, support) ? QuakeBridgeRisk : QuakeGroundRisk;
        // The extra is subtracted, so a positive value makes the cell worse.
        return ground - AiV3::QuakeExtra(s, rules, support);
    }
    if (item.Kind.has_value() && kind == ForecastKinds::Ignition) {
        return distance <= IgnitionHexes ? IgnitionRisk : 0;
    }
    return AiV3::PendingRisk(s, rules, item, support);
}

/// The burn damage the seat's tank would take standing on support. The tank in the state is left where it is: the
/// question goes to a copy of it moved there, which the fire sees as it would see the tank itself (burn damage reads
/// the tank and the fire, never the other tanks of the state).
int32_t BurnDamageAt(const BattleState& s, const EnvironmentRules& environment, const TankState& tank,
                     const CellKey& support) {
    TankState probe = tank;
    probe.Support = support;
    return WorldPhase::BurnDamage(s, environment, probe);
}

}  // namespace

// Without a set of next ignitions, the penalty for cells about to catch fire is left out.
int32_t Risk(const BattleState& s, const Ruleset& rules, int32_t seat, const CellKey& support) {
    return Risk(s, rules, seat, support, nullptr);
}

int32_t Risk(const BattleState& s, const Ruleset& rules, int32_t seat, const CellKey& support,
             const CellSet* nextFire) {
    if (s.Env == nullptr || rules.Environment == nullptr) {
        return 0;
    }
    int32_t risk = 0;
    // Penalties stack: a cell inside two strike zones scores -50 before anything else is added.
    for (const std::shared_ptr<ForecastItem>& item : s.Env->Pending) {
        risk += ForecastRisk(s, rules, *item, support);
    }
    const TankState* tank = s.Tank(seat);
    if (tank != nullptr && s.Env->Fire.Count() > 0) {
        // Burning and catching exclude each other, so a cell that already burns the tank isn't
        // charged a second time for the fire spreading to it.
        if (BurnDamageAt(s, *rules.Environment, *tank, support) >= 1) {
            risk += BurningRisk;
        } else if (nextFire != nullptr && NearAny(s, support, *nextFire)) {
            risk += CatchingRisk;
        }
    }
    // Water counts as drowning once it is at least as deep as the tank is tall; shallower water
    // adds nothing here.
    if (EnvQuery::WaterDepth(s, support) >= s.TankHeight()) {
        risk += DrowningRisk;
    }
    if (EnvQuery::IsMud(s, rules, support)) {
        risk += MudRisk;
    }
    risk += AiV3::StreamRisk(s, rules, support);
    return risk;
}

bool Conductive(const BattleState& s, const Ruleset& rules, const CellKey& support) {
    // Any water over the support conducts, whatever the material below it.
    if (EnvQuery::WaterDepth(s, support) > 0) {
        return true;
    }
    const MaterialDef* material = EnvQuery::Material(s, rules, support);
    return material != nullptr && material->Conductivity > 0;
}

bool NearAny(const BattleState& s, const CellKey& support, const CellSet& cells) {
    const int32_t height = s.TankHeight();
    if (cells.empty() || height < 0) {
        return false;
    }
    // Starts at offset 0, so the support and its neighbours count as well as the tank's own cells.
    // Height 2 checks three layers, each with the cell and its six sides.
    for (int32_t offset = 0; offset <= height; ++offset) {
        const CellKey cell = support.Up(offset);
        if (cells.contains(cell)) {
            return true;
        }
        for (int32_t d = 0; d < HexCoord::DirectionCount; ++d) {
            const CellKey side(cell.Q + HexCoord::DirQ[d], cell.R + HexCoord::DirR[d], cell.Layer);
            if (cells.contains(side)) {
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<MoveCommand> Escape(const BattleState& s, const Ruleset& rules) {
    if (s.Env == nullptr || s.MovedThisTurn) {
        return nullptr;
    }
    const int32_t seat = s.CurrentSeat;
    const TankState* me = s.Tank(seat);
    if (me == nullptr) {
        return nullptr;
    }
    // The next ignitions are worked out once and shared by every Risk call below, as they depend
    // on the state and not on the cell being rated.
    std::optional<CellSet> nextFire;
    if (s.Env->Fire.Count() > 0) {
        const std::vector<CellKey> ignitions = FirePreview::NewIgnitions(s, rules);
        nextFire.emplace(ignitions.begin(), ignitions.end());
    }
    const CellSet* fire = nextFire.has_value() ? &*nextFire : nullptr;
    // Staying put sets the mark to beat. Ignition alone (-8) is tolerated, but together with mud
    // it makes -10 and starts the search for a way out.
    int32_t best = Risk(s, rules, seat, me->Support, fire);
    if (best >= TolerableRisk) {
        return nullptr;
    }
    const std::vector<MoveOption> options = MoveRules::Reachable(s, rules, seat);
    const MoveOption* choice = nullptr;
    // Caps the cost of the search: options past the first 64, in the order Reachable gives them,
    // are not rated.
    const size_t considered = std::min(options.size(), MaxEscapeOptions);
    for (size_t i = 0; i < considered; ++i) {
        const MoveOption& option = options[i];
        const int32_t risk = Risk(s, rules, seat, option.Destination, fire);
        if (risk > best) {
            best = risk;
            // An option must be strictly better than staying to become the first choice; after
            // that, equal risk goes to the cheaper move. From -25, options at -10 and then -2 end
            // with -2.
            choice = &option;
        } else if (risk == best && choice != nullptr && option.FuelCost < choice->FuelCost) {
            choice = &option;
        }
    }
    if (choice == nullptr) {
        return nullptr;
    }
    return std::make_unique<MoveCommand>(seat, choice->Path);
}

double DeferredScore(const BattleState& before, const BattleState& after, const Ruleset& rules, int32_t mySeat) {
    if (after.Env == nullptr || rules.Environment == nullptr) {
        return 0.0;
    }
    const EnvironmentRules& environment = *rules.Environment;
    double sum = 0.0;
    for (const TankState& now : after.Tanks) {
        const TankState* was = before.Tank(now.Seat);
        if (!now.Alive || was == nullptr) {
            continue;
        }
        // Taking the difference leaves out burning that was already there, so a tank is scored for
        // what changed. A tank that got out of fire or water gives a negative change, which counts
        // in its side's favour.
        const int32_t burn =
            WorldPhase::BurnDamage(after, environment, now) - WorldPhase::BurnDamage(before, environment, *was);
        const int32_t depth = EnvQuery::WaterDepth(after, now.Support) - EnvQuery::WaterDepth(before, was->Support);
        // Each layer of added depth is worth 0.3 * 6 = 1.8. With 4 more burn damage the change is
        // 2 + 1.8 = 3.8, which Weigh then signs and scales by the tank's relation to my seat.
        const double change =
            BurnWeight * static_cast<double>(burn) + static_cast<double>(depth) * WaterWeight * WaterScale;
        if (change != 0.0) {
            sum += AiRelations::Weigh(after, now.Seat, mySeat, change);
        }
    }
    return sum;
}

}  // namespace tarvik::AiHazards

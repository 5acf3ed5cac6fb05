/*
 * Estimates how much damage the environment does to each spawn by simulating battles in which only
 * world phases run. Analyze derives one seed per battle from the loop index, so repeated calls use
 * the same seeds, and lets Run add every seat's lost hit points into one shared array of totals.
 * It then turns the totals into means per battle, finds the extremes and applies IsImbalanced.
 * Check does the same and also puts a warning in the report.
 */
#include "core/maps/hazard_exposure.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"
#include "core/effects/effect_context.h"
#include "core/env/world_phase/world_phase.h"
#include "core/json/json_writer.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"

namespace tarvik {

namespace {

constexpr int32_t FewestSeats = 2;
constexpr int32_t MostSeats = 8;

}  // namespace

HazardExposureResult HazardExposure::Analyze(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                             WeatherMode mode, int32_t seeds, int32_t phases) {
    if (map == nullptr) {
        throw ArgumentError("map is missing");
    }
    if (rules == nullptr || !rules->HasEnvironment()) {
        throw ArgumentError("Hazard exposure needs a rules-v2 ruleset");
    }
    // Seats run from 0 to players - 1. A map for 12 players is measured with 8, and a map for one
    // with 2.
    const int32_t players = std::clamp(map->MaxPlayers(), FewestSeats, MostSeats);
    const int32_t count = std::max(1, seeds);
    const int32_t phaseCount = std::max(1, phases);
    std::vector<int64_t> totals(static_cast<size_t>(players), 0);
    for (int32_t i = 1; i <= count; ++i) {
        const uint64_t seed = DeterministicRng::Mix(static_cast<uint64_t>(i));
        Run(map, *rules, mode, players, seed, phaseCount, totals);
    }

    HazardExposureResult result;
    result.Mode = mode;
    result.Seeds = count;
    result.Phases = phaseCount;
    // Both start beyond any real mean, so the first seat replaces them. The negated max is needed
    // because min() of a double is the smallest positive value, not the lowest.
    result.Min = std::numeric_limits<double>::max();
    result.Max = -std::numeric_limits<double>::max();
    for (int32_t seat = 0; seat < players; ++seat) {
        const MapSpawn* spawn = map->SpawnForSeat(seat);
        result.Spawns.push_back(spawn != nullptr ? spawn->Support : CellKey{0, 0, 0});
        // The mean is per battle over all its phases, not per phase: 96 points lost in 32 battles
        // give 3.0.
        const double mean = static_cast<double>(totals[static_cast<size_t>(seat)]) / static_cast<double>(count);
        result.MeanDamage.push_back(mean);
        result.Min = std::min(result.Min, mean);
        if (mean > result.Max) {
            result.Max = mean;
            result.MaxSeat = seat;
        }
    }
    result.Imbalanced = IsImbalanced(result.Min, result.Max);
    return result;
}

HazardExposureResult HazardExposure::Check(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                           MapValidationReport* report, WeatherMode mode, int32_t seeds,
                                           int32_t phases) {
    HazardExposureResult result = Analyze(map, rules, mode, seeds, phases);
    // The report may be null, and then only the result tells of the imbalance. The warning is
    // placed at the worst seat's cell; Spawns has an entry for each seat, so MaxSeat is a valid
    // index.
    if (result.Imbalanced && report != nullptr) {
        report->Warn(MapIssueCodes::HazardExposureImbalance, result.Spawns[static_cast<size_t>(result.MaxSeat)],
                     "Expected environment damage per spawn ranges " + Hp(result.Min) + ".." + Hp(result.Max) +
                         " HP over " + std::to_string(result.Phases) + " phases (seat " +
                         std::to_string(result.MaxSeat) + " worst)");
    }
    return result;
}

// Adds to totals without clearing them, so the caller sets them to zero once and passes the same
// array to every battle.
void HazardExposure::Run(const std::shared_ptr<const CompiledMap>& map, const Ruleset& rules, WeatherMode mode,
                         int32_t players, uint64_t seed, int32_t phases, std::span<int64_t> totals) {
    BattleSetup setup = BattleSetup::FreeForAll(players, seed, 0);
    // The sudden-death flood is switched off, so the totals measure the given weather mode without
    // it.
    setup.Environment = EnvironmentConfig{.Mode = mode, .Toggles = std::nullopt, .SuddenDeathFlood = false};
    const std::shared_ptr<BattleState> state = BattleFactory::Create(map, &rules, &setup);
    std::vector<bool> aliveBefore;
    for (int32_t phase = 0; phase < phases && !state->IsEnded(); ++phase) {
        // Every phase measures from full health, so one phase never costs a seat more than MaxHp.
        for (TankState& tank : state->Tanks) {
            if (tank.Alive) {
                tank.Hp = rules.MaxHp;
            }
        }
        // Recorded before the phase runs: a tank that dies in this phase still counts its loss,
        // while one that died earlier adds nothing more. The max keeps a negative player count
        // from becoming a huge size.
        aliveBefore.assign(static_cast<size_t>(std::max(players, 0)), false);
        for (const TankState& tank : state->Tanks) {
            if (tank.Seat >= 0 && tank.Seat < players && tank.Alive) {
                aliveBefore[static_cast<size_t>(tank.Seat)] = true;
            }
        }
        // Each pass counts as a new lap, and the number goes up before the world phase sees the
        // state.
        ++state->LapNo;
        EffectContext context(*state, rules);
        WorldPhase::Run(context, 0);
        for (const TankState& tank : state->Tanks) {
            const bool counted = tank.Seat >= 0 && tank.Seat < players && aliveBefore[static_cast<size_t>(tank.Seat)];
            if (counted && static_cast<size_t>(tank.Seat) < totals.size()) {
                // Hit points below zero count as zero. With MaxHp 100, a tank left at 88 adds 12
                // and one at -15 adds 100, not 115.
                totals[static_cast<size_t>(tank.Seat)] += rules.MaxHp - std::max(0, tank.Hp);
            }
        }
    }
}

// Rounds in tenths: 12.25 becomes 122.5, then 122 by the half-even rule, and is shown as 12.2.
std::string HazardExposure::Hp(double value) {
    // Plain decimals, as every number the game writes: 100000 stays "100000", never "1e+05".
    return JsonWriter::FormatDouble(RoundHalfEven(value * 10.0) / 10.0);
}

// A range of 4 to 12 is imbalanced, since the gap of 8 reaches 5 and 12 is more than 6. A range of
// 40 to 55 is not, since 55 stays under 60 and the gap under 20. A range of 0 to 4 is not either:
// the smallest gap keeps tiny damage from counting by ratio alone.
bool HazardExposure::IsImbalanced(double min, double max) {
    const double gap = max - min;
    return gap > MaxGapHp || (gap >= MinRatioGapHp && max > min * MaxRatio);
}

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/env/state/weather_mode.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class MapValidationReport;
struct CompiledMap;
struct Ruleset;

/// How much environment damage each spawn takes on average when nobody acts and only world phases run.
struct HazardExposureResult {
    /// The weather mode analysed.
    WeatherMode Mode = WeatherMode::Off;
    /// Simulated battles run.
    int32_t Seeds = 0;
    /// World phases per battle.
    int32_t Phases = 0;
    /// Per seat, the support cell of the map's spawn for it; (0, 0, 0) when the map has none.
    std::vector<CellKey> Spawns;
    /// Per seat, the environment damage per battle, averaged over the battles.
    std::vector<double> MeanDamage;
    double Min = 0.0;
    double Max = 0.0;
    /// The seat with the largest mean damage, the lowest seat on ties.
    int32_t MaxSeat = 0;
    /// The spread of mean damage is too wide to be fair.
    bool Imbalanced = false;
};

/// Plays short battles in which nobody acts to find spawns that the map's environment treats unfairly.
namespace HazardExposure {

/// The number of simulated battles callers are meant to ask for.
inline constexpr int32_t DefaultSeeds = 32;
/// The number of world phases per battle callers are meant to ask for.
inline constexpr int32_t DefaultPhases = 12;
/// The worst seat is imbalanced when it takes more than this times the least damage ...
inline constexpr double MaxRatio = 1.5;
/// ... and the gap is at least this many hit points.
inline constexpr int32_t MinRatioGapHp = 5;
/// A gap of more than this many hit points is imbalanced whatever the ratio.
inline constexpr int32_t MaxGapHp = 20;

/// Runs max(1, seeds) battles of max(1, phases) world phases for the map's player count clamped to 2..8.
/// ArgumentError for a null map or a ruleset without environment rules; the battle factory's errors pass through.
[[nodiscard]] HazardExposureResult Analyze(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                           WeatherMode mode, int32_t seeds, int32_t phases);
/// Analyze, plus a HAZARD_EXPOSURE_IMBALANCE warning in the report (when given) for an imbalanced result.
HazardExposureResult Check(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                           MapValidationReport* report, WeatherMode mode, int32_t seeds, int32_t phases);
/// One battle on the given seed: adds each seat's environment damage into totals (one entry per seat at least).
void Run(const std::shared_ptr<const CompiledMap>& map, const Ruleset& rules, WeatherMode mode, int32_t players,
         uint64_t seed, int32_t phases, std::span<int64_t> totals);
/// A damage value for messages: one decimal, halves to even, in the shortest form ("12.5", "3", "0").
[[nodiscard]] std::string Hp(double value);
/// The imbalance rule on the least and the largest mean damage.
[[nodiscard]] bool IsImbalanced(double min, double max);

}  // namespace HazardExposure
}  // namespace tarvik

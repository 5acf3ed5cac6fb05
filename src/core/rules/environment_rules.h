#pragma once

#include <memory>
#include <vector>

#include "core/rules/weather_v3_rules.h"

namespace tarvik {

/// Budgets, caps, damages and timings of the environment: fire, water, lightning, quakes, floods, windstorms, fog and
/// sudden death. Tier tables hold one entry per map size (radius <= 8, <= 14, larger); mode tables one per
/// WeatherMode (off, calm, random, chaos).
struct EnvironmentRules {
    int MaxOverlayChangesPerAction = 128;  ///< water, foliage and stream cells one action may change
    int MaxFireChangesPerAction = 64;
    int MaxSettleMovesPerAction = 48;
    int MaxWorldChangedCells = 192;  ///< terrain cells the world phase may change
    int MaxWorldWaterChanges = 256;
    int MaxWorldFireChanges = 128;
    int MaxWorldFoliageChanges = 256;
    int MaxWorldSettleMoves = 96;
    std::vector<int> MaxBurningCells{64, 96, 128};         ///< tiers
    std::vector<int> MaxNewIgnitionsPerPhase{24, 40, 64};  ///< tiers
    int MaxConductiveChain = 48;                           ///< most cells a lightning conduction chain visits
    int ConductiveDepth = 12;
    int MaxChainSegments = 12;
    int MaxTreeFellsPerTrigger = 4;
    int PourVisitLimit = 256;         ///< cells one water pour may visit
    int ResettleComponentLimit = 64;  ///< longer resettling lists are cut to this length
    int MaxResettleChangesPerAction = 128;
    int MaxQuakeCells = 64;  ///< cells a quake, fissure or crack may change
    int QuakeFissureChancePct = 30;
    int EnvDamageCapPerPhase = 35;  ///< most environment damage one seat takes in one world phase
    /// A shell is snagged in the leaf cell that brings the distinct leaf cells it entered to this count; 0 is off.
    int FoliageSnagCells = 2;
    int BoulderRollCells = 3;
    int MaxEventsPerPhase = 200;
    int MaxAnchorEventsPerSubsystem = 24;
    int MaxPoolCells0 = 600;
    int MaxPoolCells1 = 1200;
    int MaxPoolCells2 = 2000;
    std::vector<int> RainUnitsPerPhase{6, 12, 18};  ///< tiers
    std::vector<int> EvaporatePerPhase{4, 6, 8};    ///< tiers
    std::vector<int> QuakeRadius{3, 5, 7};          ///< tiers; radius of a big-event quake
    int MaxErodeCells = 48;
    int MaxSettlePasses = 6;  ///< passes of granular settling
    int FoliageHp = 5;
    int BushHp = 8;
    int LeafIgniteHeat = 1;
    int LeafBurnPhases = 1;
    int LightningDirect = 25;
    int LightningSplash = 10;
    int LightningCellDamage = 40;
    int LightningHeat = 3;
    int ShockMax = 18;  ///< conduction shock at depth d is max(ShockMin, ShockMax - d * ShockPerDepth)
    int ShockPerDepth = 2;
    int ShockMin = 5;
    int QuakeTankDamage = 4;
    int QuakeCellDamage = 40;
    int QuakeTrunkDamage = 15;
    int AftershockCellDamage = 25;  ///< also a quake shell's strike
    int BurnOnFire = 8;
    int BurnAdjacent = 4;
    int DrownDamage = 12;
    int TreeFallDamage = 15;
    int RockfallDamage = 20;
    int BuriedDamage = 5;  ///< no rule reads it
    int MaterialBurnDamage = 10;
    int SurfaceBurnDamage = 15;
    int MudDamagePct = 125;
    int MudCushionPct = 50;
    int ShardDamage = 5;
    int IceSlideCells = 2;
    int FirstDamagingPhase = 3;                        ///< first world phase whose forecast may bring damaging weather
    std::vector<int> BigEventChancePct{0, 0, 15, 35};  ///< modes
    std::vector<int> BigEventCap{0, 0, 2, 4};          ///< modes
    std::vector<int> BigEventCooldown{0, 0, 3, 1};     ///< modes
    std::vector<int> BigEventConcurrent{0, 0, 1, 2};   ///< modes
    std::vector<int> FloodRise{0, 0, 2, 3};            ///< modes
    std::vector<int> FloodHold{0, 0, 2, 3};            ///< modes
    int MaxFloodDepth = 6;
    int WindstormPushStrength = 13;
    int WindstormMax = 16;
    int WindstormMaxChaos = 18;
    int WindBiasSpread = 3;
    int SuddenDeathPhase = 10;
    int SuddenDeathWarnPhases = 3;
    int SuddenDeathDepth = 3;
    int FogPreviewTicks = 12;
    int FogWindShown = 2;  ///< in fog the shown wind is rounded to a multiple of 2 * this + 1
    double FogAimErrorScale = 1.5;
    int PlaybackSecondsMax = 4;
    std::shared_ptr<WeatherV3Rules> V3{};  ///< third-generation weather; none before it

    [[nodiscard]] static std::shared_ptr<EnvironmentRules> CreateDefault();

    /// 0 for a radius below 9, 1 below 15, else 2.
    [[nodiscard]] static int Tier(int radius);
    /// The entry of the radius's tier, the last one of a shorter table, 0 for an empty table.
    [[nodiscard]] static int ByRadius(const std::vector<int>& table, int radius);
    [[nodiscard]] int MaxPoolCells(int radius) const;
};

}  // namespace tarvik

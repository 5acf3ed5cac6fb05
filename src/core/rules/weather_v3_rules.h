#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// Third-generation weather: erosion, streams, gullies, mudslides, embers, lightning ignition, quake damage,
/// tornadoes and statuses. Tier tables hold one entry per map size (radius <= 8, <= 14, larger).
struct WeatherV3Rules {
    int ErosionMinFlow = 4;  ///< least runoff flow that erodes; the flow adds to the column's erosion count
    int MaxErosion = 255;
    int StreamFlow = 8;          ///< runoff flow from which a column under heavy rain forms a stream
    int StreamErosion = 16;      ///< erosion from which a rained-on column forms a stream without that flow
    int StrongCurrentFlow = 12;  ///< stream flow from which, under heavy rain, the current slides a tank
    std::vector<int> MaxStreamCells{48, 96, 160};     ///< tiers
    std::vector<int> NewStreamsPerPhase{12, 16, 24};  ///< tiers
    std::vector<int> StreamDryPerPhase{6, 8, 12};     ///< tiers
    int GullyErosionSoft = 32;
    int GullyErosionLoose = 16;
    std::vector<int> MaxGullyCellsPerPhase{6, 8, 12};  ///< tiers
    std::vector<int> MaxSinkPoursPerPhase{4, 6, 8};    ///< tiers
    std::vector<std::string> ErodibleSoft{"soil", "turf"};
    std::vector<std::string> ErodibleLoose{"sand", "ash", "gravel"};
    std::vector<int> MaxMudslideCellsPerPhase{6, 8, 12};  ///< tiers
    int MudslideDrop = 2;                                 ///< least drop in layers for a mudslide
    int MudslideErosion = 16;                             ///< erosion at which ground counts as wet for mudslides
    int MudslideMaxRideDrop = 2;
    std::vector<int> MaxEmbersPerPhase{4, 6, 8};  ///< tiers
    int EmberHeat = 2;
    int EmberRange = 2;  ///< hexes
    int EmberWind = 10;  ///< wind strength from which embers fly
    int EmberMaxLayerGap = 2;
    int DryStreakBonusAt = 2;
    int DryStreakMax = 9;
    int DrySideWindStrength = 4;  ///< wind from which embers favour the sides of the wind in dry weather
    int LightningLeafPct = 70;
    int LightningTrunkPct = 60;
    int LightningBushPct = 60;
    int LightningWoodPct = 50;
    int LightningTurfPct = 40;
    int LightningDryBonusPct = 20;
    int LightningMaxPct = 95;
    std::vector<int> LightningWetPct{100, 50, 25, 0};  ///< by wetness, 0 dry to 3 in water
    std::vector<int> QuakeBase{0, 8, 14, 20};          ///< tank damage by magnitude 1 to 3
    int QuakeMin = 3;
    int QuakeDistanceStep = 2;  ///< damage lost per hex of distance
    int QuakeLooseBonus = 4;
    int QuakeEdgeBonus = 4;
    int QuakeEdgeDrop = 2;   ///< drop that makes a neighbouring side an edge
    int QuakeEdgeSides = 3;  ///< edge sides that make a cell an edge
    int QuakeCrackDamage = 10;
    int QuakeShellGroundChancePct = 60;
    int QuakeTrunkPerMagnitude = 15;
    int QuakeKnockMaxDrop = 2;
    std::vector<std::string> LooseGround{"sand", "soil", "turf", "ash", "gravel"};
    int RainHeatDrop = 1;  ///< heat rain takes off a fire effect, which keeps at least 1
    int MaxLocalWeather = 8;
    int MaxStatusTurns = 3;
    int TornadoDamage = 8;
    int TornadoTrunkDamage = 25;
    int TornadoFastWind = 7;
    int TornadoMaxDrop = 2;
    double BlindAimScale = 2.0;
    double FlashAimScale = 1.5;
    double JamAimScale = 1.5;
    double ShakenAimScale = 1.25;
    double SmokeAimScale = 1.25;
    int ShakenPreviewTicks = 24;
    int BlindViewRadius = 4;
    int DigOutCells = 3;
    int PullMaxDrop = 2;
    int BuryDamage = 5;  ///< of being buried by a dirt shower

    [[nodiscard]] static std::shared_ptr<WeatherV3Rules> CreateDefault();

    /// Whether the list holds the id (byte-wise).
    [[nodiscard]] static bool Contains(const std::vector<std::string>& list, std::string_view id);
};

}  // namespace tarvik

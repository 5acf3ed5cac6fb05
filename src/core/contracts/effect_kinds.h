/*
 * Defines the strings that identify effect events, once as named constants and once as a list for
 * code that has to walk through them. EffectEvent::Kind holds such a name as text, so a kind is
 * recognised by string comparison and a misspelt literal fails silently; using the constants turns
 * that slip into a compile error. A new kind needs three edits: the constant, its entry in All,
 * and the array size. Too small a size does not compile, but too large a size leaves empty names
 * at the end of All without any error.
 */
#pragma once

#include <array>
#include <string_view>

namespace tarvik {

/// The names of the effect events of a resolved action, each equal to its own name. Readers skip kinds they do
/// not handle. "Drilled" is recognised but not emitted.
namespace EffectKinds {

// Compare whole names, not endings: "Moved" is also the tail of "CellMoved", "HazardMoved",
// "ChargeMoved", "GranularMoved" and "LocalWeatherMoved". An event with an absent Kind equals none
// of the constants.
inline constexpr std::string_view Moved = "Moved";
// The kind that goes with AimYaw10 and AimPitch10 in EffectEvent. These are tenths of a degree, so
// 455 stands for 45.5 degrees.
inline constexpr std::string_view Fired = "Fired";
inline constexpr std::string_view ProjectileEnded = "ProjectileEnded";
// Listed in All like the others, so code that walks the list meets this name too. Removing it
// would shift the index of each later entry down by one.
inline constexpr std::string_view Drilled = "Drilled";
inline constexpr std::string_view CavityPrimed = "CavityPrimed";
inline constexpr std::string_view Split = "Split";
inline constexpr std::string_view Rolled = "Rolled";
inline constexpr std::string_view Exploded = "Exploded";
inline constexpr std::string_view CellDamaged = "CellDamaged";
inline constexpr std::string_view CellRemoved = "CellRemoved";
inline constexpr std::string_view CellAdded = "CellAdded";
inline constexpr std::string_view TankDamaged = "TankDamaged";
inline constexpr std::string_view TankPushed = "TankPushed";
inline constexpr std::string_view TankFell = "TankFell";
inline constexpr std::string_view TankEliminated = "TankEliminated";
inline constexpr std::string_view TurnPassed = "TurnPassed";
inline constexpr std::string_view Surrendered = "Surrendered";
inline constexpr std::string_view MatchEnded = "MatchEnded";
inline constexpr std::string_view ItemConsumed = "ItemConsumed";
inline constexpr std::string_view Bounced = "Bounced";
inline constexpr std::string_view BeamSegment = "BeamSegment";
inline constexpr std::string_view HomingLocked = "HomingLocked";
inline constexpr std::string_view Tunneled = "Tunneled";
inline constexpr std::string_view CellMoved = "CellMoved";
// Not the same value as "CellTransformed" further down; a reader that handles one does not receive
// the other.
inline constexpr std::string_view CellTransmuted = "CellTransmuted";
// Differs from "LightningChained", which is a kind of its own.
inline constexpr std::string_view Chained = "Chained";
inline constexpr std::string_view ShieldAbsorbed = "ShieldAbsorbed";
inline constexpr std::string_view Glided = "Glided";
inline constexpr std::string_view HazardAdded = "HazardAdded";
inline constexpr std::string_view HazardTicked = "HazardTicked";
inline constexpr std::string_view HazardRemoved = "HazardRemoved";
inline constexpr std::string_view ChargePlanted = "ChargePlanted";
inline constexpr std::string_view ChargeDetonated = "ChargeDetonated";
inline constexpr std::string_view ChargeDudded = "ChargeDudded";
inline constexpr std::string_view Healed = "Healed";
inline constexpr std::string_view TankTeleported = "TankTeleported";
inline constexpr std::string_view ShieldRaised = "ShieldRaised";
inline constexpr std::string_view ShieldExpired = "ShieldExpired";
inline constexpr std::string_view HazardMoved = "HazardMoved";
inline constexpr std::string_view ChargeMoved = "ChargeMoved";
// The stage of an event is carried by EffectEvent::Stage, not by its kind, so test Stage rather
// than a position in this list to tell world events from those of the command.
inline constexpr std::string_view WorldPhaseStarted = "WorldPhaseStarted";
inline constexpr std::string_view WeatherChanged = "WeatherChanged";
inline constexpr std::string_view ForecastUpdated = "ForecastUpdated";
inline constexpr std::string_view LightningStruck = "LightningStruck";
inline constexpr std::string_view LightningChained = "LightningChained";
inline constexpr std::string_view FireIgnited = "FireIgnited";
inline constexpr std::string_view FireSpread = "FireSpread";
inline constexpr std::string_view FireExtinguished = "FireExtinguished";
inline constexpr std::string_view CellBurnedOut = "CellBurnedOut";
inline constexpr std::string_view SeaLevelChanged = "SeaLevelChanged";
inline constexpr std::string_view WaterPoured = "WaterPoured";
inline constexpr std::string_view WaterSpilled = "WaterSpilled";
inline constexpr std::string_view TidalWave = "TidalWave";
inline constexpr std::string_view CellEroded = "CellEroded";
inline constexpr std::string_view CellTransformed = "CellTransformed";
inline constexpr std::string_view GranularMoved = "GranularMoved";
inline constexpr std::string_view TreeFelled = "TreeFelled";
inline constexpr std::string_view BoulderRolled = "BoulderRolled";
inline constexpr std::string_view FoliageDestroyed = "FoliageDestroyed";
inline constexpr std::string_view QuakeStruck = "QuakeStruck";
// Tank kinds are scattered through the list, with others near the top and at the very end. No
// grouping constant exists, so code that cares about several of them has to name each one.
inline constexpr std::string_view TankBlown = "TankBlown";
inline constexpr std::string_view TankSlid = "TankSlid";
inline constexpr std::string_view EventsTrimmed = "EventsTrimmed";
inline constexpr std::string_view RainDampened = "RainDampened";
inline constexpr std::string_view DisasterInteraction = "DisasterInteraction";
inline constexpr std::string_view StreamFormed = "StreamFormed";
inline constexpr std::string_view StreamDried = "StreamDried";
inline constexpr std::string_view Mudslide = "Mudslide";
inline constexpr std::string_view EmberCast = "EmberCast";
inline constexpr std::string_view StatusApplied = "StatusApplied";
inline constexpr std::string_view StatusExpired = "StatusExpired";
inline constexpr std::string_view LocalWeatherAdded = "LocalWeatherAdded";
inline constexpr std::string_view LocalWeatherMoved = "LocalWeatherMoved";
inline constexpr std::string_view LocalWeatherEnded = "LocalWeatherEnded";
// The last of 75 names, at index 74 in All. Appending new kinds after it, here and in All, keeps
// the declaration order and leaves the existing indexes unchanged.
inline constexpr std::string_view TankRelocated = "TankRelocated";

/// Every kind, in declaration order.
inline constexpr std::array<std::string_view, 75> All = {
    Moved,
    Fired,
    ProjectileEnded,
    Drilled,
    CavityPrimed,
    Split,
    Rolled,
    Exploded,
    CellDamaged,
    CellRemoved,
    CellAdded,
    TankDamaged,
    TankPushed,
    TankFell,
    TankEliminated,
    TurnPassed,
    Surrendered,
    MatchEnded,
    ItemConsumed,
    Bounced,
    BeamSegment,
    HomingLocked,
    Tunneled,
    CellMoved,
    CellTransmuted,
    Chained,
    ShieldAbsorbed,
    Glided,
    HazardAdded,
    HazardTicked,
    HazardRemoved,
    ChargePlanted,
    ChargeDetonated,
    ChargeDudded,
    Healed,
    TankTeleported,
    ShieldRaised,
    ShieldExpired,
    HazardMoved,
    ChargeMoved,
    WorldPhaseStarted,
    WeatherChanged,
    ForecastUpdated,
    LightningStruck,
    LightningChained,
    FireIgnited,
    FireSpread,
    FireExtinguished,
    CellBurnedOut,
    SeaLevelChanged,
    WaterPoured,
    WaterSpilled,
    TidalWave,
    CellEroded,
    CellTransformed,
    GranularMoved,
    TreeFelled,
    BoulderRolled,
    FoliageDestroyed,
    QuakeStruck,
    TankBlown,
    TankSlid,
    EventsTrimmed,
    RainDampened,
    DisasterInteraction,
    StreamFormed,
    StreamDried,
    Mudslide,
    EmberCast,
    StatusApplied,
    StatusExpired,
    LocalWeatherAdded,
    LocalWeatherMoved,
    LocalWeatherEnded,
    TankRelocated,
};

}  // namespace EffectKinds
}  // namespace tarvik

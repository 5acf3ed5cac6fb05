#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The codes of every map check. Each constant's value is the text shown.
namespace MapIssueCodes {
inline constexpr std::string_view JsonInvalid = "JSON_INVALID";
inline constexpr std::string_view SourceTooLarge = "SOURCE_TOO_LARGE";
inline constexpr std::string_view MissingField = "MISSING_FIELD";
inline constexpr std::string_view BadField = "BAD_FIELD";
inline constexpr std::string_view SchemaVersion = "SCHEMA_VERSION";
inline constexpr std::string_view BoundsLimit = "BOUNDS_LIMIT";
inline constexpr std::string_view GeometryInvalid = "GEOMETRY_INVALID";
inline constexpr std::string_view UnknownShape = "UNKNOWN_SHAPE";
inline constexpr std::string_view UnknownMaterial = "UNKNOWN_MATERIAL";
inline constexpr std::string_view UnknownOp = "UNKNOWN_OP";
inline constexpr std::string_view CellLimit = "CELL_LIMIT";
inline constexpr std::string_view OutOfBounds = "OUT_OF_BOUNDS";
inline constexpr std::string_view DuplicateOverride = "DUPLICATE_OVERRIDE";
inline constexpr std::string_view SpawnMissing = "SPAWN_MISSING";
inline constexpr std::string_view DuplicateSeat = "DUPLICATE_SEAT";
inline constexpr std::string_view SpawnNoSupport = "SPAWN_NO_SUPPORT";
inline constexpr std::string_view HeadroomBlocked = "HEADROOM_BLOCKED";
inline constexpr std::string_view SpawnOverlap = "SPAWN_OVERLAP";
inline constexpr std::string_view OverrideNoop = "OVERRIDE_NOOP";
inline constexpr std::string_view HeightAdvantage = "HEIGHT_ADVANTAGE";
inline constexpr std::string_view FewEscapes = "FEW_ESCAPES";
inline constexpr std::string_view PlayersInvalid = "PLAYERS_INVALID";
inline constexpr std::string_view SpawnCount = "SPAWN_COUNT";
inline constexpr std::string_view SpawnsClose = "SPAWNS_CLOSE";
inline constexpr std::string_view SpawnOverVoid = "SPAWN_OVER_VOID";
inline constexpr std::string_view UnknownObject = "UNKNOWN_OBJECT";
inline constexpr std::string_view OverlayOnSolid = "OVERLAY_ON_SOLID";
inline constexpr std::string_view WaterInSolid = "WATER_IN_SOLID";
inline constexpr std::string_view ObjectOverlap = "OBJECT_OVERLAP";
inline constexpr std::string_view TreeNoSupport = "TREE_NO_SUPPORT";
inline constexpr std::string_view GranularUnsupported = "GRANULAR_UNSUPPORTED";
inline constexpr std::string_view SpawnBadSupport = "SPAWN_BAD_SUPPORT";
inline constexpr std::string_view SpawnHeadroomBlocked = "SPAWN_HEADROOM_BLOCKED";
inline constexpr std::string_view FloodRange = "FLOOD_RANGE";
inline constexpr std::string_view RodNotMetal = "ROD_NOT_METAL";
inline constexpr std::string_view WaterUnstable = "WATER_UNSTABLE";
inline constexpr std::string_view FireRisk = "FIRE_RISK";
inline constexpr std::string_view SpawnNearTree = "SPAWN_NEAR_TREE";
inline constexpr std::string_view SpawnInFlood = "SPAWN_IN_FLOOD";
inline constexpr std::string_view RodNearSpawn = "ROD_NEAR_SPAWN";
inline constexpr std::string_view BedrockExposed = "BEDROCK_EXPOSED";
inline constexpr std::string_view CanopyClipped = "CANOPY_CLIPPED";
inline constexpr std::string_view HazardExposureImbalance = "HAZARD_EXPOSURE_IMBALANCE";
inline constexpr std::string_view ObjectLimit = "OBJECT_LIMIT";
/// Not raised by a map check: the battle factory's refusal of an environment map under rules without one.
inline constexpr std::string_view MapRulesetMismatch = "MAP_RULESET_MISMATCH";
}  // namespace MapIssueCodes

/// One coded problem of a map check.
struct MapIssue {
    /// One of MapIssueCodes.
    std::string Code;
    /// Where the problem is, when known.
    std::optional<CellKey> Cell;
    /// English text.
    std::string Message;

    MapIssue() = default;
    MapIssue(std::string code, std::optional<CellKey> cell, std::string message);

    /// Code, then " " and the cell text when there is a cell, then ": " and Message.
    [[nodiscard]] std::string ToString() const;
};

/// The errors and warnings of a map check, each in the order found. It only grows.
class MapValidationReport {
public:
    std::vector<MapIssue> Errors;
    std::vector<MapIssue> Warnings;

    /// No errors; warnings do not count.
    [[nodiscard]] bool IsValid() const { return Errors.empty(); }

    void Error(std::string_view code, std::optional<CellKey> cell, std::string message);
    void Warn(std::string_view code, std::optional<CellKey> cell, std::string message);

    /// An issue with exactly this code (ordinal comparison) is in the list.
    [[nodiscard]] bool HasError(std::string_view code) const;
    [[nodiscard]] bool HasWarning(std::string_view code) const;
};

}  // namespace tarvik

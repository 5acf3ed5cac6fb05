#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/archive/archive_medal.h"

namespace tarvik {

struct ShellSummary;

/// A collectable shell: a weapon id of the rulesets, its codex page and its role.
struct ArchiveShell {
    std::string Id;
    std::string Page;
    std::string Role;
};

/// The fixed catalogue of the collection game: shells, disasters and personas with their pages, the medals, the
/// cosmetics and the official maps, and the stamps a played match earns. Built once on first use, then read only.
namespace ArchiveCatalog {

inline constexpr int32_t Version = 1;

/// Stamp mask bits. A mask only grows (combined by OR); bit 2 never stands without bit 1.
inline constexpr int32_t Stamp1 = 1;
inline constexpr int32_t Stamp2 = 2;
inline constexpr int32_t Stamp3 = 4;
inline constexpr int32_t AllStamps = 7;
/// The extra star of a disaster the player turned to use.
inline constexpr int32_t RareStar = 8;

/// A disaster or persona entry: page is the disaster page or the persona set.
struct ArchiveEntryDef {
    std::string Id;
    std::string Page;
};

/// A title, frame or theme. The shop offers only those with a cost above 0; level and prestige 0 require nothing.
struct ArchiveCosmetic {
    std::string Kind;
    std::string Code;
    int32_t Cost = 0;
    int32_t Level = 0;
    int32_t Prestige = 0;
};

namespace Roles {
inline constexpr std::string_view Attack = "attack";
inline constexpr std::string_view Terrain = "terrain";
inline constexpr std::string_view Mobility = "mobility";
inline constexpr std::string_view Penetration = "penetration";
inline constexpr std::string_view Status = "status";
inline constexpr std::string_view Support = "support";
}  // namespace Roles

namespace Pages {
inline constexpr std::string_view Basic = "basic";
inline constexpr std::string_view Tactical = "tactical";
inline constexpr std::string_view Heavy = "heavy";
inline constexpr std::string_view Special = "special";
inline constexpr std::string_view Disaster = "disaster";
inline constexpr std::string_view Mobility = "mobility";
inline constexpr std::array<std::string_view, 6> All{Basic, Tactical, Heavy, Special, Disaster, Mobility};
}  // namespace Pages

inline constexpr std::array<std::string_view, 19> MedalCodes{
    "gravity",  "demolition", "sniper",   "triple",  "overkill",   "phoenix", "clean",
    "self",     "collapse",   "weather",  "fire",    "water",      "veteran", "rivals",
    "guardian", "archivist",  "postcard", "persona", "environment"};

namespace StatCodes {
inline constexpr std::string_view FallKills = "fall_kills";
inline constexpr std::string_view EnvironmentKills = "environment_kills";
inline constexpr std::string_view CellsDestroyed = "cells_destroyed";
inline constexpr std::string_view LongestHit = "longest_hit";
inline constexpr std::string_view Triples = "triples";
inline constexpr std::string_view OverkillHits = "overkills";
inline constexpr std::string_view LowHpSurvived = "low_hp_survived";
inline constexpr std::string_view CleanWins = "clean_wins";
inline constexpr std::string_view SelfOuts = "self_outs";
inline constexpr std::string_view MatchesCompleted = "matches_completed";
inline constexpr std::string_view CompletedEntries = "completed_entries";
/// Counted by the server; no medal.
inline constexpr std::string_view TutorialXp = "tutorial_xp";
/// Counted by the server; no medal.
inline constexpr std::string_view FirstWinDay = "first_win_day";
inline constexpr std::string_view CollapseCells = "collapse_cells";
inline constexpr std::string_view WeatherKinds = "weather_kinds";
inline constexpr std::string_view FireDamage = "fire_damage";
inline constexpr std::string_view WaterCells = "water_cells";
inline constexpr std::string_view DistinctOpponents = "distinct_opponents";
inline constexpr std::string_view ShieldAbsorbed = "shield_absorbed";
inline constexpr std::string_view PostcardsOwned = "postcards_owned";
inline constexpr std::string_view PersonasMet = "personas_met";
}  // namespace StatCodes

inline constexpr std::array<std::string_view, 11> DisasterCodes{
    "rain", "flood", "fog", "smoke", "tornado", "dirtcloud", "quake", "lightning", "wildfire", "landslide", "tide"};

namespace DisasterPages {
inline constexpr std::string_view Sky = "sky";
inline constexpr std::string_view Ground = "ground";
inline constexpr std::string_view FireWater = "firewater";
inline constexpr std::array<std::string_view, 3> All{Sky, Ground, FireWater};
}  // namespace DisasterPages

inline constexpr std::array<std::string_view, 8> PersonaCodes{"granny", "doc",  "captain",  "peanut",
                                                              "poet",   "chef", "daydream", "guru"};

namespace RibbonCodes {
inline constexpr std::string_view FirstSteps = "first_steps";
inline constexpr std::string_view FirstWin = "first_win";
inline constexpr std::string_view Hundred = "hundred";
inline constexpr std::string_view FiveHundred = "five_hundred";
inline constexpr std::string_view Arsenal = "arsenal";
inline constexpr std::string_view EightWin = "eight_win";
inline constexpr std::string_view Comeback = "comeback";
inline constexpr std::string_view StormEye = "storm_eye";
inline constexpr std::array<std::string_view, 8> All{FirstSteps, FirstWin, Hundred,  FiveHundred,
                                                     Arsenal,    EightWin, Comeback, StormEye};
}  // namespace RibbonCodes

namespace WeatherCodes {
inline constexpr std::string_view Off = "off";
inline constexpr std::string_view Calm = "calm";
inline constexpr std::string_view Random = "random";
inline constexpr std::string_view Chaos = "chaos";
inline constexpr std::array<std::string_view, 4> All{Off, Calm, Random, Chaos};
/// The matching code (exact case), else "off".
[[nodiscard]] std::string_view Normalize(std::optional<std::string_view> weather);
}  // namespace WeatherCodes

namespace CosmeticKinds {
inline constexpr std::string_view Title = "title";
inline constexpr std::string_view Frame = "frame";
inline constexpr std::string_view Theme = "theme";
}  // namespace CosmeticKinds

/// The catalogue lists, in display and iteration order. The shells are the weapons' presentation rows, page by page.
[[nodiscard]] const std::vector<ArchiveShell>& Shells();
[[nodiscard]] const std::vector<ArchiveMedal>& Medals();
[[nodiscard]] const std::vector<ArchiveEntryDef>& Disasters();
[[nodiscard]] const std::vector<ArchiveEntryDef>& Personas();
[[nodiscard]] const std::vector<std::string>& OfficialMaps();
[[nodiscard]] const std::vector<ArchiveCosmetic>& Cosmetics();

// Lookups by exact, case-sensitive key; null for an absent or unknown key.
[[nodiscard]] const ArchiveShell* TryGetShell(std::optional<std::string_view> id);
[[nodiscard]] bool IsShell(std::optional<std::string_view> id);
[[nodiscard]] const ArchiveMedal* TryGetMedal(std::optional<std::string_view> code);
[[nodiscard]] const ArchiveEntryDef* TryGetDisaster(std::optional<std::string_view> id);
[[nodiscard]] const ArchiveEntryDef* TryGetPersona(std::optional<std::string_view> id);
/// kind + ":" + code, an absent part as empty text.
[[nodiscard]] std::string CosmeticEntryCode(std::optional<std::string_view> kind, std::optional<std::string_view> code);
[[nodiscard]] const ArchiveCosmetic* TryGetCosmetic(std::optional<std::string_view> kind,
                                                    std::optional<std::string_view> code);

/// The shells of one page, in catalogue order.
[[nodiscard]] std::vector<ArchiveShell> ShellsOfPage(std::optional<std::string_view> page);
[[nodiscard]] bool IsOfficialMap(std::optional<std::string_view> slug);

/// The stamps a match earned for a shell from its statistics: none unless it was fired; the role decides the
/// second and third.
[[nodiscard]] int32_t StampMaskFor(const ArchiveShell* entry, const ShellSummary* summary);
/// Seen gives the first stamp, affected the second, survived the third; reused adds the rare star on its own.
[[nodiscard]] int32_t DisasterStampMask(bool seen, bool affected, bool survived, bool reused);
/// Met gives the first stamp, beaten the second, quoted the third.
[[nodiscard]] int32_t PersonaStampMask(bool met, bool beaten, bool quoted);

}  // namespace ArchiveCatalog
}  // namespace tarvik

/*
 * Builds the list of local maps and compiles them one by one on demand. Loading reads and parses
 * the map files, adds the generated maps as bare entries, sorts everything and then replaces the
 * shared list. Compiling picks one of three routes, by the random flag, by a curated slug or from
 * the stored source text, and writes the outcome into the entry. That stored outcome is what stops
 * a second attempt, so a fresh try needs a reload, which makes new entries.
 */
#include "client/match/maps/map_catalog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "client/match/maps/map_entry.h"
#include "client/match/maps/map_library.h"
#include "client/ui/loc/app_text.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/curated_island_maps.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_source_json.h"
#include "core/maps/validation/map_validator.h"
#include "core/text/utf16.h"
#include "host/system/resources.h"

namespace tarvik {
namespace {

constexpr std::string_view GeneratedWeather = "calm";
constexpr int GeneratedMinPlayers = 2;
constexpr int GeneratedMaxPlayers = 8;
constexpr int MinPlayersWithoutRange = 2;
constexpr std::string_view RandomFailed = "Random map generation failed";
constexpr std::string_view CuratedFailed = "Map generation failed";
constexpr std::string_view WildMarker = "-wild";

/// How a slug is named: exactly, or by its first words.
struct NameRule {
    std::string_view Slug;
    bool Prefix = false;
    std::string_view Key;
};

// Searched from the top and the first match wins, so a narrower rule has to stand before a prefix
// that would also cover it.
constexpr std::array<NameRule, 7> NameRules{{
    {.Slug = "skybridge-isles", .Prefix = false, .Key = "map.skybridge_isles"},
    {.Slug = "golden-archipelago", .Prefix = false, .Key = "map.golden_archipelago"},
    {.Slug = "frost-shards", .Prefix = false, .Key = "map.frost_shards"},
    {.Slug = "three-islands", .Prefix = true, .Key = "map.three_isles"},
    {.Slug = "sky-archipelago", .Prefix = true, .Key = "map.sky_archipelago"},
    {.Slug = "twin-plateaus", .Prefix = true, .Key = "map.twin_plateaus"},
    {.Slug = "cloud-fortress", .Prefix = true, .Key = "map.cloud_fortress"},
}};

std::vector<std::shared_ptr<MapEntry>>& Catalogue() {
    static std::vector<std::shared_ptr<MapEntry>> entries;
    return entries;
}

// Kept apart from the list itself, so being loaded does not depend on what the list holds.
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

/// The file's name within the folder: "Maps/three-islands" gives "three-islands".
std::string_view ResourceBaseName(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Gives null when the text does not parse, which the loader takes as a file to leave out. Parsing
// fills only the menu data; the text is kept in the entry for compiling later.
std::shared_ptr<MapEntry> FileEntry(std::string_view resourceName, std::string text) {
    MapParseResult parsed = MapSourceJson::Parse(text);
    if (!parsed.Ok()) {
        return nullptr;
    }
    const MapSource& source = *parsed.Source;
    auto entry = std::make_shared<MapEntry>();
    entry->Slug = source.Slug.empty() ? std::string(ResourceBaseName(resourceName)) : source.Slug;
    entry->Radius = source.Bounds.Radius;
    entry->Format2 = source.SchemaVersion > 1;
    entry->Json = std::move(text);
    entry->Name = MapCatalog::DisplayName(entry->Slug);
    int spawns = static_cast<int>(source.Spawns.size());
    if (source.Players.has_value()) {
        entry->MinPlayers = source.Players->Min;
        entry->MaxPlayers = source.Players->Max;
    } else {
        entry->MinPlayers = MinPlayersWithoutRange;
        entry->MaxPlayers = spawns;
    }
    // A map cannot seat more players than it has spawns, so a stated range of 2 to 6 with 4 spawns
    // becomes 2 to 4.
    entry->MaxPlayers = std::min(entry->MaxPlayers, spawns);
    if (source.Environment.has_value()) {
        entry->DefaultWeather = source.Environment->DefaultMode.value_or(std::string());
        entry->Hazards = source.Environment->Allowed;
    }
    return entry;
}

std::shared_ptr<MapEntry> GeneratedEntry(std::string slug, std::string name) {
    auto entry = std::make_shared<MapEntry>();
    entry->Slug = std::move(slug);
    entry->Name = std::move(name);
    entry->DefaultWeather = GeneratedWeather;
    entry->MinPlayers = GeneratedMinPlayers;
    entry->MaxPlayers = GeneratedMaxPlayers;
    entry->Radius = RandomIslandMap::Radius;
    entry->Format2 = true;
    return entry;
}

/// Keeps a generated map, or the first error of its report.
void KeepGenerated(MapEntry& entry, MapCompileResult result, std::string_view fallbackError) {
    if (result.Report.IsValid() && result.Map != nullptr) {
        entry.Map = std::move(result.Map);
        return;
    }
    entry.Error = result.Report.Errors.empty() ? std::string(fallbackError) : result.Report.Errors.front().ToString();
}

}  // namespace

const std::vector<std::shared_ptr<MapEntry>>& MapCatalog::Entries() {
    if (!Loaded()) {
        Load();
    }
    return Catalogue();
}

void MapCatalog::Load() {
    // Built in a local list, so the old catalogue stays whole until the new one is ready. Display
    // names are looked up here and stored, so they keep the text of this load.
    std::vector<std::shared_ptr<MapEntry>> entries;
    for (const std::string& name : Resources::List(MapLibrary::Folder)) {
        std::optional<std::string> text = Resources::ReadText(name, ".json");
        if (!text.has_value()) {
            continue;
        }
        if (std::shared_ptr<MapEntry> entry = FileEntry(name, std::move(*text)); entry != nullptr) {
            entries.push_back(std::move(entry));
        }
    }
    std::shared_ptr<MapEntry> random =
        GeneratedEntry(std::string(RandomIslandMap::Slug), AppText::T("map.random_islands"));
    random->RandomIsland = true;
    entries.push_back(std::move(random));
    for (std::string_view slug : CuratedIslandMaps::Slugs) {
        entries.push_back(GeneratedEntry(std::string(slug), DisplayName(slug)));
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const std::shared_ptr<MapEntry>& a, const std::shared_ptr<MapEntry>& b) { return Compare(*a, *b) < 0; });
    // Replaces the contents of the same static vector. References from Entries() then see the new
    // list, but iterators into the old one are no longer valid, so do not reload while looping
    // over it.
    Catalogue() = std::move(entries);
    Loaded() = true;
}

std::shared_ptr<MapEntry> MapCatalog::Find(std::string_view slug) {
    for (const std::shared_ptr<MapEntry>& entry : Entries()) {
        if (entry->Slug == slug) {
            return entry;
        }
    }
    return nullptr;
}

std::shared_ptr<const CompiledMap> MapCatalog::Compile(MapEntry* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    // A stored map or error ends the work here. After a failure the map is still null, so the
    // caller gets null again without another compile.
    if (entry->Map != nullptr || entry->Error.has_value()) {
        return entry->Map;
    }
    if (entry->RandomIsland) {
        KeepGenerated(*entry, RandomIslandMap::Generate(0), RandomFailed);
    } else if (std::optional<MapSource> curated = CuratedIslandMaps::TryCreate(entry->Slug); curated.has_value()) {
        KeepGenerated(*entry, MapValidator::Validate(*curated), CuratedFailed);
    } else {
        std::optional<MapLoadResult> load;
        std::optional<std::string> error;
        if (MapLibrary::TryLoadJson(entry->Json, load, error)) {
            entry->Map = load->Map;
        } else {
            // Even an empty message is stored, because it is the presence of the error, not its
            // text, that marks the entry as tried.
            entry->Error = error.value_or(std::string());
        }
    }
    return entry->Map;
}

// "three-islands-wild" matches its prefix rule and, containing the marker, gets the wild form of
// that name. "frost-shards-wild" fails its exact rule and comes back unchanged.
std::string MapCatalog::DisplayName(std::string_view slug) {
    for (const NameRule& rule : NameRules) {
        bool matches = rule.Prefix ? slug.starts_with(rule.Slug) : slug == rule.Slug;
        if (!matches) {
            continue;
        }
        std::string text = AppText::T(rule.Key);
        if (slug.find(WildMarker) != std::string_view::npos) {
            return AppText::F("map.wild_name", {std::string_view(text)});
        }
        return text;
    }
    return std::string(slug);
}

// Radius 8 sorts before 12 whatever the format. Distinct slugs decide the rest, so the order does
// not hang on how the resources are listed.
int MapCatalog::Compare(const MapEntry& a, const MapEntry& b) {
    if (a.Radius != b.Radius) {
        return a.Radius < b.Radius ? -1 : 1;
    }
    if (a.Format2 != b.Format2) {
        return a.Format2 ? 1 : -1;
    }
    return Utf16::CompareOrdinal(a.Slug, b.Slug);
}

}  // namespace tarvik

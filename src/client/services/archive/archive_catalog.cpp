/*
 * Supplies the archive's fixed lists, finds entries in them by key, and works out which stamps an
 * entry has earned. The lists and their indexes sit in one Tables object, which Get builds on
 * first use and which the list and lookup functions read. Returned references and pointers lead
 * into that object and stay valid until the program ends. The stamp functions keep no state: they
 * turn a summary or a few flags into a bit mask.
 */
#include "client/services/archive/archive_catalog.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "client/world/weapons/weapon_presentation.h"
#include "core/contracts/archive_summary.h"

namespace tarvik::ArchiveCatalog {

namespace {

// The is_transparent mark, together with std::equal_to<>, lets a map or set with string keys be
// searched by a string_view without building a string first.
struct StringHash {
    using is_transparent = void;
    // The standard gives a string and a string_view of equal text the same hash, so stored keys
    // and searched ones agree.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The values are plain pointers into a list held elsewhere. They hold only while that list neither
// grows nor goes away.
template <class T>
using Index = std::unordered_map<std::string, const T*, StringHash, std::equal_to<>>;

// Copies each key but only points at the entry, so the list must outlive the index. When two
// entries share a key, the later one wins.
template <class T, class KeyOf>
Index<T> BuildIndex(const std::vector<T>& list, KeyOf keyOf) {
    Index<T> index;
    for (const T& entry : list) {
        index.insert_or_assign(std::string(keyOf(entry)), &entry);
    }
    return index;
}

template <class T>
const T* Find(const Index<T>& index, std::optional<std::string_view> key) {
    // A missing key and an unknown one give the same answer, nullptr.
    if (!key.has_value()) {
        return nullptr;
    }
    auto found = index.find(*key);
    return found != index.end() ? found->second : nullptr;
}

/// The weapons' presentation rows page by page, each page in the rows' order.
std::vector<ArchiveShell> ShellsByPage() {
    std::vector<ArchiveShell> shells;
    // The outer loop over the pages sets the order, and the inner one keeps the rows' order within
    // a page. A weapon whose page is not in Pages::All is left out.
    for (std::string_view page : Pages::All) {
        for (const WeaponPresentation& weapon : WeaponPresentations::All()) {
            if (weapon.Archive.Page == page) {
                shells.push_back({std::string(weapon.WeaponId), std::string(page), std::string(weapon.Archive.Role)});
            }
        }
    }
    return shells;
}

/// Every table and index, built together on first use in the catalogue's order.
struct Tables {
    // Members are initialised in the order of their declaration, so each list must stand above the
    // index built from it. A copy of the struct would have indexes that still point into the
    // original's lists.
    std::vector<ArchiveShell> Shells = ShellsByPage();
    Index<ArchiveShell> ById = BuildIndex(Shells, [](const ArchiveShell& s) { return s.Id; });

    std::vector<ArchiveMedal> Medals{
        {"gravity", "fall_kills", 5, 50, 250},
        {"environment", "environment_kills", 5, 50, 250},
        {"demolition", "cells_destroyed", 1000, 10000, 50000},
        {"sniper", "longest_hit", 6, 10, 14},
        {"triple", "triples", 1, 3, 10},
        {"overkill", "overkills", 1, 10, 50},
        {"phoenix", "low_hp_survived", 1, 10, 50},
        {"clean", "clean_wins", 1, 5, 20},
        {"self", "self_outs", 5, 25, 100},
        {"collapse", "collapse_cells", 500, 5000, 20000},
        {"weather", "weather_kinds", 4, 8, 11},
        {"fire", "fire_damage", 100, 1000, 5000},
        {"water", "water_cells", 100, 1000, 5000},
        {"veteran", "matches_completed", 10, 100, 500},
        {"rivals", "distinct_opponents", 5, 25, 50},
        {"guardian", "shield_absorbed", 100, 1000, 5000},
        {"archivist", "completed_entries", 10, 30, 60},
        {"postcard", "postcards_owned", 10, 30, 60},
        {"persona", "personas_met", 4, 6, 8},
    };
    Index<ArchiveMedal> MedalByCode = BuildIndex(Medals, [](const ArchiveMedal& m) { return m.Code; });

    std::vector<ArchiveEntryDef> Disasters{
        {"rain", "sky"},         {"fog", "sky"},        {"tornado", "sky"},      {"lightning", "sky"},
        {"dirtcloud", "ground"}, {"quake", "ground"},   {"landslide", "ground"}, {"wildfire", "firewater"},
        {"flood", "firewater"},  {"tide", "firewater"}, {"smoke", "firewater"},
    };
    Index<ArchiveEntryDef> DisasterById = BuildIndex(Disasters, [](const ArchiveEntryDef& e) { return e.Id; });

    std::vector<ArchiveEntryDef> Personas{
        {"granny", "set_a"}, {"doc", "set_a"},  {"captain", "set_a"},  {"peanut", "set_a"},
        {"poet", "set_b"},   {"chef", "set_b"}, {"daydream", "set_b"}, {"guru", "set_b"},
    };
    Index<ArchiveEntryDef> PersonaById = BuildIndex(Personas, [](const ArchiveEntryDef& e) { return e.Id; });

    std::vector<std::string> OfficialMaps{"three-islands",    "sky-archipelago-s", "twin-plateaus-m",
                                          "cloud-fortress-l", "skybridge-isles",   "golden-archipelago",
                                          "frost-shards"};
    // Holds its own copies of the names for quick membership tests; the vector beside it keeps the
    // order, which the set does not.
    std::unordered_set<std::string, StringHash, std::equal_to<>> OfficialMapSet{OfficialMaps.begin(),
                                                                                OfficialMaps.end()};

    std::vector<ArchiveCosmetic> Cosmetics{
        {"title", "storm_watcher", 120, 0, 0},   {"title", "island_collector", 120, 0, 0},
        {"title", "quiet_archivist", 120, 0, 0}, {"title", "rising_gunner", 0, 10, 0},
        {"title", "seasoned_gunner", 0, 20, 0},  {"title", "master_gunner", 0, 25, 0},
        {"title", "sky_ranger", 0, 30, 0},       {"title", "archipelago_ace", 0, 40, 0},
        {"title", "legendary_gunner", 0, 50, 0}, {"title", "golden_gunner", 0, 0, 5},
        {"title", "shell_master", 0, 0, 0},      {"title", "sky_witness", 0, 0, 0},
        {"title", "world_traveler", 0, 0, 0},    {"title", "record_sovereign", 0, 0, 0},
        {"frame", "frame_bronze", 80, 5, 0},     {"frame", "frame_silver", 80, 15, 0},
        {"frame", "frame_teal", 80, 25, 0},      {"frame", "frame_gold", 80, 35, 0},
        {"theme", "theme_dawn", 40, 0, 0},       {"theme", "theme_dusk", 40, 0, 0},
        {"theme", "theme_storm", 40, 0, 0},      {"theme", "theme_paper", 40, 0, 0},
    };
    // The key joins kind and code, such as "theme:theme_dawn", so one code could appear under two
    // kinds without a clash.
    Index<ArchiveCosmetic> CosmeticByKey =
        BuildIndex(Cosmetics, [](const ArchiveCosmetic& c) { return CosmeticEntryCode(c.Kind, c.Code); });
};

// A static local is built once, on the first call, even if several threads arrive together. It is
// constant and stays in place, as the indexes' pointers require.
const Tables& Get() {
    static const Tables tables;
    return tables;
}

}  // namespace

// Returns the catalogue's own view of the code rather than the caller's, so the result does not
// depend on how long the caller's text lives. Missing or unknown text, including a different case,
// becomes Off.
std::string_view WeatherCodes::Normalize(std::optional<std::string_view> weather) {
    if (weather.has_value()) {
        for (std::string_view code : All) {
            if (code == *weather) {
                return code;
            }
        }
    }
    return Off;
}

const std::vector<ArchiveShell>& Shells() {
    return Get().Shells;
}
const std::vector<ArchiveMedal>& Medals() {
    return Get().Medals;
}
const std::vector<ArchiveEntryDef>& Disasters() {
    return Get().Disasters;
}
const std::vector<ArchiveEntryDef>& Personas() {
    return Get().Personas;
}
const std::vector<std::string>& OfficialMaps() {
    return Get().OfficialMaps;
}
const std::vector<ArchiveCosmetic>& Cosmetics() {
    return Get().Cosmetics;
}

const ArchiveShell* TryGetShell(std::optional<std::string_view> id) {
    return Find(Get().ById, id);
}
bool IsShell(std::optional<std::string_view> id) {
    return TryGetShell(id) != nullptr;
}
const ArchiveMedal* TryGetMedal(std::optional<std::string_view> code) {
    return Find(Get().MedalByCode, code);
}
const ArchiveEntryDef* TryGetDisaster(std::optional<std::string_view> id) {
    return Find(Get().DisasterById, id);
}
const ArchiveEntryDef* TryGetPersona(std::optional<std::string_view> id) {
    return Find(Get().PersonaById, id);
}

// A missing part counts as empty and the colon is written regardless: no kind with "theme_dawn"
// gives ":theme_dawn".
std::string CosmeticEntryCode(std::optional<std::string_view> kind, std::optional<std::string_view> code) {
    std::string entry(kind.value_or(std::string_view()));
    entry += ':';
    entry += code.value_or(std::string_view());
    return entry;
}

const ArchiveCosmetic* TryGetCosmetic(std::optional<std::string_view> kind, std::optional<std::string_view> code) {
    // Both parts are needed; otherwise the key would be built with an empty half and searched for
    // all the same.
    if (!kind.has_value() || !code.has_value()) {
        return nullptr;
    }
    // The temporary key lives until the whole expression ends, long enough for the search. The
    // result points at the catalogue's entry, not at the key.
    return Find(Get().CosmeticByKey, std::optional<std::string_view>(CosmeticEntryCode(kind, code)));
}

// Returns copies in catalogue order, which the caller may change freely. No page, or an unknown
// one, gives an empty list.
std::vector<ArchiveShell> ShellsOfPage(std::optional<std::string_view> page) {
    std::vector<ArchiveShell> shells;
    for (const ArchiveShell& shell : Shells()) {
        if (page.has_value() && shell.Page == *page) {
            shells.push_back(shell);
        }
    }
    return shells;
}

bool IsOfficialMap(std::optional<std::string_view> slug) {
    return slug.has_value() && Get().OfficialMapSet.contains(*slug);
}

// The first stamp needs one shot fired; without that, or without an entry or summary, the mask is
// 0. The role then decides what earns the other two, each on its own: an attack shell with a kill
// but no hits recorded gets Stamp1 and Stamp3. A role that matches none of the branches leaves
// just the first.
int32_t StampMaskFor(const ArchiveShell* entry, const ShellSummary* s) {
    if (entry == nullptr || s == nullptr || s->Fired < 1) {
        return 0;
    }
    bool second = false;
    bool third = false;
    const std::string& role = entry->Role;
    if (role == Roles::Attack) {
        second = s->Hits >= 1;
        third = s->Kills > 0;
    } else if (role == Roles::Terrain) {
        // A terrain shell that changed 25 cells and removed no support has Stamp1 and Stamp2; at
        // 19 cells it would have Stamp1 alone.
        second = s->CellsChanged >= 20;
        third = s->SupportRemoved > 0;
    } else if (role == Roles::Mobility) {
        second = s->EnemyMoved >= 1;
        third = s->EnemyFell > 0;
    } else if (role == Roles::Penetration) {
        second = s->Penetrated >= 2;
        third = s->Kills > 0;
    } else if (role == Roles::Status) {
        // Both stamps read the same number, so here the third cannot come without the second: 2
        // targets earn two stamps, 3 earn all three.
        second = s->StatusTargets >= 2;
        third = s->StatusTargets >= 3;
    } else if (role == Roles::Support) {
        second = s->ShieldAbsorbed >= 30;
        third = s->SurvivedWithProtected;
    }
    return (second ? Stamp1 | Stamp2 : Stamp1) | (third ? Stamp3 : 0);
}

// Being affected or surviving counts only for a disaster that was seen. The star for reuse is
// added outside that condition, so a mask may consist of RareStar alone.
int32_t DisasterStampMask(bool seen, bool affected, bool survived, bool reused) {
    int32_t mask = 0;
    if (seen) {
        mask = (affected ? Stamp1 | Stamp2 : Stamp1) | (survived ? Stamp3 : 0);
    }
    return mask | (reused ? RareStar : 0);
}

// Meeting the persona is the condition for everything else. Met and quoted but not beaten gives
// Stamp1 and Stamp3, leaving a gap in the middle.
int32_t PersonaStampMask(bool met, bool beaten, bool quoted) {
    if (!met) {
        return 0;
    }
    return (beaten ? Stamp1 | Stamp2 : Stamp1) | (quoted ? Stamp3 : 0);
}

}  // namespace tarvik::ArchiveCatalog

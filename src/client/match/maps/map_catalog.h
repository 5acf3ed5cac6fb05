#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct CompiledMap;
struct MapEntry;

/// The local maps: the map files of the resources, the random island and the curated islands, built once
/// and sorted by size, then format, then slug. Each entry compiles on first demand and keeps its map or error.
/// Entries are shared so that a holder keeps its entry across a reload. Main thread.
namespace MapCatalog {

/// The entries, loaded on first use.
[[nodiscard]] const std::vector<std::shared_ptr<MapEntry>>& Entries();
/// Builds the list again from the resources (files that are not map sources are left out).
void Load();
/// The first entry with exactly this slug, or none.
[[nodiscard]] std::shared_ptr<MapEntry> Find(std::string_view slug);
/// The entry's compiled map, compiling it once; none for no entry or when it failed (the error is kept).
[[nodiscard]] std::shared_ptr<const CompiledMap> Compile(MapEntry* entry);
/// The localised name of a slug; a slug without a known name is its own name.
[[nodiscard]] std::string DisplayName(std::string_view slug);
/// By radius, then format 1 before format 2, then slug (ordinal): negative, 0 or positive.
[[nodiscard]] int Compare(const MapEntry& a, const MapEntry& b);

}  // namespace MapCatalog
}  // namespace tarvik

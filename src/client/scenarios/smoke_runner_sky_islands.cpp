/*
 * Starts a match for two people on one catalogue map, with the seed fixed and the weather off, and
 * reports a missing map or a failed start under labels the caller supplies.
 */
#include <memory>

#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/scenarios/smoke_runner.h"

namespace tarvik {

namespace {

constexpr std::string_view Slug = "random-sky-islands";
constexpr std::uint64_t Seed = 20261205;

}  // namespace

bool SmokeRunner::StartSkyIslands(std::string_view missing, std::string_view starts) {
    std::shared_ptr<MapEntry> entry = MapCatalog::Find(Slug);
    std::shared_ptr<const CompiledMap> map = entry != nullptr ? MapCatalog::Compile(entry.get()) : nullptr;
    // Covers both a slug the catalogue does not have and an entry that gives no compiled map.
    if (map == nullptr) {
        Check(false, std::string(missing));
        return false;
    }
    MatchConfig config;
    config.SetMap(entry->Slug, entry->Name, map);
    config.RandomizeMap = true;
    config.FixedSeed = Seed;
    config.PlayerCount = 2;
    config.Seats[0] = SeatKind::Human;
    config.Seats[1] = SeatKind::Human;
    config.PassDevicePrompt = false;
    config.Weather = WeatherMode::Off;
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(config), std::string(starts));
    AttachRound();
    // Tells whether a battle controller is there, which is what callers need to go on.
    return Controller() != nullptr;
}

}  // namespace tarvik

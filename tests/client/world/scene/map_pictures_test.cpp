// Every map the game offers, seen through the battle camera at its opening framing, written into
// build/test-pictures/maps/ for a person to look at: each in clear weather, the wild ones also in their own weather.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/battle/setup/battle_setup.h"
#include "core/env/state/env_state.h"
#include "core/maps/islands/curated_island_maps.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_source.h"
#include "core/maps/validation/map_validator.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;

struct MapShot {
    const char* Slug;
    /// Seats of the battle shown: the players the map is usually played with.
    int Seats;
    /// The weather of the second picture; none for maps without an environment of their own.
    std::optional<Sky> Weather;
};

const std::vector<MapShot>& Shots() {
    static const std::vector<MapShot> shots{
        {.Slug = "three-islands", .Seats = 2, .Weather = std::nullopt},
        {.Slug = "sky-archipelago-s", .Seats = 2, .Weather = std::nullopt},
        {.Slug = "twin-plateaus-m", .Seats = 4, .Weather = std::nullopt},
        {.Slug = "cloud-fortress-l", .Seats = 8, .Weather = std::nullopt},
        {.Slug = "sky-archipelago-wild-s", .Seats = 4, .Weather = Sky::Storm},
        {.Slug = "twin-plateaus-wild-m", .Seats = 4, .Weather = Sky::Rain},
        {.Slug = "cloud-fortress-wild-l", .Seats = 8, .Weather = Sky::Storm},
        {.Slug = "random-sky-islands", .Seats = 4, .Weather = std::nullopt},
        {.Slug = "skybridge-isles", .Seats = 4, .Weather = std::nullopt},
        {.Slug = "golden-archipelago", .Seats = 4, .Weather = std::nullopt},
        {.Slug = "frost-shards", .Seats = 4, .Weather = std::nullopt},
    };
    return shots;
}

class MapPictures : public test::WorldPictureTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        SetUpPicture(Width, Height);
    }

    /// The compiled map of a slug: a resource file, or one of the generated islands.
    static std::shared_ptr<const CompiledMap> Compile(const std::string& slug) {
        if (slug == RandomIslandMap::Slug) {
            return RandomIslandMap::Generate(0).Map;
        }
        if (std::optional<MapSource> curated = CuratedIslandMaps::TryCreate(slug); curated.has_value()) {
            return MapValidator::Validate(*curated).Map;
        }
        std::optional<std::string> text = Resources::ReadText("Maps/" + slug, ".json");
        if (!text.has_value()) {
            return nullptr;
        }
        return MapValidator::ValidateJson(*text).Map;
    }

    /// A fresh world on a battle of the map, the sky set to the given weather.
    void Open(const MapShot& shot, Sky weather) {
        std::shared_ptr<const CompiledMap> map = Compile(shot.Slug);
        ASSERT_NE(map, nullptr) << shot.Slug;
        BattleSetup setup = BattleSetup::FreeForAll(shot.Seats, 20261203u, 0);
        LocalBattle battle(map, Rules, setup);
        std::shared_ptr<BattleState> state = battle.State()->Clone();
        if (state->Env != nullptr) {
            state->Env->Sky = weather;
            state->Env->WetLevel = weather == Sky::Clear ? 0 : 3;
        }
        Map = map;
        Adopt(std::move(state));
        Seconds(1.5f);
    }

    /// Renders the main camera, saves the picture and returns its number of distinct colours.
    int Picture(const std::string& name) { return Snap("maps", name); }
};

TEST_F(MapPictures, EveryMapAtItsOpeningView) {
    for (const MapShot& shot : Shots()) {
        SCOPED_TRACE(shot.Slug);
        Open(shot, Sky::Clear);
        EXPECT_GT(Picture(shot.Slug), 200);
        if (shot.Weather.has_value()) {
            Open(shot, *shot.Weather);
            EXPECT_GT(Picture(std::string(shot.Slug) + "-weather"), 200);
        }
    }
}

}  // namespace
}  // namespace tarvik

/*
 * Checks how map files and generated islands become catalog entries, how an entry is compiled and
 * named, and what the loader reports for input it refuses. The fixture gives a test its own
 * resource folder: the test writes JSON with Write, then UseFolder points Resources there and
 * reloads the catalog. Roots and catalog entries are static state, so TearDown puts both back, or
 * the maps of one test would show up in the next. Tests of names, labels and messages swap the
 * text lookup, which makes the requested key visible in the result.
 */
#include "client/match/maps/map_catalog.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "client/match/maps/map_entry.h"
#include "client/match/maps/map_library.h"
#include "client/support/app_test_fixture.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/curated_island_maps.h"

namespace tarvik {
namespace {

/// A small island: one disk of rock with a spawn for each seat at its edge.
std::string SmallMap(std::string_view slug, int schema, int radius, std::string_view players, int spawns,
                     std::string_view environment = "") {
    std::string text = "{\"schemaVersion\": " + std::to_string(schema);
    text += ", \"slug\": \"" + std::string(slug) + "\"";
    text += ", \"bounds\": {\"radius\": " + std::to_string(radius) + ", \"minLayer\": 0, \"maxLayer\": 8}";
    text += ", \"geometry\": {\"radiusUnits\": 100, \"layerHeightUnits\": 30, \"tankHeightLayers\": 2}";
    // Empty players text leaves the key out altogether, which lets a test check the range that is
    // then taken from the spawns. The environment key below is left out in the same way.
    if (!players.empty()) {
        text += ", \"players\": " + std::string(players);
    }
    text += ", \"camera\": {\"focus\": [0, 0, 2], \"preset\": \"overview\"}";
    text +=
        ", \"patches\": [{\"shape\": \"hexDisk\", \"center\": [0, 0], \"radius\": 4, \"bottom\": 0, \"top\": 2, "
        "\"material\": \"rock\"}]";
    text += ", \"spawns\": [";
    for (int seat = 0; seat < spawns; ++seat) {
        // Even seats walk inward from column -4 and odd seats from column 4, so six spawns land on
        // -4, 4, -3, 3, -2 and 2. Seats 0 to 8 get distinct cells; seat 9 would share column 0
        // with seat 8.
        text += (seat > 0 ? ", " : "") + std::string("{\"seat\": ") + std::to_string(seat) + ", \"support\": [" +
                std::to_string(seat % 2 == 0 ? -4 + seat / 2 : 4 - seat / 2) + ", 0, 2], \"yawDeg\": 0}";
    }
    text += "]";
    if (!environment.empty()) {
        text += ", \"environment\": " + std::string(environment);
    }
    return text + "}";
}

class MapCatalogTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Folder = Root / "resources";
        std::filesystem::create_directories(Folder / "Maps");
    }
    void TearDown() override {
        // The roots go back first, since Load fills the catalog from the roots set at that moment.
        Resources::SetRoots({});
        MapCatalog::Load();
        AppTest::TearDown();
    }

    // The stream is a temporary, so it closes at the end of the statement and the text is written
    // out before a later Load reads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(Folder / "Maps" / file) << text; }

    // Call this after the Write calls, since a file added later has no entry until the next Load.
    void UseFolder() {
        Resources::SetRoots({Folder});
        MapCatalog::Load();
    }

    std::filesystem::path Folder;
};

TEST_F(MapCatalogTest, EveryShippedMapLoadsAndCompiles) {
    const std::vector<std::string> slugs = {"three-islands",        "sky-archipelago-s",      "twin-plateaus-m",
                                            "cloud-fortress-l",     "sky-archipelago-wild-s", "twin-plateaus-wild-m",
                                            "cloud-fortress-wild-l"};
    MapCatalog::Load();
    for (const std::string& slug : slugs) {
        std::optional<MapLoadResult> load;
        std::optional<std::string> error;
        EXPECT_TRUE(MapLibrary::TryLoad(slug, load, error)) << slug << ": " << error.value_or("");
        std::shared_ptr<MapEntry> entry = MapCatalog::Find(slug);
        // A missing entry has to end the test here, because the next lines dereference it.
        ASSERT_NE(entry, nullptr) << slug;
        EXPECT_EQ(entry->Format2, slug.find("-wild") != std::string::npos) << slug;
        EXPECT_NE(MapCatalog::Compile(entry.get()), nullptr) << slug << ": " << entry->Error.value_or("");
    }
}

TEST_F(MapCatalogTest, EntriesComeFromFilesAndTheGeneratedIslandsInOrder) {
    // The expected list puts the format 1 maps ahead of format 2, which is why z-ten precedes
    // a-ten, and the generated islands close it. This file declares no players.
    Write("b-ten.json", SmallMap("b-ten", 2, 10, "", 2, R"({"allowed": ["rain", "fog"], "defaultMode": "chaos"})"));
    // The file name and the slug differ on purpose: the entry is listed as a-ten, the slug in the
    // JSON.
    Write("a-ten-wild.json", SmallMap("a-ten", 2, 10, "", 2));
    Write("z-ten.json", SmallMap("z-ten", 1, 10, "", 2));
    // With an empty slug the entry takes its name from the file instead.
    Write("nameless.json", SmallMap("", 1, 5, R"({"min": 2, "max": 8})", 6));
    // Neither the cut-off JSON nor the text file below yields an entry, and neither keeps the
    // other files from loading.
    Write("broken.json", "{\"schemaVersion\": ");
    Write("notes.txt", SmallMap("notes", 1, 5, "", 2));
    UseFolder();

    std::vector<std::string> slugs;
    for (const auto& entry : MapCatalog::Entries()) {
        slugs.push_back(entry->Slug);
    }
    EXPECT_EQ(slugs, (std::vector<std::string>{"nameless", "z-ten", "a-ten", "b-ten", "frost-shards",
                                               "golden-archipelago", "random-sky-islands", "skybridge-isles"}));

    std::shared_ptr<MapEntry> nameless = MapCatalog::Find("nameless");
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->MinPlayers, 2);
    EXPECT_EQ(nameless->MaxPlayers, 6);  // eight declared, six spawns
    EXPECT_FALSE(nameless->Format2);

    std::shared_ptr<MapEntry> weathered = MapCatalog::Find("b-ten");
    EXPECT_EQ(weathered->DefaultWeather, "chaos");
    // The order of the allowed list is kept; sorting would put fog first.
    EXPECT_EQ(weathered->Hazards, (std::vector<std::string>{"rain", "fog"}));
    EXPECT_EQ(weathered->MaxPlayers, 2);

    std::shared_ptr<MapEntry> random = MapCatalog::Find("random-sky-islands");
    EXPECT_TRUE(random->RandomIsland);
    // This key is not just the slug with underscores for dashes, as it is for skybridge-isles
    // below.
    EXPECT_EQ(random->Name, "map.random_islands");
    EXPECT_EQ(random->DefaultWeather, "calm");
    EXPECT_EQ(random->MaxPlayers, 8);
    EXPECT_TRUE(random->Format2);
    EXPECT_EQ(MapCatalog::Find("skybridge-isles")->Name, "map.skybridge_isles");
    EXPECT_EQ(MapCatalog::Find("missing"), nullptr);
}

TEST_F(MapCatalogTest, EntriesCompileOnceAndKeepTheirError) {
    Write("good.json", SmallMap("good", 1, 6, "", 2));
    // Parses as a source, but its spawns stand on nothing.
    std::string floating = SmallMap("floating", 1, 6, "", 2);
    // The 8 is the length of the replaced text. The rock now ends at layer 0 while the spawns
    // still name layer 2 as their support.
    floating.replace(floating.find("\"top\": 2"), 8, "\"top\": 0");
    Write("floating.json", floating);
    Write("frost-shards.json", SmallMap("frost-shards", 1, 6, "", 2));
    UseFolder();

    EXPECT_EQ(MapCatalog::Compile(nullptr), nullptr);
    std::shared_ptr<MapEntry> good = MapCatalog::Find("good");
    std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(good.get());
    ASSERT_NE(map, nullptr) << good->Error.value_or("");
    // Comparing the pointers shows that the second call returns the same map object, not an equal
    // one built again.
    EXPECT_EQ(MapCatalog::Compile(good.get()), map);

    std::shared_ptr<MapEntry> bad = MapCatalog::Find("floating");
    EXPECT_EQ(MapCatalog::Compile(bad.get()), nullptr);
    ASSERT_TRUE(bad->Error.has_value());
    EXPECT_TRUE(bad->Error->starts_with("app.map.error")) << *bad->Error;
    // The text is now valid, so a null result can only come from the remembered failure.
    bad->Json = SmallMap("floating", 1, 6, "", 2);
    EXPECT_EQ(MapCatalog::Compile(bad.get()), nullptr);  // not tried again

    // A file under a curated slug still compiles through the curated generator.
    for (const auto& entry : MapCatalog::Entries()) {
        if (entry->Slug == "frost-shards" && !entry->Json.empty()) {
            std::shared_ptr<const CompiledMap> curated = MapCatalog::Compile(entry.get());
            ASSERT_NE(curated, nullptr) << entry->Error.value_or("");
            // The written file declares schema 1, so a format 2 result shows that its own text was
            // not what got compiled.
            EXPECT_TRUE(curated->IsFormat2());
        }
    }
}

TEST_F(MapCatalogTest, NamesFollowTheSlugs) {
    // The angle brackets mark text that went through the lookup, so a result without them is the
    // plain slug handed back for an unknown name.
    AppText::SetLookup([](std::string_view key) {
        if (key == "map.wild_name") {
            return std::string("Wild {0}");
        }
        return "<" + std::string(key) + ">";
    });
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"sky-archipelago-s", "<map.sky_archipelago>"},
        {"three-islands-wild-x", "Wild <map.three_isles>"},
        {"frost-shards", "<map.frost_shards>"},
        {"frost-shards-large", "frost-shards-large"},
        {"cloud-fortress-wild-l", "Wild <map.cloud_fortress>"},
        {"my-map", "my-map"},
    };
    // A trailing size letter is dropped before the name is looked up, and "-wild" wraps that name
    // in the wild template. The suffix "-large" is not such a letter, so that slug comes back
    // whole.
    for (auto [slug, name] : cases) {
        EXPECT_EQ(MapCatalog::DisplayName(slug), name) << slug;
    }
}

TEST_F(MapCatalogTest, LabelsTellSizeAndPlayers) {
    AppText::SetLookup([](std::string_view key) {
        if (key == "mode.players") {
            return std::string("{0} players");
        }
        if (key == "app.map.players_range") {
            return std::string("{0}-{1} players");
        }
        return std::string(key);
    });
    MapEntry entry;
    const std::pair<int, std::string_view> sizes[] = {
        {8, "app.map.size.s"}, {9, "app.map.size.m"}, {14, "app.map.size.m"}, {15, "app.map.size.l"}};
    // The radii sit on both sides of each limit: 8 is the last small one, 9 to 14 are medium, 15
    // is the first large one.
    for (auto [radius, label] : sizes) {
        entry.Radius = radius;
        EXPECT_EQ(entry.SizeLabel(), label) << radius;
    }
    // Equal bounds use the single-number text; the range text needs a minimum that differs from
    // the maximum.
    entry.MinPlayers = 4;
    entry.MaxPlayers = 4;
    EXPECT_EQ(entry.PlayersLabel(), "4 players");
    entry.MinPlayers = 2;
    EXPECT_EQ(entry.PlayersLabel(), "2-4 players");
}

TEST_F(MapCatalogTest, TheLibraryReportsMissingFilesAndBrokenMaps) {
    // The added placeholder makes the detail passed along with a key appear in the message.
    AppText::SetLookup([](std::string_view key) { return std::string(key) + " {0}"; });
    UseFolder();
    std::optional<MapLoadResult> load;
    std::optional<std::string> error;
    EXPECT_FALSE(MapLibrary::TryLoad("nowhere", load, error));
    EXPECT_FALSE(load.has_value());
    EXPECT_EQ(error, "app.map.file_missing Resources/Maps/nowhere.json");

    // A slug never reaches outside the folder.
    std::ofstream(Folder / "outside.json") << SmallMap("outside", 1, 6, "", 2);
    // The file exists one level above Maps, so this refusal comes from the slug and not from an
    // absent file.
    EXPECT_FALSE(MapLibrary::TryLoad("../outside", load, error));
    EXPECT_EQ(error, "app.map.file_missing Resources/Maps/../outside.json");

    EXPECT_FALSE(MapLibrary::TryLoadJson("{}", load, error));
    // Unlike a missing file, text that was read but makes no valid map still leaves a load result
    // beside the error.
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(error->starts_with("app.map.error ")) << *error;

    // The variables still hold the failure from above, so this also checks that a success clears
    // the old error.
    EXPECT_TRUE(MapLibrary::TryLoadJson(SmallMap("ok", 1, 6, "", 2), load, error));
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(load->IsPlayable());
}

}  // namespace
}  // namespace tarvik

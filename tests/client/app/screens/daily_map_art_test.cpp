#include "client/app/screens/daily_map_art.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/kit/seat_colors.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"

namespace tarvik {
namespace {

constexpr int W = 336;
constexpr int H = 208;

std::shared_ptr<CompiledMap> FlatDisc(int radius, std::string_view material) {
    auto map = std::make_shared<CompiledMap>();
    for (int q = -radius; q <= radius; ++q) {
        for (int r = -radius; r <= radius; ++r) {
            if (std::abs(q + r) <= radius) {
                map->Terrain.Set(CellKey(q, r, 0), TerrainCell(material, 10));
            }
        }
    }
    return map;
}

std::vector<Color32> SkyOnly(std::uint64_t seed) {
    std::vector<Color> pixels(static_cast<std::size_t>(W * H));
    DailyMapArt::Sky(pixels, W, H, seed);
    return DailyMapArt::Quantize(pixels);
}

TEST(DailyMapArtTest, AMapWithoutTerrainIsTheSkyAloneAndCloudsFollowTheLowBitsOfTheSeed) {
    const CompiledMap empty;
    const std::vector<Color32> picture = DailyMapArt::PaintPixels(empty, W, H, 7);
    EXPECT_EQ(picture, SkyOnly(7));
    // Light at the bottom, deeper blue at the top (where no cloud lies on the left edge's first pixel).
    EXPECT_EQ(SkyOnly(7), SkyOnly(7 + (std::uint64_t{1} << 40)));
    EXPECT_NE(SkyOnly(7), SkyOnly(9));
    for (const Color32 p : picture) {
        ASSERT_EQ(p.A, 255);
    }
}

TEST(DailyMapArtTest, TheDaysIslandPaintsTheSameEveryTimeWithMarkersOnTheTwoDuelSpawns) {
    const MapCompileResult island = RandomIslandMap::Generate(0x37CD0404D5D659E1ULL);
    ASSERT_TRUE(island.Map != nullptr);
    const std::vector<Color32> a = DailyMapArt::PaintPixels(*island.Map, W, H, 5);
    EXPECT_EQ(a, DailyMapArt::PaintPixels(*island.Map, W, H, 5));
    EXPECT_NE(a, SkyOnly(5));
    // The island covers a good part of the picture.
    const std::vector<Color32> sky = SkyOnly(5);
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        changed += a[i] == sky[i] ? 0 : 1;
    }
    EXPECT_GT(changed, W * H / 5);
    // Seat 0's colour shows in the middle of a marker somewhere.
    const Color32 seat0 = SeatColors::Seat(0).ToColor32();
    int seatPixels = 0;
    for (const Color32 p : a) {
        seatPixels += (std::abs(p.R - seat0.R) + std::abs(p.G - seat0.G) + std::abs(p.B - seat0.B)) < 6 ? 1 : 0;
    }
    EXPECT_GT(seatPixels, 0);
}

TEST(DailyMapArtTest, OnlySeatsZeroAndOneOnExistingColumnsGetMarkers) {
    auto plain = FlatDisc(3, "sand");
    const std::vector<Color32> none = DailyMapArt::PaintPixels(*plain, W, H, 3);
    auto marked = FlatDisc(3, "sand");
    marked->Spawns.push_back({2, CellKey(0, 0, 0), 0});
    marked->Spawns.push_back({0, CellKey(9, 9, 0), 0});
    EXPECT_EQ(DailyMapArt::PaintPixels(*marked, W, H, 3), none);
    marked->Spawns.push_back({1, CellKey(1, 0, 0), 0});
    EXPECT_NE(DailyMapArt::PaintPixels(*marked, W, H, 3), none);
}

TEST(DailyMapArtTest, AFlatIslandAndTinyOrEdgeShapesStayInsideTheBuffer) {
    // Every column on one layer: height 0 everywhere, no lift; must not divide by zero.
    auto flat = FlatDisc(2, "turf");
    const std::vector<Color32> picture = DailyMapArt::PaintPixels(*flat, 40, 30, 1);
    EXPECT_EQ(picture.size(), 40u * 30u);
    // Shapes that reach past the edges are clipped (a guarded buffer shows no write outside).
    std::vector<Color> guarded(static_cast<std::size_t>(20 * 12 + 40), Color{0.25f, 0.25f, 0.25f, 1});
    const std::span<Color> inner(guarded.data() + 20, std::size_t{20} * 12);
    DailyMapArt::Hex(inner, 20, 12, -3, 5, 8, Color{1, 0, 0, 1}, 0.16f);
    DailyMapArt::Hex(inner, 20, 12, 22, 13, 8, Color{1, 0, 0, 1}, 0);
    DailyMapArt::Shadow(inner, 20, 12, 19, -2, 9);
    DailyMapArt::Disc(inner, 20, 12, 0, 0, 6, Color{0, 1, 0, 1});
    DailyMapArt::Disc(inner, 20, 12, 1.5f, 2.5f, 0.5f, Color{0, 1, 0, 1});
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(guarded[static_cast<std::size_t>(i)].R, 0.25f);
        EXPECT_EQ(guarded[guarded.size() - 1 - static_cast<std::size_t>(i)].R, 0.25f);
    }
    // The clipped hexagon still paints inside: the upper half of its face gets the highlight.
    EXPECT_FLOAT_EQ(inner[static_cast<std::size_t>(6 * 20 + 2)].R, 1.0f);
    EXPECT_FLOAT_EQ(inner[static_cast<std::size_t>(6 * 20 + 2)].G, 0.6f * 0.16f);
}

TEST(DailyMapArtTest, MaterialsBrightenWithHeight) {
    const Color low = DailyMapArt::MaterialColor("sand", 0);
    const Color high = DailyMapArt::MaterialColor("sand", 5);
    EXPECT_FLOAT_EQ(low.R, 0.88f * 0.86f);
    EXPECT_FLOAT_EQ(high.G, 0.80f * 1.12f);
    EXPECT_FLOAT_EQ(DailyMapArt::MaterialColor("granite", 0).B, 0.60f * 0.86f);
    EXPECT_FLOAT_EQ(DailyMapArt::MaterialColor("lava", 0).G, 0.60f * 0.86f);
}

}  // namespace
}  // namespace tarvik

/*
 * Checks the shared icon atlas at three points: the cell rectangle a key resolves to, the composed
 * pixels in that cell, and the texture's copy of them. The baker is static and keeps its cells
 * between calls, so both fixtures reset it before and after a test; otherwise the expected cell
 * counts would depend on which test ran earlier. Cells are 64 pixels square, 16 to a row, filled
 * in order: the catalogue's shapes first, then fallback shapes as lookups ask for them.
 */
#include "client/world/shapes/shape_icon_baker.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/shapes/shape_catalog.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

class IconAtlas : public ::testing::Test {
protected:
    void SetUp() override { ShapeIconBaker::Reset(); }
    void TearDown() override { ShapeIconBaker::Reset(); }

    // Looks a key up and hands back its rectangle in texture units. The checks are non-fatal
    // because gtest allows fatal ones only in functions that return void, so a test carries on
    // after a miss.
    static Rect Uv(std::string_view key, std::optional<std::string_view> family = std::nullopt,
                   std::optional<std::string_view> tier = std::nullopt) {
        const Texture* atlas = nullptr;
        Rect uv;
        EXPECT_TRUE(ShapeIconBaker::TryGet(key, family, tier, atlas, uv)) << key;
        EXPECT_EQ(atlas, ShapeIconBaker::Atlas());
        return uv;
    }
    // Rows lie one after another, AtlasW pixels each, so x and y must stay inside the atlas.
    static Color32 Pixel(int x, int y) { return ShapeIconBaker::Pixels()[y * ShapeIconBaker::AtlasW + x]; }
};

TEST_F(IconAtlas, TheFirstBakeFillsOneCellPerCatalogueWeapon) {
    const Texture* atlas = ShapeIconBaker::Atlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Name, "ShellIconAtlas");
    EXPECT_EQ(atlas->Width(), 1024);
    EXPECT_EQ(atlas->Height(), 512);
    EXPECT_FALSE(atlas->HasMipmaps());
    EXPECT_EQ(ShapeIconBaker::Used(), 42);
    // Drill is cell 1: it starts at pixel 64 of 1024 in row 0, and a cell measures 64 / 1024 =
    // 0.0625 by 64 / 512 = 0.125.
    EXPECT_EQ(Uv("drill"), (Rect{64.0f / 1024.0f, 0.0f, 0.0625f, 0.125f}));
    EXPECT_EQ(Uv("icon_drill"), Uv("drill"));
    // Cell 17: the second row.
    const std::string& seventeenth = ShapeCatalog::Ids()[17];
    EXPECT_EQ(Uv(seventeenth), (Rect{64.0f / 1024.0f, 64.0f / 512.0f, 0.0625f, 0.125f}));
    // The texture holds what was composed.
    EXPECT_EQ(atlas->GetPixel(32, 32), Pixel(32, 32));
}

TEST_F(IconAtlas, IconsAreShadedShapesInADarkRimOnClear) {
    ASSERT_NE(ShapeIconBaker::Atlas(), nullptr);
    for (int n = 0; n < ShapeIconBaker::Used(); ++n) {
        int cx = 64 * (n % 16);
        int cy = 64 * (n / 16);
        int opaque = 0;
        int rim = 0;
        int clear = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                Color32 p = Pixel(cx + x, cy + y);
                // The counts overlap: a solid rim pixel adds to both opaque and rim, while a
                // half-clear pixel of another colour adds to none.
                opaque += p.A == 255 ? 1 : 0;
                clear += p.A == 0 ? 1 : 0;
                rim += p.A > 0 && p.R == 46 && p.G == 46 && p.B == 54 ? 1 : 0;
            }
        }
        SCOPED_TRACE(ShapeCatalog::Ids()[n]);
        EXPECT_GT(opaque, 400);
        EXPECT_GT(rim, 60);
        EXPECT_GT(clear, 200);
        // The margin stays clear beyond the outline.
        EXPECT_EQ(Pixel(cx, cy).A, 0);
        EXPECT_EQ(Pixel(cx + 63, cy + 63).A, 0);
    }
}

TEST_F(IconAtlas, FallbackShapesAreAddedOnDemandAndShared) {
    // The empty id falls back to the standard shell, baked first.
    EXPECT_EQ(Uv("icon_"), Uv("standard"));
    EXPECT_EQ(ShapeIconBaker::Used(), 42);
    // An unknown id takes its shape from family and tier. It gets the next free cell, index 42:
    // column 42 % 16 = 10 and row 42 / 16 = 2, hence 640 and 128.
    Rect heavy = Uv("no_such_gun", "fire", "heavy");
    EXPECT_EQ(heavy, (Rect{640.0f / 1024.0f, 128.0f / 512.0f, 0.0625f, 0.125f}));
    EXPECT_EQ(ShapeIconBaker::Used(), 43);
    EXPECT_EQ(Uv("another_gun", "fire", "heavy"), heavy);
    EXPECT_EQ(ShapeIconBaker::Used(), 43);
    // The new cell reached the texture.
    EXPECT_EQ(ShapeIconBaker::Atlas()->GetPixel(640 + 32, 128 + 32), Pixel(640 + 32, 128 + 32));
    // Two clear pixels would also compare equal above, so the cell must have something in its
    // middle.
    EXPECT_GT(Pixel(640 + 32, 128 + 32).A, 0);
}

TEST_F(IconAtlas, NoIconForAnEmptyKeyAndNoDrawingOutsideARepaint) {
    const Texture* atlas = nullptr;
    Rect uv;
    EXPECT_FALSE(ShapeIconBaker::TryGet("", std::nullopt, std::nullopt, atlas, uv));
    EXPECT_EQ(atlas, nullptr);
    // Outside a GUI pass Draw only answers.
    EXPECT_TRUE(ShapeIconBaker::Draw({0, 0, 32, 32}, "drill", std::nullopt, std::nullopt, true));
}

class IconDrawing : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        ShapeIconBaker::Reset();
    }
    void TearDown() override {
        ShapeIconBaker::Reset();
        ShapeFxWorld::TearDown();
    }
};

TEST_F(IconDrawing, EveryPassGetsTheSameAnswerAndTheTintIsRestored) {
    // Drawn and missing start at their failing values, so a callback that never runs can't pass.
    // The lambda holds these variables by reference; declared before the subscription, they
    // outlive it.
    int repaints = 0;
    bool drawn = false;
    bool missing = true;
    Color after;
    Subscription gui = Gui::AddCallback(0, [&] {
        Gui::SetTint({1.0f, 0.5f, 0.5f, 1.0f});
        bool shown = ShapeIconBaker::Draw({10, 10, 64, 64}, "drill", std::nullopt, std::nullopt, false);
        missing = ShapeIconBaker::Draw({80, 10, 64, 64}, "", std::nullopt, std::nullopt, true);
        if (Gui::IsRepaint()) {
            ++repaints;
            drawn = shown;
            after = Gui::Tint();
        }
    });
    Frames(1);
    ASSERT_EQ(repaints, 1);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(missing);
    EXPECT_EQ(after, (Color{1.0f, 0.5f, 0.5f, 1.0f}));
}

// The atlas over a light and a dark interface panel, doubled in size, into build/test-pictures/shapes/ for a person to
// look at.
TEST_F(IconAtlas, Picture) {
    ASSERT_NE(ShapeIconBaker::Atlas(), nullptr);
    Uv("no_such_gun", "fire", "heavy");
    Uv("quake_gun", "quake", "disaster");
    Uv("warp_gun", "warp", "mobility");
    // The three lookups add cells 42 to 44 at most, and 44 / 16 = 2, so three rows hold the whole
    // set.
    constexpr int Rows = 3;
    constexpr int Zoom = 2;
    const int width = ShapeIconBaker::AtlasW * Zoom;
    const int height = 64 * Rows * Zoom * 2;
    std::vector<Color32> out(static_cast<std::size_t>(width) * height);
    const Color panels[] = {{0.16f, 0.18f, 0.24f, 1.0f}, {0.86f, 0.85f, 0.8f, 1.0f}};
    for (int y = 0; y < height; ++y) {
        // The strip is drawn twice, one above the other: with a height of 768, rows 0 to 383 lie
        // on the dark panel and the rest on the light one. Row 390 reads sy = (390 % 384) / 2 = 3.
        int half = y / (height / 2);
        int sy = (y % (height / 2)) / Zoom;
        for (int x = 0; x < width; ++x) {
            Color32 p = Pixel(x / Zoom, sy);
            float a = static_cast<float>(p.A) / 255.0f;
            Color back = panels[half];
            Color pc = p.ToColor();
            // Lays the icon over an opaque panel by its alpha: 0 leaves the panel's colour, 1
            // gives the icon's.
            out[static_cast<std::size_t>(y) * width + x] =
                Color{back.R + (pc.R - back.R) * a, back.G + (pc.G - back.G) * a, back.B + (pc.B - back.B) * a, 1.0f}
                    .ToColor32();
        }
    }
    std::filesystem::create_directories("build/test-pictures/shapes");
    auto bytes = Png::Encode(width, height, out);
    std::ofstream("build/test-pictures/shapes/icon-atlas.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace
}  // namespace tarvik

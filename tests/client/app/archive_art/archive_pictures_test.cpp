// Sheets of the archive's pictures for a person to look at, written into build/test-pictures/archive/: every rank
// insignia large and small, the icons, sixteen postcards (every rarity under every weather) and the five themes.
// The checks catch pictures that came out empty or flat.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/archive_glyphs.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/art/archive_tex.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/services/archive/archive_postcard_view.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

/// A dark canvas, row 0 at the bottom, onto which pictures are laid by their top-left corner.
class Sheet {
public:
    // The product is computed as int before the cast, so w * h has to fit in an int. The canvas
    // starts opaque.
    Sheet(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w * h), Color32{8, 15, 30, 255}) {}

    /// Pixels given bottom row first, magnified by `zoom`, alpha-blended.
    void Put(int left, int top, int size, int height, const std::vector<Color32>& pixels, int zoom = 1) {
        // The loop runs over magnified pixels, y counting down from the top, while the source
        // starts with its bottom row. With height 32 and zoom 2, y = 0 and 1 both read row 31, the
        // top one.
        for (int y = 0; y < height * zoom; ++y) {
            for (int x = 0; x < size * zoom; ++x) {
                const Color32 s = pixels[static_cast<size_t>(height - 1 - y / zoom) * static_cast<size_t>(size) +
                                         static_cast<size_t>(x / zoom)];
                const int cx = left + x;
                // The canvas is stored bottom row first too, so the distance from the top is
                // turned round: on a canvas 240 high, top 8 and y 0 give row 231.
                const int cy = _h - 1 - (top + y);
                // Whatever falls off the canvas is dropped, so a wrong position loses part of a
                // picture but never writes outside the buffer.
                if (cx < 0 || cy < 0 || cx >= _w || cy >= _h) {
                    continue;
                }
                Color32& d = _px[static_cast<size_t>(cy) * static_cast<size_t>(_w) + static_cast<size_t>(cx)];
                const int a = s.A;
                // Integer blend, rounded down: 255 over 15 at alpha 128 gives (32640 + 1905) / 255
                // = 135. The canvas alpha is left at 255.
                d.R = static_cast<uint8_t>((s.R * a + d.R * (255 - a)) / 255);
                d.G = static_cast<uint8_t>((s.G * a + d.G * (255 - a)) / 255);
                d.B = static_cast<uint8_t>((s.B * a + d.B * (255 - a)) / 255);
            }
        }
    }

    void Save(const std::string& name) const { test::WriteTestPicture("archive", name, Png::Encode(_w, _h, _px)); }

private:
    int _w;
    int _h;
    std::vector<Color32> _px;
};

// Counts different RGBA values by packing each into one integer, which the set can order. Alpha
// takes part, so two pixels of equal colour but different opacity count twice.
size_t DistinctColours(const std::vector<Color32>& pixels) {
    std::set<uint32_t> colours;
    for (const Color32& c : pixels) {
        colours.insert(static_cast<uint32_t>(c.R) << 24u | static_cast<uint32_t>(c.G) << 16u |
                       static_cast<uint32_t>(c.B) << 8u | c.A);
    }
    return colours.size();
}

// Bakes the pixels straight from the Spec instead of asking ArchiveArt::Get, whose textures give
// up their readable copy after upload.
std::vector<Color32> Insignia(std::string_view code, bool small) {
    const ArchiveArt::Spec spec = ArchiveArt::For(code);
    const int size = small ? ArchiveArt::SmallSize : ArchiveArt::LargeSize;
    const float o = small ? 0.029166667f : 0.016666668f;
    return ArchiveTex::BakePixels(size, small ? 3 : 2,
                                  [&](float u, float v) { return ArchiveArt::Shade(spec, u, v, small, o); });
}

TEST(ArchivePictures, InsigniaOfEveryRank) {
    const auto& ranks = ArchiveArt::RankCodes;
    const int count = static_cast<int>(ranks.size());
    // Seven columns by three rows leave room for 21 ranks. A 22nd would land in a fourth row,
    // which Put clips without any error, so the sheet has to grow with the list.
    Sheet sheet(7 * 160, 3 * 160);
    std::set<std::vector<Color32>::size_type> seen;
    std::vector<std::vector<Color32>> large;
    for (int i = 0; i < count; ++i) {
        const int left = (i % 7) * 160 + 8;
        const int top = (i / 7) * 160 + 8;
        large.push_back(Insignia(ranks[i], false));
        const auto small = Insignia(ranks[i], true);
        sheet.Put(left, top, 96, 96, large.back());
        // The offset 48 puts the small emblem's bottom edge level with the large one's, at 96.
        sheet.Put(left + 100, top + 48, 48, 48, small);
        // The small one as a 24-pixel chip would show it, magnified back for the eye.
        EXPECT_GT(DistinctColours(large.back()), 20u) << ranks[i];
        EXPECT_GT(DistinctColours(small), 10u) << ranks[i];
    }
    // Each pair is compared once, pixel for pixel, so two ranks that share one large picture are
    // caught. The small pictures are not held to this.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            EXPECT_NE(large[static_cast<size_t>(i)], large[static_cast<size_t>(j)]) << ranks[i] << " " << ranks[j];
        }
    }
    sheet.Save("insignia.png");
}

TEST(ArchivePictures, Icons) {
    Sheet sheet(12 * 72, 3 * 80);
    for (int tier = 0; tier < 4; ++tier) {
        const auto medal =
            ArchiveTex::BakePixels(64, 3, [tier](float u, float v) { return ArchiveGlyphs::Medal(tier, u, v); });
        sheet.Put(8 + tier * 72, 8, 64, 64, medal);
    }
    // The 32-pixel icons are doubled to 64 to match their neighbours.
    sheet.Put(8 + 4 * 72, 8, 32, 32, ArchiveTex::BakePixels(32, 3, ArchiveGlyphs::Lock), 2);
    sheet.Put(8 + 5 * 72, 8, 48, 48, ArchiveTex::BakePixels(48, 3, ArchiveGlyphs::Check));
    sheet.Put(8 + 6 * 72, 8, 32, 32, ArchiveTex::BakePixels(32, 3, ArchiveGlyphs::DiscWhite), 2);
    const auto hex = ArchiveTex::BakePixels(64, 2, ArchiveGlyphs::HexWhite);
    const char* personas[] = {"guru", "granny", "captain", "poet", "peanut"};
    for (int p = 0; p < 5; ++p) {
        // The hexagon is baked white, so multiplying each channel by the persona's colour tints
        // it: 255 times 0.6 gives 153. Alpha is kept, which preserves the soft edge. Each persona
        // starts from a fresh copy, otherwise the tints would pile up.
        std::vector<Color32> tinted = hex;
        const Color c = ArchiveIcons::PersonaColor(personas[p]);
        for (Color32& px : tinted) {
            px = Color{px.R / 255.0f * c.R, px.G / 255.0f * c.G, px.B / 255.0f * c.B, px.A / 255.0f}.ToColor32();
        }
        sheet.Put(8 + (7 + p) * 72, 8, 64, 64, tinted);
    }
    const char* disasters[] = {"quake", "smoke",     "tide",     "tornado",   "rain",      "fog",
                               "flood", "dirtcloud", "wildfire", "lightning", "landslide", "meteor"};
    for (int d = 0; d < 12; ++d) {
        const std::string code = disasters[d];
        const auto badge =
            ArchiveTex::BakePixels(64, 2, [&code](float u, float v) { return ArchiveGlyphs::Disaster(code, u, v); });
        // A badge that came out blank or as a bare plate would have very few colours.
        EXPECT_GT(DistinctColours(badge), 6u) << code;
        sheet.Put(8 + d * 72, 88, 64, 64, badge);
    }
    sheet.Save("icons.png");
}

// Builds card i of sixteen. i % 4 picks the weather and i / 4 the rarity, so 0 to 15 meets every
// pair once; a larger i would read past the rarities. Card 6, for example, is "pc7" on "map0" with
// random weather, rarity notable, no disaster, placement 3 and no kills.
ArchivePostcardView Fixture(int i) {
    static const char* const weathers[] = {"off", "calm", "random", "chaos"};
    static const char* const rarities[] = {"common", "notable", "rare", "epic"};
    static const char* const disasters[] = {"", "wildfire", "flood", "lightning", "tornado", "fog"};
    ArchivePostcardView v;
    v.Id = "pc" + std::to_string(i + 1);
    v.MapSlug = "map" + std::to_string(i % 3);
    v.WeatherCode = weathers[i % 4];
    v.Rarity = rarities[i / 4];
    v.DisasterCode = std::string(disasters[i % 6]);
    v.StampCode = "finish";
    v.Placement = i % 4 + 1;
    v.ArgsKills = i % 3;
    return v;
}

TEST(ArchivePictures, Postcards) {
    // The cache is keyed by card id and not by content, so cards left by another test could be
    // returned in place of these.
    PostcardArt::ResetForTests();
    // Four rows of thumbnails take 512 pixels, and two rows of details 496 more below them.
    Sheet sheet(4 * 200 + 8, 4 * 128 + 8 + 2 * 248);
    for (int i = 0; i < 16; ++i) {
        const auto thumb = PostcardArt::Thumbnail(Fixture(i), "");
        const std::vector<Color32> px(thumb->Pixels().begin(), thumb->Pixels().end());
        EXPECT_GT(DistinctColours(px), 200u) << i;
        sheet.Put(8 + (i % 4) * 200, 8 + (i / 4) * 128, 192, 120, px);
    }
    const char* themes[] = {"", "theme_dawn", "theme_dusk", "theme_storm", "theme_paper"};
    for (int t = 0; t < 5; ++t) {
        // 12 + t % 4 stays within cards 12 to 15, the epic ones, under four different weathers.
        const auto detail = PostcardArt::Detail(Fixture(12 + t % 4), themes[t]);
        const std::vector<Color32> px(detail->Pixels().begin(), detail->Pixels().end());
        // The sheet has a two by two grid for details, which the first four themes fill. The paper
        // theme gets a picture of its own below.
        if (t < 4) {
            sheet.Put(8 + (t % 2) * 392, 8 + 4 * 128 + (t / 2) * 248, 384, 240, px);
        }
    }
    sheet.Save("postcards.png");
    Sheet paper(400, 256);
    const auto detail = PostcardArt::Detail(Fixture(12), "theme_paper");
    paper.Put(8, 8, 384, 240, std::vector<Color32>(detail->Pixels().begin(), detail->Pixels().end()));
    paper.Save("postcard-paper.png");
    PostcardArt::ResetForTests();
}

}  // namespace
}  // namespace tarvik

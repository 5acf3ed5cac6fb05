/*
 * Follows a postcard from its seed to a shared file: the random stream, the palette chosen from
 * weather, disaster and theme, the identity hash, the pixel blend, then the cached pictures, the
 * PNG on disk and the hand-over to the phone. Thumbnail and Detail share one cache of sixteen
 * cards, so the fixtures empty it before and after each test. The saving tests also point the data
 * folder at a temporary directory and put it back afterwards. Failures are read from the log lines
 * gathered in Logged.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/archive/art/postcard_art.h"
#include "client/app/archive/art/postcard_brush.h"
#include "client/app/archive/art/postcard_painter.h"
#include "client/app/archive/art/postcard_rng.h"
#include "client/app/archive/art/postcard_share.h"
#include "client/services/archive/archive_postcard_view.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/image_file.h"
#include "host/system/folders.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// Cards made here differ only in id, rarity and weather, so a difference between two pictures can
// be traced to those or to the theme.
ArchivePostcardView Card(std::string id, std::string rarity = "common", std::string weather = "off") {
    ArchivePostcardView v;
    v.Id = std::move(id);
    v.MapSlug = "twin_peaks";
    v.WeatherCode = std::move(weather);
    v.Rarity = std::move(rarity);
    v.StampCode = "finish";
    v.Placement = 2;
    v.ArgsKills = 1;
    return v;
}

// Row 0 is the bottom of the picture, so the checks below write positions near the top as height
// minus a distance.
Color32 PixelAt(const Texture& t, int x, int y) {
    return t.GetPixel(x, y);
}

TEST(PostcardRng, ZeroSeedAndStream) {
    // A seed of 0 is replaced by this constant, so both generators run the same stream.
    PostcardRng zero(0);
    PostcardRng golden(2654435769u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(zero.Next(), golden.Next());
    }
    PostcardRng one(1);
    // The first number comes after one step, not from the seed itself: 1664525 + 1013904223 =
    // 1015568748. Steps wrap modulo 2^32.
    EXPECT_EQ(one.Next(), 1u * 1664525u + 1013904223u);
    PostcardRng f(7);
    for (int i = 0; i < 1000; ++i) {
        const float x = f.Float();
        ASSERT_GE(x, 0.0f);
        // The upper bound is excluded. Dividing the largest 32-bit values by 2^32 in float would
        // round to exactly 1.0, so this end needs care.
        ASSERT_LT(x, 1.0f);
    }
}

TEST(PostcardPainter, PaletteFlagsFollowWeatherDisasterAndTheme) {
    struct Case {
        const char* Weather;
        const char* Disaster;
        const char* Theme;
        bool Sun, Rain, Bolt, Fog, Wind, Embers, Sepia;
    };
    // Flags from the weather and the disaster add up: calm with lightning keeps its sun and gains
    // a bolt. Themes come on top: theme_storm hides the sun and brings rain and a bolt even in
    // calm weather, while theme_dawn shows the sun but leaves the rain of random. The unknown
    // weather and theme in the last row behave like "off" and no theme, and a meteor sets no flag.
    const Case cases[] = {
        {"off", "", "", true, false, false, false, false, false, false},
        {"calm", "lightning", "", true, false, true, false, false, false, false},
        {"chaos", "lightning", "", false, false, true, false, true, false, false},
        {"chaos", "", "", false, false, true, false, true, false, false},
        {"random", "flood", "", false, true, false, false, false, false, false},
        {"off", "dirtcloud", "", true, false, false, true, false, false, false},
        {"off", "tornado", "", true, false, false, false, true, false, false},
        {"off", "wildfire", "", true, false, false, false, false, true, false},
        {"calm", "", "theme_storm", false, true, true, false, false, false, false},
        {"random", "", "theme_dawn", true, true, false, false, false, false, false},
        {"off", "", "theme_paper", true, false, false, false, false, false, true},
        {"snow", "meteor", "theme_neon", true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        ArchivePostcardView v = Card("x", "common", c.Weather);
        v.DisasterCode = std::string(c.Disaster);
        // Each row gets a fresh generator, so its result does not depend on the rows before it.
        PostcardRng rng(5);
        const PostcardPainter::Palette p = PostcardPainter::PaletteFor(v, c.Theme, rng);
        const std::string what = std::string(c.Weather) + "/" + c.Disaster + "/" + c.Theme;
        EXPECT_EQ(p.ShowSun, c.Sun) << what;
        EXPECT_EQ(p.Rain, c.Rain) << what;
        EXPECT_EQ(p.Bolt, c.Bolt) << what;
        EXPECT_EQ(p.Fog, c.Fog) << what;
        EXPECT_EQ(p.Wind, c.Wind) << what;
        EXPECT_EQ(p.Embers, c.Embers) << what;
        EXPECT_EQ(p.Sepia, c.Sepia) << what;
    }
    // Dawn puts the sun low whatever the weather; calm draws a third number for its sun height.
    ArchivePostcardView v = Card("x", "common", "random");
    PostcardRng dawnRng(9);
    EXPECT_FLOAT_EQ(PostcardPainter::PaletteFor(v, "theme_dawn", dawnRng).SunY, 0.3f);
    PostcardRng calm(9);
    PostcardRng off(9);
    v.WeatherCode = "calm";
    (void)PostcardPainter::PaletteFor(v, "", calm);
    v.WeatherCode = "off";
    (void)PostcardPainter::PaletteFor(v, "", off);
    // After calm the next number must be the fourth of seed 9, which proves that exactly three
    // were drawn. The count matters because whatever is drawn later from the same generator shifts
    // with it.
    EXPECT_EQ(calm.Next(), [] {
        PostcardRng r(9);
        r.Next();
        r.Next();
        r.Next();
        return r.Next();
    }());
    // calm now gives its fifth number. Had "off" drawn as many as calm, the two streams would
    // still be only one step apart, so this checks that they do not coincide.
    EXPECT_NE(calm.Next(), off.Next());
}

TEST(PostcardArt, SeedHashesIdentityNotWeather) {
    ArchivePostcardView a = Card("pc1");
    ArchivePostcardView b = a;
    // Weather stays out of the seed, while the kills changed below are part of it.
    b.WeatherCode = "chaos";
    EXPECT_EQ(PostcardArt::HashOf(a), PostcardArt::HashOf(b));
    b.ArgsKills = 2;
    EXPECT_NE(PostcardArt::HashOf(a), PostcardArt::HashOf(b));
    // FNV-1a over UTF-16 units: an empty record hashes the text "||".
    ArchivePostcardView empty;
    // Four units are hashed here, two bars and two zeros. The multiplication relies on unsigned
    // wrap-around.
    uint32_t h = 2166136261u;
    for (char16_t unit : std::u16string(u"||00")) {
        h ^= unit;
        h *= 16777619u;
    }
    EXPECT_EQ(PostcardArt::HashOf(empty), h);
    // A character outside the BMP hashes as its two surrogate units, Hangul as one unit.
    empty.Id = "\xF0\x9F\x98\x80\xED\x95\x9C";  // U+1F600, U+D55C
    h = 2166136261u;
    // The id's two characters become three units, so seven are hashed in all. Hashing the seven
    // UTF-8 bytes of the id instead would give another value.
    for (char16_t unit : std::u16string(u"\U0001F600\uD55C||00")) {
        h ^= unit;
        h *= 16777619u;
    }
    EXPECT_EQ(PostcardArt::HashOf(empty), h);
    empty.Placement = -3;
    EXPECT_NE(PostcardArt::HashOf(empty), h);
}

TEST(PostcardBrush, BlendIsOpaqueClampedAndBounded) {
    // The low starting alpha makes it visible whether a pixel was touched, because a blended one
    // ends at alpha 1.
    std::vector<Color> px(4, Color{0.2f, 0.2f, 0.2f, 0.1f});
    // The weight 1.3 is clamped to 1, so the colour is replaced outright instead of overshooting,
    // and the source's own alpha of 0.3 plays no part.
    PostcardBrush::Blend(px, 2, 2, 0, 0, {1, 0.5f, 0, 0.3f}, 1.3f);
    EXPECT_EQ(px[0], (Color{1, 0.5f, 0, 1}));
    // Weights of zero and below must leave the pixel alone, its alpha included.
    PostcardBrush::Blend(px, 2, 2, 1, 0, {1, 1, 1, 1}, 0.0f);
    PostcardBrush::Blend(px, 2, 2, 1, 0, {1, 1, 1, 1}, -1.0f);
    // x = 2 is outside a row of two. Without a check on x it would land on index 2, the first
    // pixel of the next row, which the loop below would notice.
    PostcardBrush::Blend(px, 2, 2, 2, 0, {1, 1, 1, 1}, 1.0f);
    PostcardBrush::Blend(px, 2, 2, 0, -1, {1, 1, 1, 1}, 1.0f);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(px[i], (Color{0.2f, 0.2f, 0.2f, 0.1f})) << i;
    }
}

// Empties the card cache on both sides of a test, inside the lifetime of the host fixture: after
// its SetUp and before its TearDown.
class PostcardCacheTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        PostcardArt::ResetForTests();
    }
    void TearDown() override {
        PostcardArt::ResetForTests();
        HostTest::TearDown();
    }
};

TEST_F(PostcardCacheTest, KeysBySizeThemeAndIdAndEvictsTheLeastRecent) {
    const auto thumb = PostcardArt::Thumbnail(Card("a"), "");
    const auto detail = PostcardArt::Detail(Card("a"), "");
    EXPECT_NE(thumb, detail);
    EXPECT_EQ(thumb->Width(), 192);
    EXPECT_EQ(detail->Height(), 240);
    EXPECT_TRUE(detail->IsReadable());
    // The cache looks at size, theme and id only, so a card whose content changes under the same
    // id keeps its old picture.
    ArchivePostcardView other = Card("a", "epic", "chaos");
    EXPECT_EQ(PostcardArt::Thumbnail(other, ""), thumb) << "one entry per id, whatever the content";
    const auto dusk = PostcardArt::Thumbnail(Card("a"), "theme_dusk");
    EXPECT_NE(dusk, thumb);

    // The cards we hold stay alive, so a cached card is the very same texture and a painted one is another.
    std::vector<std::shared_ptr<Texture>> more;
    more.reserve(13);
    for (int i = 0; i < 13; ++i) {
        // With the two thumbnails and the detail from above, these thirteen fill the cache to
        // sixteen.
        more.push_back(PostcardArt::Thumbnail(Card("c" + std::to_string(i)), ""));
    }
    // Sixteen cards, "d::a" the least recently used: the hit above moved "t::a" past it, and this one moves it to
    // the recent end again, so the next card evicts "d::a" alone.
    EXPECT_EQ(PostcardArt::Thumbnail(Card("a"), ""), thumb) << "sixteen cards are kept";
    (void)PostcardArt::Thumbnail(Card("new"), "");
    EXPECT_EQ(PostcardArt::Thumbnail(Card("c0"), ""), more[0]);
    EXPECT_EQ(PostcardArt::Thumbnail(Card("a"), "theme_dusk"), dusk) << "one card evicted, not more";
    // This check comes last because painting the detail anew adds a card and so evicts another.
    // The old texture is still held by detail, so the new one cannot reuse its address.
    EXPECT_NE(PostcardArt::Detail(Card("a"), ""), detail) << "d::a was evicted and is painted anew";
}

TEST_F(PostcardCacheTest, FramesByRarity) {
    // Epic and rare: a 4-pixel border on the thumbnail and a 31-pixel stamp 6 pixels from the top right corner;
    // common: a 3-pixel border and a postmark.
    const auto epic = PostcardArt::Thumbnail(Card("e", "epic"), "");
    const auto common = PostcardArt::Thumbnail(Card("c", "common"), "");
    // The border is the rarity's colour times 1.08. Red becomes 1.058, beyond full, so the
    // expected pixel goes through ToColor32 instead of being typed as bytes.
    const Color32 gold = Color{0.98f * 1.08f, 0.76f * 1.08f, 0.26f * 1.08f, 1}.ToColor32();
    // Columns 0 to 3 are the border, so 3 is its last one and 5 is already inside the card.
    EXPECT_EQ(PixelAt(*epic, 3, 100), gold);
    EXPECT_NE(PixelAt(*epic, 5, 100), gold);
    const Color32 grey = Color{0.62f * 1.08f, 0.67f * 1.08f, 0.72f * 1.08f, 1}.ToColor32();
    EXPECT_EQ(PixelAt(*common, 2, 100), grey);
    EXPECT_NE(PixelAt(*common, 3, 100), grey);
    // Filled stamp: gold paper with a white emblem; its centre (x 155 + 15, y 83 + 15) is the white star.
    EXPECT_EQ(PixelAt(*epic, 192 - 6 - 31 + 15, 120 - 6 - 31 + 15), (Color32{255, 255, 255, 255}));
    const Color32 paper = Color{0.98f, 0.76f, 0.26f, 1}.ToColor32();
    // x = 158 is three pixels inside the stamp, still on its paper and left of the star.
    EXPECT_EQ(PixelAt(*epic, 192 - 6 - 31 + 3, 120 - 6 - 31 + 15), paper);
    // The stamp covers columns 155 to 185, and this looks at 187.
    EXPECT_NE(PixelAt(*epic, 192 - 6 + 1, 120 - 6 - 31 + 15), paper) << "the stamp ends 6 pixels from the edge";
    const auto rareDetail = PostcardArt::Detail(Card("r", "rare"), "");
    const Color32 stampPaper = Color{0.96f, 0.93f, 0.85f, 1}.ToColor32();
    // On the detail every measure is doubled: the stamp is 62 wide and 12 from the edges, so it
    // begins at x = 310. This reads x = 315, and the next check x = 309, just outside.
    EXPECT_EQ(PixelAt(*rareDetail, 384 - 12 - 62 + 5, 240 - 12 - 62 + 31), stampPaper);
    EXPECT_NE(PixelAt(*rareDetail, 384 - 12 - 62 - 1, 240 - 12 - 62 + 31), stampPaper);
}

TEST_F(PostcardCacheTest, PaperThemeIsSepiaInsideItsColouredFrame) {
    const auto paper = PostcardArt::Thumbnail(Card("p", "notable"), "theme_paper");
    const Color32 blue = Color{0.36f * 1.08f, 0.64f * 1.08f, 0.98f * 1.08f, 1}.ToColor32();
    // The frame keeps its blue, so the sepia tone must not reach it.
    EXPECT_EQ(PixelAt(*paper, 1, 100), blue);
    // Samples x from 10 to 163, clear of the frame on both sides. In sepia red is never below
    // green, nor green below blue.
    for (int x = 10; x < 180; x += 17) {
        const Color32 p = PixelAt(*paper, x, 60);
        EXPECT_GE(p.R, p.G) << x;
        EXPECT_GE(p.G, p.B) << x;
    }
}

TEST_F(PostcardCacheTest, EmptyCardIsMadeOnce) {
    const auto& empty = PostcardArt::Empty();
    EXPECT_EQ(empty->Width(), 192);
    EXPECT_EQ(empty->Height(), 120);
    EXPECT_EQ(PostcardArt::Empty(), empty);
    // Unlike the cards, the empty one gives up its readable copy, so its pixels cannot be read
    // back.
    EXPECT_FALSE(empty->IsReadable());
}

class PostcardSaveTest : public PostcardCacheTest {
protected:
    void SetUp() override {
        PostcardCacheTest::SetUp();
        // One folder a test: ctest runs the tests of this program side by side.
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-postcard-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed may have left its folder behind, and old pictures would upset the
        // file counts.
        std::filesystem::remove_all(_data);
        Folders::Override(_data, _data / "cache");
    }
    void TearDown() override {
        // Clearing both overrides returns the program to its normal folders before the temporary
        // one disappears.
        Folders::Override(std::nullopt, std::nullopt);
        std::filesystem::remove_all(_data);
        PostcardCacheTest::TearDown();
    }
    [[nodiscard]] std::filesystem::path Folder() const { return _data / "postcards"; }

    std::filesystem::path _data;
};

TEST_F(PostcardSaveTest, SavesAnUprightPngAndOverwritesIt) {
    const ArchivePostcardView card = Card("pc7", "epic");
    std::string name;
    // The full path is returned, and the bare file name comes back through the last argument.
    const std::string path = PostcardArt::SavePngFullPath(card, "theme_dawn", name);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(name, "pc7.png");
    EXPECT_EQ(std::filesystem::path(path), Folder() / "pc7.png");
    const auto detail = PostcardArt::Detail(card, "theme_dawn");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::unique_ptr<Texture> decoded = ImageFile::Decode(bytes);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->Width(), 384);
    ASSERT_EQ(decoded->Height(), 240);
    // Upright: the stamp at the top right of the picture is at the top of the file, every pixel as painted.
    EXPECT_EQ(PixelAt(*decoded, 384 - 12 - 31, 240 - 12 - 31), (Color32{255, 255, 255, 255}));
    // The same spot mirrored top to bottom. A file written upside down would show the white star
    // here.
    EXPECT_NE(PixelAt(*decoded, 384 - 12 - 31, 12 + 31), (Color32{255, 255, 255, 255}));
    for (int y = 0; y < 240; y += 7) {
        // A grid of samples is compared, and ASSERT stops at the first difference instead of
        // reporting thousands.
        for (int x = 0; x < 384; x += 5) {
            ASSERT_EQ(PixelAt(*decoded, x, y), PixelAt(*detail, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(PostcardArt::SavePng(card, "theme_dawn"), "pc7.png");
    // One entry means that the second save replaced the first and that no partial file remains
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()), 1);
    ArchivePostcardView noId = card;
    // Without an id there is still a usable file name.
    noId.Id.clear();
    EXPECT_EQ(PostcardArt::SavePng(noId, ""), "postcard.png");
}

TEST_F(PostcardSaveTest, NoServerIdLeadsOutOfThePostcardsFolder) {
    // The ids try parent folders, absolute paths, both kinds of separator, a drive prefix, bare
    // dots, a control character and signs that some file systems refuse. Each must still give one
    // regular file.
    for (const char* id :
         {"../../escaped", "/tmp/abs", "..", ".", "a/b\\c", "C:\\evil", "..\\..\\x", "nul\x01:?*", "a\"<b>|"}) {
        ArchivePostcardView card = Card(id);
        std::string name;
        const std::string path = PostcardArt::SavePngFullPath(card, "", name);
        ASSERT_FALSE(path.empty()) << id;
        // Comparing the parent exactly catches both a path that climbs out and one that ends in a
        // subfolder.
        EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder()) << id;
        EXPECT_EQ(name.find('/'), std::string::npos) << id;
        EXPECT_EQ(name.find('\\'), std::string::npos) << id;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(_data / "escaped.png"));
    // Joining a folder with an absolute path drops the folder in std::filesystem, so an unchanged
    // "/tmp/abs" would have been written here.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("/tmp/abs.png")));
    // Device names of some file systems would swallow the picture instead of making a file in the folder.
    const std::pair<const char*, const char*> names[] = {
        {"CON", "_CON"},        {"nul", "_nul"},    {"Com7", "_Com7"}, {"lpt1.x", "_lpt1.x"}, {"aux.", "_aux."},
        {"console", "console"}, {"com10", "com10"}, {"com0", "com0"},  {"pc1", "pc1"},
    };
    for (const auto& [id, expected] : names) {
        // The device name is matched without regard to case and up to the first dot, and gets an
        // underscore in front. "lpt1.x" becomes "_lpt1.x", while "console", "com10" and "com0" are
        // no device names and stay as they are.
        EXPECT_EQ(PostcardArt::FileNameFor(id), expected) << id;
    }
}

TEST_F(PostcardSaveTest, AFailedSaveReportsEmptyResultsAndWarns) {
    std::filesystem::create_directories(_data);
    // A regular file in the folder's place makes it impossible to create the folder or write into
    // it.
    std::ofstream(Folder()) << "a file where the folder should be";
    // The old text shows that a failed save clears the name, so a caller cannot mistake it for a
    // new file.
    std::string name = "stale";
    EXPECT_EQ(PostcardArt::SavePngFullPath(Card("pc1"), "", name), "");
    EXPECT_EQ(name, "");
    EXPECT_EQ(PostcardArt::SavePng(Card("pc1"), ""), "");
    bool warned = false;
    for (const auto& [level, line] : Logged) {
        // rfind with position 0 tests for a prefix. Only the beginning is compared because the
        // reason after it depends on the system.
        warned = warned || (level == LogLevel::Warning && line.rfind("postcard PNG save failed: ", 0) == 0);
    }
    EXPECT_TRUE(warned);
}

// A picture that cannot be written whole never replaces the one saved before, and leaves no partial file.
TEST_F(PostcardSaveTest, AFullDiskKeepsTheEarlierPicture) {
    std::string name;
    const std::filesystem::path path = PostcardArt::SavePngFullPath(Card("pc2"), "", name);
    ASSERT_FALSE(path.empty());
    const auto before = std::filesystem::file_size(path);
    std::filesystem::path partial = path;
    partial += ".part";
    // Every write to the partial file now fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", partial);
    // The same id gives the same file name but the epic frame gives another picture, so a replaced
    // file would most likely differ in size.
    EXPECT_EQ(PostcardArt::SavePngFullPath(Card("pc2", "epic"), "", name), "");
    EXPECT_EQ(std::filesystem::file_size(path), before);
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // device instead.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(partial)));
    bool warned = false;
    for (const auto& [level, line] : Logged) {
        warned = warned || (level == LogLevel::Warning && line.find("No space left on device") != std::string::npos);
    }
    EXPECT_TRUE(warned);
}

// Partial pictures left by a save that was killed go at start-up; the pictures and anything else stay.
TEST_F(PostcardSaveTest, StalePartialFilesAreRemoved) {
    EXPECT_EQ(PostcardArt::RemovePartialFiles(), 0);  // no folder yet
    std::string name;
    ASSERT_FALSE(PostcardArt::SavePngFullPath(Card("pc3"), "", name).empty());
    // One partial file is empty and one has content; both count as leftovers.
    std::ofstream(Folder() / "pc4.png.part") << "";
    std::ofstream(Folder() / "pc5.png.part") << "half a picture";
    std::ofstream(Folder() / "notes.txt") << "the player's own file";
    // A folder whose name happens to end in .part is not a partial picture and must stay.
    std::filesystem::create_directory(Folder() / "kept.part");
    EXPECT_EQ(PostcardArt::RemovePartialFiles(), 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.part", "notes.txt", "pc3.png"}));
}

// Records each call to Share and answers the other requests with nothing or failure. The texts are
// copied into strings because the views may end with the call.
class FakePhone : public PhoneServices {
public:
    void Vibrate(int) override {}
    void Share(std::string_view text, std::string_view filePath) override { Shared.emplace_back(text, filePath); }
    bool StoreSecret(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> LoadSecret(std::string_view) override { return std::nullopt; }
    void DeleteSecret(std::string_view) override {}
    bool InstallPackage(std::string_view) override { return false; }
    std::vector<std::pair<std::string, std::string>> Shared;
};

TEST_F(PostcardCacheTest, SharingNeedsAPathAndAShareSheet) {
    FakePhone phone;
    // Platform is given the address of a local, so the pointer has to be taken back before phone
    // goes out of scope.
    Platform::SetPhone(&phone);
    EXPECT_FALSE(PostcardShare::SharePng("", "subject", "text"));
    EXPECT_TRUE(phone.Shared.empty());
    // An empty path is turned down quietly, whereas a missing share sheet further down leaves a
    // warning.
    EXPECT_TRUE(Logged.empty());
    // An empty subject and text do not stop the sharing; only the path is required.
    EXPECT_TRUE(PostcardShare::SharePng("/data/postcards/pc1.png", "", ""));
    ASSERT_EQ(phone.Shared.size(), 1u);
    EXPECT_EQ(phone.Shared[0].first, "");
    EXPECT_EQ(phone.Shared[0].second, "/data/postcards/pc1.png");
    // Taking the phone away both ends the use of the local object and sets up the case of a
    // platform without a share sheet.
    Platform::SetPhone(nullptr);
    EXPECT_FALSE(PostcardShare::SharePng("/data/postcards/pc1.png", "s", "t"));
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "postcard share failed: this platform has no share sheet"));
}

}  // namespace
}  // namespace tarvik

// Pictures of every tab of the archive screen in English and Korean at three screen sizes
// (build/test-pictures/archive/), drawn over a filled account; nothing may leave the screen.
#include "archive_screen_fixture.h"

#include <algorithm>
#include <fstream>
#include <span>

#include "client/ui/kit/web_page_bridge.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"

namespace tarvik {
namespace {

// Fills an account with test data, draws the archive screen in many states and sizes, saves each
// picture as a PNG and checks that text and boxes stay where they can be seen. SetUp prepares the
// server's texts before sign-in, and the tests then sign in, load, change the screen's state and
// redraw before taking a picture. Write() checks for anything off the screen. The short-phone test
// instead reads the quads of the last frame through HiddenText and GlyphsIn, so those must run
// after the picture they judge.
struct Size {
    int W;
    int H;
};
constexpr Size Sizes[] = {{1280, 720}, {1920, 1080}, {844, 390}};

// The parts refer to each other and to SetUp: the showcase names postcard pc2, and the total of 11
// matches the cards built there. The short-phone test cuts the recent list out by searching for
// its key as spelled here and for the first "]," after it, so keep that spacing and put no nested
// array inside the list.
constexpr const char* FullSnapshot = R"({
  "career": {"xp": 18250, "levelXp": 310, "nextXp": 640, "level": 37, "prestige": 1, "shards": 95, "theme": "theme_dusk"},
  "rank": {"code": "lieutenant_colonel", "peakCode": "colonel", "peakAt": "2025-11-02T10:00:00Z"},
  "codex": {"shell": {"done": 27, "total": 42}, "disaster": {"done": 8, "total": 11}, "persona": {"done": 6, "total": 8}},
  "postcards": {"total": 11, "sets": 4},
  "showcase": {"medal": "sniper", "title": "storm_watcher", "postcardId": "pc2", "public": true, "views": 1284},
  "season": {"id": "2025Q4"},
  "medals": [{"code": "gravity", "tier": 2, "progress": 88, "next": 250}, {"code": "environment", "tier": 1, "progress": 41, "next": 50},
             {"code": "demolition", "tier": 3, "progress": 61000, "next": 0}, {"code": "sniper", "tier": 3, "progress": 15, "next": 0},
             {"code": "triple", "tier": 1, "progress": 2, "next": 3}, {"code": "overkill", "tier": 0, "progress": 0, "next": 1},
             {"code": "phoenix", "tier": 2, "progress": 12, "next": 50}, {"code": "clean", "tier": 1, "progress": 4, "next": 5},
             {"code": "self", "tier": 1, "progress": 9, "next": 25}, {"code": "collapse", "tier": 2, "progress": 7000, "next": 20000},
             {"code": "weather", "tier": 2, "progress": 9, "next": 11}, {"code": "fire", "tier": 1, "progress": 400, "next": 1000},
             {"code": "water", "tier": 0, "progress": 30, "next": 100}, {"code": "veteran", "tier": 2, "progress": 210, "next": 500},
             {"code": "rivals", "tier": 2, "progress": 31, "next": 50}, {"code": "guardian", "tier": 1, "progress": 300, "next": 1000},
             {"code": "archivist", "tier": 1, "progress": 27, "next": 30}, {"code": "postcard", "tier": 1, "progress": 11, "next": 30},
             {"code": "persona", "tier": 2, "progress": 6, "next": 8}],
  "recent": [{"kind": "shell", "code": "standard", "stamp": 3}, {"kind": "disaster", "code": "quake", "stamp": 2},
             {"kind": "persona", "code": "doc", "stamp": 1}, {"kind": "shell", "code": "drill", "stamp": 2},
             {"kind": "shell", "code": "dirt", "stamp": 1}, {"kind": "shell", "code": "split", "stamp": 1}],
  "ribbons": ["first_steps", "first_win", "hundred", "arsenal", "comeback", "storm_eye"],
  "trophies": [{"code": "long_shot", "count": 27}, {"code": "cells", "count": 6}, {"code": "survivor", "count": 2}],
  "cosmetics": ["title:storm_watcher", "frame:frame_bronze", "theme:theme_dawn", "theme:theme_dusk"]
})";

// Builds the codex answer for one kind from rows of code, page, role and stamps. The count is
// three times the stamps, so 7 gives 21 and a row with 0 stamps has a count of 0. Values go into
// the JSON unescaped, so they must hold no quotes or backslashes. No rows give a valid empty list.
std::string Entries(const char* kind, const std::vector<std::tuple<const char*, const char*, const char*, int>>& rows) {
    std::string s = R"({"entries":[)";
    bool first = true;
    for (const auto& [code, page, role, stamps] : rows) {
        s += std::string(first ? "" : ",") + R"({"kind":")" + kind + R"(","code":")" + code + R"(","page":")" + page +
             R"(","role":")" + role + R"(","stamps":)" + std::to_string(stamps) + R"(,"count":)" +
             std::to_string(stamps * 3) + "}";
        first = false;
    }
    return s + "]}";
}

class ArchiveScreenPictures : public test::ArchiveScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ArchiveScreenTest::SetUp();
        SetLanguage(GetParam());
        Snapshot = FullSnapshot;
        // The qualified name is needed because the fixture's member map Entries hides the function
        // of the same name.
        Entries["shell"] = tarvik::Entries("shell", {{"standard", "basic", "attack", 7},
                                                     {"drill", "basic", "penetration", 3},
                                                     {"dirt", "basic", "terrain", 1},
                                                     {"split", "basic", "attack", 0},
                                                     {"roller", "basic", "attack", 5},
                                                     {"shockwave", "basic", "mobility", 0},
                                                     {"nova_small", "basic", "attack", 2}});
        Entries["disaster"] = tarvik::Entries("disaster", {{"rain", "sky", "disaster", 15},
                                                           {"fog", "sky", "disaster", 1},
                                                           {"tornado", "sky", "disaster", 0},
                                                           {"lightning", "sky", "disaster", 8}});
        Entries["persona"] = tarvik::Entries("persona", {{"granny", "set_a", "persona", 7},
                                                         {"doc", "set_a", "persona", 3},
                                                         {"captain", "set_a", "persona", 1},
                                                         {"peanut", "set_a", "persona", 0}});
        // One challenge ready to claim, two in progress that leave out the done and claimed
        // fields, and one already claimed, so each state of a row is drawn.
        Challenges = R"({"challenges":[
          {"code":"week_postcards","target":3,"progress":3,"done":true,"claimed":false},
          {"code":"week_matches","target":5,"progress":2},
          {"code":"week_kills","target":12,"progress":4},
          {"code":"week_stamps","target":3,"progress":3,"done":true,"claimed":true}]})";
        std::string cards = R"({"postcards":[)";
        const char* rarities[] = {"common", "notable", "rare", "epic"};
        const char* stamps[] = {"victory", "triple", "comeback", "no_damage", "finish", "gravity", "storm_ko"};
        const char* weathers[] = {"calm", "off", "chaos", "random"};
        // The lists have different lengths, so the cards mix: rarity and weather share i % 4,
        // stamps repeat after seven and every third card has a disaster. The day is 1 + i % 9
        // because the text before it already ends in 0: a two-digit day would break the date.
        // Points fall from 120 to 50.
        for (int i = 0; i < 11; ++i) {
            cards += std::string(i > 0 ? "," : "") + R"({"id":"pc)" + std::to_string(i) +
                     R"(","mapSlug":"three-islands","weatherCode":")" + weathers[i % 4] + R"(","disasterCode":)" +
                     (i % 3 == 0 ? R"("quake")" : "null") + R"(,"mode":")" + (i % 2 == 0 ? "teams" : "ffa") +
                     R"(","rarity":")" + rarities[i % 4] + R"(","stampCode":")" + stamps[i % 7] +
                     R"(","createdAt":"2025-10-0)" + std::to_string(1 + i % 9) +
                     R"(T08:00:00Z","playerCount":6,"placement":)" + std::to_string(1 + i % 3) + R"(,"points":)" +
                     std::to_string(120 - i * 7) + R"(,"headlineArgs":{"placement":1,"kills":3}})";
        }
        Postcards = cards + "]}";
    }

    /// The state drawn at every size.
    void WriteAll(const std::string& name) {
        // Width and Height keep the last size after the loop, so a caller that needs another size
        // must set it again.
        for (const Size size : Sizes) {
            Width = size.W;
            Height = size.H;
            Gui();
            Write(name);
        }
    }

    // Draws the current state at the current size and saves it under a name such as
    // tab0_en_1280x720.png, relative to the working directory. Size and language are in the name
    // so that the pictures do not overwrite each other.
    void Write(const std::string& name) {
        std::unique_ptr<Texture> pixels = Picture();
        const std::string file =
            name + "_" + GetParam() + "_" + std::to_string(Width) + "x" + std::to_string(Height) + ".png";
        std::filesystem::create_directories("build/test-pictures/archive");
        const std::vector<std::uint8_t> png = pixels->EncodeToPng();
        std::ofstream("build/test-pictures/archive/" + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        Rect first;
        // Checked after the file is written, so the picture of a failing state is there to look
        // at. The expectation does not stop the test, and the remaining pictures are still drawn.
        EXPECT_EQ(UiSkin::CountOffscreen(1, first), 0) << file << " " << first.X << "," << first.Y;
    }
};

TEST_P(ArchiveScreenPictures, EveryTabAtEverySize) {
    ArchiveStore::RecordPersonaQuote("doc");
    // The device's own counts (two long_shot, one survivor, three cells) differ from the server's
    // 27, 2 and 6, so the pictures show which source a page was drawn from.
    const std::string awards[] = {"long_shot", "long_shot", "survivor", "cells", "cells", "cells"};
    ArchiveStore::RecordTrophies(awards);
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(ShowAndLoad());
    for (const Size size : Sizes) {
        Width = size.W;
        Height = size.H;
        Gui();
        for (int tab = 0; tab < 5; ++tab) {
            Screen->SetTab(tab);
            // The previous size ended on the disaster kind and its sky page, so kind and page are
            // set again for each tab. Only the codex, tab 2, gets a selected entry.
            Screen->SetCodexKind("shell");
            Screen->SetPage("basic");
            Screen->SetSelected(tab == 2 ? std::optional<std::string>("drill") : std::nullopt);
            Gui();
            Write("tab" + std::to_string(tab));
        }
        Screen->SetTab(2);
        Screen->SetCodexKind("persona");
        Screen->SetPage("set_a");
        Screen->SetSelected("granny");
        Gui();
        Write("codex_persona");
        Screen->SetCodexKind("disaster");
        Screen->SetPage("sky");
        // tornado has 0 stamps in SetUp, so this is the detail of an entry not yet found.
        Screen->SetSelected("tornado");
        Gui();
        Write("codex_disaster_hint");
        Screen->SetPracticeView(true);
        Screen->SetTab(0);
        Gui();
        Write("career_device");
        // Without this the tabs of the next size would be drawn in the device view.
        Screen->SetPracticeView(false);
    }
}

// Walks one screen through three states in a fixed order: shown before sign-in, answered with a
// 500, then loaded with almost nothing. The order matters, since the loading pictures need a
// session that has not yet received a snapshot.
TEST_P(ArchiveScreenPictures, LoadingFailedAndEmptyStates) {
    Screen->Show();
    WriteAll("loading");
    Set(Snapshot, "500");
    ASSERT_TRUE(SignIn());
    Screen->Show();
    // Waits for the failure flag and for loading to end, so that the pictures do not catch the
    // request still in flight.
    ASSERT_TRUE(Until([&] { return Session->ArchiveFailed && !Session->ArchiveLoading; }));
    WriteAll("failed");
    // Only the rank is given. Career, codex, medals and the other parts are absent, so every tab
    // has to draw without them.
    Set(Snapshot, R"({"rank":{"code":"trainee"}})");
    Set(Postcards, R"({"postcards":[]})");
    Set(Challenges, R"({"challenges":[]})");
    Entries.clear();
    ASSERT_TRUE(ShowAndLoad());
    for (int tab = 0; tab < 5; ++tab) {
        Screen->SetTab(tab);
        WriteAll("empty_tab" + std::to_string(tab));
    }
}

/// A glyph's quad in screen pixels, with its place in the drawing order.
struct GlyphBox {
    size_t Order;
    Rect Box;
};

// Returns the upright box around a quad's corners, whatever order they come in. A rotated quad
// gets a box larger than itself. The span must not be empty, since the first vertex seeds the
// limits.
Rect QuadBox(std::span<const GuiVertex> quad) {
    float x0 = quad[0].X;
    float y0 = quad[0].Y;
    float x1 = x0;
    float y1 = y0;
    for (const GuiVertex& v : quad) {
        x0 = std::min(x0, v.X);
        y0 = std::min(y0, v.Y);
        x1 = std::max(x1, v.X);
        y1 = std::max(y1, v.Y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Returns the shared area of two boxes, 0 when they are apart or only touch. Boxes of 10 by 10 at
// (0, 0) and (6, 8) share 4 * 2 = 8. Both sides are tested before multiplying: for boxes apart on
// both axes, w and h are both negative and their product would look like a real overlap.
float Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
    const float h = std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

/// What the last frame drew of text where it cannot be read: a glyph outside `panel`, or a glyph that an opaque box
/// drawn after it (a button's face) covers by more than half. Empty when every glyph can be read.
std::string HiddenText(const Rect& panel) {
    const std::span<const GuiVertex> vertices = GuiRunner::DrawList().Vertices();
    std::vector<GlyphBox> glyphs;
    std::string faults;
    for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
        const std::span<const GuiVertex> quad = vertices.subspan(q, 4);
        const Rect box = QuadBox(quad);
        const auto kind = static_cast<GuiQuadKind>(static_cast<int>(quad[0].Kind));
        if (kind == GuiQuadKind::Glyph) {
            // The one percent of slack keeps float rounding at the panel's edge from counting as a
            // fault.
            if (Overlap(box, panel) < box.Width * box.Height * 0.99f) {
                faults += "a glyph at " + std::to_string(box.X) + "," + std::to_string(box.Y) + " is off the panel\n";
            }
            glyphs.push_back({q / 4, box});
            continue;
        }
        // The top byte of the colour is its alpha, so a box counts as opaque from 200 of 255.
        // Boxes of at least half the panel's area are passed over as backgrounds, since they would
        // otherwise be tested against all the text drawn before them.
        const bool opaque = (quad[0].Rgba >> 24) >= 200;
        if (!opaque || box.Width * box.Height >= panel.Width * panel.Height * 0.5f) {
            continue;
        }
        for (const GlyphBox& g : glyphs) {
            if (Overlap(g.Box, box) > g.Box.Width * g.Box.Height * 0.5f) {
                faults += "a glyph at " + std::to_string(g.Box.X) + "," + std::to_string(g.Box.Y) +
                          " is under a box drawn later at " + std::to_string(box.X) + "," + std::to_string(box.Y) +
                          "\n";
                // One report for each covering box is enough; without the break a covered word
                // would add a line for every letter.
                break;
            }
        }
    }
    return faults;
}

/// How many glyphs the last frame drew wholly inside `area`.
int GlyphsIn(const Rect& area) {
    const std::span<const GuiVertex> vertices = GuiRunner::DrawList().Vertices();
    int count = 0;
    for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
        const std::span<const GuiVertex> quad = vertices.subspan(q, 4);
        const Rect box = QuadBox(quad);
        if (static_cast<GuiQuadKind>(static_cast<int>(quad[0].Kind)) == GuiQuadKind::Glyph &&
            Overlap(box, area) >= box.Width * box.Height * 0.99f) {
            ++count;
        }
    }
    return count;
}

// A phone held sideways at 740 x 360, drawn at one pixel to the point and as a phone's browser draws it at two: the
// postcard's caption keeps clear of its save button, and the career page with this device's notebook and no stamps
// yet keeps its last lines inside the panel. The lines that do not fit are left out, and only those: the caption's
// headline stays where it ends above the button.
TEST_P(ArchiveScreenPictures, ShortPhoneScreensLeaveOutTheLinesThatDoNotFit) {
    ArchiveStore::RecordPersonaQuote("doc");
    std::string noStamps = FullSnapshot;
    const size_t from = noStamps.find(R"("recent": [)");
    const size_t to = noStamps.find("],", from);
    // Replaces from the key through the closing bracket but leaves the comma after it, so the JSON
    // stays valid with an empty list.
    noStamps.replace(from, to + 1 - from, R"("recent": [])");
    Snapshot = noStamps;
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(ShowAndLoad());
    struct Phone {
        const char* Name;
        int W;
        int H;
        float Ratio;
    };
    // 1480 by 720 at a ratio of 2 is 740 by 360 points, the same phone with twice the pixels. The
    // plain phone must come first: a ratio of 0 means the platform is left as it is, and the web
    // settings of the second stay on until the end of the test.
    for (const Phone phone : {Phone{"740x360", 740, 360, 0.0f}, Phone{"740x360@2", 1480, 720, 2.0f}}) {
        if (phone.Ratio > 0) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(phone.Ratio);
        }
        Width = phone.W;
        Height = phone.H;
        struct Page {
            const char* Name;
            int Tab;
            bool Device;
            bool Save;
        };
        for (const Page page : {Page{"postcards", 3, false, false}, Page{"postcards_saved", 3, false, true},
                                Page{"career_device", 0, true, false}}) {
            Screen->SetTab(page.Tab);
            Screen->SetPracticeView(page.Device);
            Gui();
            Gui();
            if (page.Save) {
                // The save button sits at the body's bottom on these screens.
                ClickAt(PanelX() + 32 + 85, BodyY() + BodyH() - 20);
                // Proves that the click hit the save button. A miss would leave the page
                // unchanged, and the check of the note's text further down would have nothing to
                // measure.
                ASSERT_TRUE(Screen->PostcardNote().has_value()) << phone.Name;
            }
            std::unique_ptr<Texture> pixels = Picture();
            const std::string file = std::string("short_") + page.Name + "_" + GetParam() + "_" + phone.Name + ".png";
            std::filesystem::create_directories("build/test-pictures/archive");
            const std::vector<std::uint8_t> png = pixels->EncodeToPng();
            std::ofstream("build/test-pictures/archive/" + file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            const float ph = std::min(620.0f, UiSkin::Height() - 16);
            EXPECT_EQ(HiddenText(UiSkin::V(PanelX(), PanelY(), PanelW(), ph)), "") << file;
            if (page.Tab == 3) {
                // Under the picture and above the save button, which ends at the body's bottom here.
                const float dw = std::clamp((BodyH() - 40 - 200) * 1.6f, 200.0f, 372.0f);
                const float top = BodyY() + 40 + dw / 1.6f + 10;
                EXPECT_GT(GlyphsIn(UiSkin::V(PanelX() + 16, top, dw, BodyY() + BodyH() - 36 - top)), 0) << file;
                // The save note beside the button names the file ("pc0.png"), not an ellipsis alone: it runs on
                // up to the first thumbnail's highlight.
                if (page.Save) {
                    // Finds where the first thumbnail's highlight begins: the grid has three
                    // columns, and each thumbnail is centred in its column with a highlight 4
                    // units wider on each side. In a panel of 860 by 620, cw is about 156.9 and tw
                    // about 144.9, so the note has from 194 to about 375 units from the panel's
                    // left edge.
                    const float gx = PanelX() + 16 + dw + 18;
                    const float cw = (PanelX() + PanelW() - 16 - gx) / 3;
                    const float rh = std::min(116.0f, (BodyH() - 40 - 44) / 3);
                    const float tw = std::min(cw - 12, (rh - 24) * 1.6f);
                    const float noteX = PanelX() + 16 + 178;
                    const float noteRight = gx + (cw - tw) / 2 - 4;
                    // Seven is the length of "pc0.png", so a note cut down to an ellipsis fails in
                    // either language.
                    EXPECT_GE(GlyphsIn(UiSkin::V(noteX, BodyY() + BodyH() - 36, noteRight - noteX, 36)), 7) << file;
                }
            }
        }
    }
    Screen->SetPracticeView(false);
    // The platform kind and the pixel ratio are static and would otherwise carry over into the
    // tests that run after this one in the same process.
    Platform::Reset();
    WebPageBridge::ResetForTests();
}

// Each test above runs once per language. The value is both the language set in SetUp and a part
// of the picture names.
INSTANTIATE_TEST_SUITE_P(Languages, ArchiveScreenPictures, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik

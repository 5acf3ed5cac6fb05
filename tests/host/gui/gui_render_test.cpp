/*
 * Renders GUI frames offscreen and checks the pixels: nine-slice borders, rich text, wrapping,
 * fallback glyphs, shapes, textures and clipping. Tests register callbacks, call Render and probe
 * single pixels or search regions for ink, meaning pixels clearly brighter than a dark background.
 * Several also write a PNG to look at. The last test goes through the input feed and the frame
 * step instead of Render and reads the screen itself.
 */
#include <gtest/gtest.h>

#include "host/app/frame.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/input/input_feed.h"
#include "host/text/font.h"

namespace tarvik {
namespace {

using GuiRenderTest = GuiRenderFixture;

// One bright channel is enough, so coloured text counts as well. The faintest edge pixels of a
// glyph do not.
bool Ink(Color32 c) {
    return c.R > 60 || c.G > 60 || c.B > 60;
}

// Rows of a region that hold ink, grouped into bands separated by empty rows.
int InkBands(const Texture& pixels, int x0, int x1, int y0, int y1) {
    int bands = 0;
    bool inBand = false;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        // One ink pixel settles the row, so the scan stops there.
        for (int x = x0; x < x1 && !ink; ++x) {
            ink = Ink(GuiRenderFixture::At(pixels, x, y));
        }
        // A band is counted at its first row. As inBand starts out false, ink that touches y0
        // counts too.
        if (ink && !inBand) {
            ++bands;
        }
        inBand = ink;
    }
    return bands;
}

int RightmostInk(const Texture& pixels) {
    // Stays -1 for an image without ink, so a blank picture fails the tests that expect a value
    // above 0.
    int right = -1;
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (Ink(GuiRenderFixture::At(pixels, x, y))) {
                right = std::max(right, x);
            }
        }
    }
    return right;
}

GuiStyle TextStyle(int size) {
    GuiStyle style;
    style.Font = Font::FromResource("Fonts/TarvikKorean");
    style.FontSize = size;
    // White, because Ink looks for bright pixels on Render's black default background.
    style.Normal.TextColor = Color::White();
    return style;
}

TEST_F(GuiRenderTest, NineSliceKeepsTheBorderUnscaled) {
    // A 6 x 6 tile: a red ring 2 pixels wide around a green centre.
    auto tile = std::make_shared<Texture>(6, 6);
    // Without smoothing, the probes can compare exact colours right beside the edges of the ring.
    tile->SetFilter(TextureFilter::Point);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool ring = x < 2 || y < 2 || x > 3 || y > 3;
            tile->SetPixel(x, y, ring ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255});
        }
    }
    tile->Apply();
    GuiStyle style;
    style.Normal.Background = tile;
    // Matches the ring's width. The box covers x 10 to 49 and y 10 to 29, so the green centre must
    // run from x 12 to 47 and from y 12 to 27, however far it is stretched.
    style.Border = RectOffset::All(2);
    Add(0, [&] { Gui::Box({10, 10, 40, 20}, "", style); });
    auto pixels = Render(64, 40);
    struct Probe {
        int X, Y;
        Color32 Expected;
    };
    const Color32 red{255, 0, 0, 255};
    const Color32 green{0, 255, 0, 255};
    const Color32 black{0, 0, 0, 255};
    for (Probe p : {Probe{10, 10, red}, Probe{11, 20, red}, Probe{30, 11, red}, Probe{48, 28, red},
                    Probe{12, 12, green}, Probe{30, 20, green}, Probe{47, 27, green}, Probe{9, 20, black},
                    Probe{50, 20, black}, Probe{30, 30, black}}) {
        EXPECT_EQ(At(*pixels, p.X, p.Y), p.Expected) << p.X << "," << p.Y;
    }
}

TEST_F(GuiRenderTest, RichTextColoursAndSizes) {
    GuiStyle style = TextStyle(20);
    Add(0, [&] {
        Gui::Label({0, 0, 300, 60}, "<color=#ff0000>IIII</color><color=#0000ff><b>IIII</b></color>", style);
        Gui::Label({0, 60, 300, 60}, "<size=10>H</size><size=40>H</size>", style);
    });
    auto pixels = Render(300, 120);
    WritePng(*pixels, "gui_rich_text.png");
    int red = 0;
    int blue = 0;
    int redRight = 0;
    int blueLeft = 1000;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 300; ++x) {
            Color32 c = At(*pixels, x, y);
            // The low limits on the other two channels keep a pixel from counting as both red and
            // blue.
            if (c.R > 100 && c.B < 20 && c.G < 20) {
                ++red;
                redRight = std::max(redRight, x);
            }
            if (c.B > 100 && c.R < 20 && c.G < 20) {
                ++blue;
                blueLeft = std::min(blueLeft, x);
            }
        }
    }
    // These counts also guard the order check below, which would pass on an empty picture because
    // blueLeft starts at 1000.
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, red) << "the bold run carries more ink";
    EXPECT_LT(redRight, blueLeft);
    // The large H is about four times as tall as the small one.
    int smallTop = 1000;
    int bigTop = 1000;
    for (int y = 60; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Column 8 divides the small letter on the left from the large one.
            if (Ink(At(*pixels, x, y))) {
                (x < 8 ? smallTop : bigTop) = std::min(x < 8 ? smallTop : bigTop, y);
            }
        }
    }
    // y grows downwards, so the taller letter has the smaller top, here by more than 15 pixels.
    EXPECT_LT(bigTop + 15, smallTop);
}

TEST_F(GuiRenderTest, WrappedLatinAndHangulStayInsideTheirWidth) {
    GuiStyle style = TextStyle(18);
    style.WordWrap = true;
    style.Padding = RectOffset::All(0);
    Add(0, [&] {
        Gui::Label({0, 0, 120, 200}, "The quick brown fox jumps over the lazy dog", style);
        Gui::Label({140, 0, 120, 200}, "다람쥐 헌 쳇바퀴에 타고파 가나다라마바사", style);
    });
    auto pixels = Render(280, 200);
    WritePng(*pixels, "gui_wrapped.png");
    // Unwrapped text would form a single line; three bands show that it broke at least twice.
    EXPECT_GE(InkBands(*pixels, 0, 120, 0, 200), 3);
    EXPECT_GE(InkBands(*pixels, 140, 260, 0, 200), 3);
    for (int y = 0; y < 200; ++y) {
        // Columns just right of the two labels, which end at x = 120 and 140 + 120 = 260. Those
        // two columns themselves are not checked. The assertion stops at the first stray pixel
        // instead of reporting hundreds.
        for (int x : {121, 122, 123, 124, 261, 262, 263}) {
            ASSERT_FALSE(Ink(At(*pixels, x, y))) << x << "," << y;
        }
    }
}

TEST_F(GuiRenderTest, MissingGlyphFallsBackToAnInstalledFont) {
    GuiStyle style = TextStyle(30);
    Add(0, [&] { Gui::Label({0, 0, 60, 50}, "\u2715", style); });
    auto pixels = Render(60, 50);
    // The cross has ink at its centre and none at its middle edges; a missing-glyph box is the other way round.
    int left = 1000;
    int top = 1000;
    int bottom = -1;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (Ink(At(*pixels, x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const int right = RightmostInk(*pixels);
    // The probes below need a mark of some size; on a tiny blob the centre and the edges would
    // fall together.
    ASSERT_GT(right - left, 10);
    ASSERT_GT(bottom - top, 10);
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    EXPECT_TRUE(Ink(At(*pixels, cx, cy)));
    EXPECT_FALSE(Ink(At(*pixels, left, cy)));
    EXPECT_FALSE(Ink(At(*pixels, right, cy)));
    EXPECT_FALSE(Ink(At(*pixels, cx, top)));
}

TEST_F(GuiRenderTest, GlyphsFirstDrawnInALaterFrameReachTheScreen) {
    GuiStyle style = TextStyle(30);
    std::string text = "A";
    Add(0, [&] { Gui::Label({0, 0, 60, 50}, text, style); });
    ASSERT_GT(RightmostInk(*Render(60, 50)), 0);
    // New glyphs go into the page that the first frame already uploaded and bound.
    text = "W";
    EXPECT_GT(RightmostInk(*Render(60, 50)), 10);
}

TEST_F(GuiRenderTest, RoundedRectanglesTintAndTheDisabledHalfAlpha) {
    Add(0, [&] {
        Gui::DrawRoundedRect({0, 0, 40, 40}, Color::White(), 10);
        // The last argument is the outline's width. With 3 the ring covers x 50 to 52 at
        // mid-height, so x = 51 is white and the centre at x = 70 stays black.
        Gui::DrawRoundedRect({50, 0, 40, 40}, Color::White(), 10, 3);
        Gui::SetTint({1, 0, 0, 1});
        Gui::DrawRoundedRect({100, 0, 20, 20}, Color::White(), 0);
        // Put back to white so that the disabled square shows the effect of SetEnabled alone.
        Gui::SetTint(Color::White());
        Gui::SetEnabled(false);
        Gui::DrawRoundedRect({100, 20, 20, 20}, Color::White(), 0);
    });
    auto pixels = Render(130, 40);
    EXPECT_EQ(At(*pixels, 0, 0), (Color32{0, 0, 0, 255})) << "corner cut off";
    EXPECT_EQ(At(*pixels, 20, 20), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(*pixels, 20, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(*pixels, 70, 20), (Color32{0, 0, 0, 255})) << "an outline is hollow";
    EXPECT_EQ(At(*pixels, 51, 20), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(*pixels, 110, 10), (Color32{255, 0, 0, 255}));
    const Color32 grey = At(*pixels, 110, 30);
    // White at half alpha over black gives about 127.5 per channel; the tolerance covers rounding.
    EXPECT_NEAR(grey.R, 128, 2);
}

TEST_F(GuiRenderTest, TexturesStretchFitAndRepeat) {
    // Two pixels: red on the left, blue on the right.
    auto pair = std::make_shared<Texture>(2, 1);
    pair->SetFilter(TextureFilter::Point);
    // The texture coordinates further down run to 2, and they show the pair twice only if it
    // repeats.
    pair->SetWrap(TextureWrap::Repeat);
    pair->SetPixel(0, 0, {255, 0, 0, 255});
    pair->SetPixel(1, 0, {0, 0, 255, 255});
    pair->Apply();
    RenderTexture green(4, 4);
    RenderTexture::SetActive(&green);
    Graphics::Clear(true, true, Color{0, 1, 0, 1});
    RenderTexture::SetActive(nullptr);
    Add(0, [&] {
        Gui::DrawTexture({0, 30, 40, 10}, green);
        Gui::DrawTexture({0, 0, 40, 10}, *pair);
        // The pair is twice as wide as high, so in a 40 x 10 area it becomes 20 x 10 and sits in
        // the middle, from x 10 to 29. Hence black at 5, red at 15 and blue at 25.
        Gui::DrawTexture({0, 10, 40, 10}, *pair, ScaleMode::ScaleToFit);
        // Two repeats over 40 pixels make each source pixel 10 wide, in the order red, blue, red,
        // blue.
        Gui::DrawTextureWithTexCoords({0, 20, 40, 10}, *pair, {0, 0, 2, 1});
    });
    auto pixels = Render(40, 40);
    EXPECT_EQ(At(*pixels, 20, 35), (Color32{0, 255, 0, 255})) << "a render texture";
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 255};
    const Color32 black{0, 0, 0, 255};
    EXPECT_EQ(At(*pixels, 5, 5), red);
    EXPECT_EQ(At(*pixels, 35, 5), blue);
    EXPECT_EQ(At(*pixels, 5, 15), black) << "fitted 2:1 into 4:1 leaves bars at the sides";
    EXPECT_EQ(At(*pixels, 15, 15), red);
    EXPECT_EQ(At(*pixels, 25, 15), blue);
    EXPECT_EQ(At(*pixels, 5, 25), red);
    EXPECT_EQ(At(*pixels, 15, 25), blue);
    EXPECT_EQ(At(*pixels, 25, 25), red);
    EXPECT_EQ(At(*pixels, 35, 25), blue);
}

TEST_F(GuiRenderTest, ATextureDestroyedAfterItWasQueuedStillDraws) {
    Add(0, [&] {
        auto made = std::make_unique<Texture>(1, 1);
        made->SetPixel(0, 0, {255, 255, 0, 255});
        made->Apply();
        Gui::DrawTexture({0, 0, 10, 10}, *made);
        // At this point the texture is merely queued; the renderer runs after the callback has
        // returned. The picture must therefore outlive the Texture object.
        made.reset();
    });
    auto pixels = Render(10, 10);
    EXPECT_EQ(At(*pixels, 5, 5), (Color32{255, 255, 0, 255}));
}

TEST_F(GuiRenderTest, ScrollViewClipsItsContent) {
    GuiStyle fill;
    fill.Normal.BackgroundColor = Color::White();
    Add(0, [&] {
        (void)Gui::BeginScrollView({10, 10, 50, 30}, 5, 100);
        // Scrolled by 5, the box would cover y 5 to 104 on the screen. The view spans y 10 to 39,
        // so the black pixels at y 9 and 40 come from clipping.
        Gui::Box({0, 0, 100, 100}, "", fill);
        Gui::EndScrollView();
    });
    auto pixels = Render(80, 60);
    EXPECT_EQ(At(*pixels, 9, 20), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(At(*pixels, 30, 10), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(*pixels, 30, 40), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(At(*pixels, 30, 9), (Color32{0, 0, 0, 255}));
}

TEST_F(GuiRenderTest, TextSampleSheet) {
    GuiStyle style = TextStyle(10);
    const int sizes[] = {10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 32, 40, 48, 60};
    Add(0, [&] {
        float y = 4;
        for (int size : sizes) {
            style.FontSize = size;
            style.Bold = false;
            const std::string text = std::to_string(size) + "px The quick brown fox 다람쥐 헌 쳇바퀴에 타고파";
            Gui::Label({4, y, 1400, static_cast<float>(size) * 2}, text, style);
            // Rounded up so that the next line starts on a whole pixel.
            y += std::ceil(style.CalcSize(text).y);
            style.Bold = true;
            Gui::Label({4, y, 1400, static_cast<float>(size) * 2}, "Bold 굵은 글씨 0123456789 \u2715", style);
            y += std::ceil(style.CalcSize("Bold").y) + 4;
        }
    });
    // The brightest background channel is 0.18 of 255, about 46, which stays below Ink's limit of
    // 60.
    auto pixels = Render(1100, 1120, Color{0.12f, 0.14f, 0.18f, 1});
    WritePng(*pixels, "gui_text_sheet.png");
    EXPECT_GT(RightmostInk(*pixels), 500);
    // The small sizes again, dark on light, at a size to look at pixel by pixel.
    style.Normal.TextColor = Color{0.1f, 0.1f, 0.1f, 1};
    // The callback still draws all sizes; the lower height cuts off the large ones.
    auto small = Render(400, 170, Color{0.95f, 0.95f, 0.92f, 1});
    WritePng(*small, "gui_text_small.png");
}

// The default skin's controls with the Korean font, at the sizes the game uses, to look at.
TEST_F(GuiRenderTest, ControlsInEnglishAndKorean) {
    // A copy, so that the changes below leave the default skin alone for other tests.
    auto skin = std::make_shared<GuiSkin>(GuiSkin::Default());
    skin->Font = Font::FromResource("Fonts/TarvikKorean");
    skin->Button.FontSize = 22;
    skin->Button.WordWrap = true;
    skin->Label.FontSize = 20;
    skin->Label.Alignment = TextAnchor::MiddleLeft;
    skin->TextField.FontSize = 20;
    std::string name = "Tarvik 타르빅";
    std::string secret = "비밀";
    float volume = 0.35f;
    Gui::FocusField("name");
    Composition = "한";
    // Lies on the second button, which spans x 170 to 310 and y 30 to 68, so the picture shows its
    // hover look.
    Pointer = {200, 40};
    Add(0, [&] {
        Gui::SetSkin(skin);
        Gui::Box({0, 0, 560, 300}, "Settings 설정");
        (void)Gui::Button({20, 30, 140, 38}, "Play 시작");
        (void)Gui::Button({170, 30, 140, 38}, "Hover 마우스");
        (void)Gui::Button({320, 30, 220, 38}, "Quick chat 빠른 대화");
        Gui::Label({20, 80, 200, 30}, "Name 이름");
        (void)Gui::TextField({180, 80, 360, 34}, name, "name");
        Gui::Label({20, 122, 200, 30}, "Password 암호");
        (void)Gui::PasswordField({180, 122, 360, 34}, secret, "secret");
        Gui::Label({20, 164, 200, 30}, "Volume 음량");
        volume = Gui::HorizontalSlider({180, 170, 360, 20}, volume, 0, 1);
        const float scroll = Gui::BeginScrollView({20, 204, 520, 80}, 0, 200);
        for (int i = 0; i < 6; ++i) {
            Gui::Label({0, static_cast<float>(i) * 30, 420, 30}, "Line 줄 " + std::to_string(i + 1));
        }
        Gui::EndScrollView();
        (void)scroll;
    });
    auto pixels = Render(560, 300, Color{0.3f, 0.35f, 0.4f, 1});
    WritePng(*pixels, "gui_controls.png");
    // Text in the focused field, with the composition after it, lies wholly inside the field.
    int inkTop = 1000;
    int inkBottom = -1;
    // The rows reach beyond the field, which covers y 80 to 113, so that text spilling over its
    // top or bottom would be found.
    for (int y = 72; y < 122; ++y) {
        for (int x = 185; x < 530; ++x) {
            const Color32 c = At(*pixels, x, y);
            if (c.R > 180 && c.G > 180 && c.B > 180) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    // Ink may lie in rows 84 to 110, which leaves a few pixels free at both edges of the field.
    EXPECT_GT(inkTop, 83);
    EXPECT_LT(inkBottom, 111);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The GUI as the game runs it: fed by the window's input, drawn by the frame onto the window.
TEST_F(GuiRenderTest, TheFrameRunsTheGuiFromWindowInput) {
    int clicks = 0;
    GuiStyle white;
    white.Normal.BackgroundColor = Color::White();
    Add(0, [&] {
        Gui::Box({0, 0, 256, 256}, "", GuiSkin::Default().Box);
        // A click must be reported exactly once, even if the callback runs more than once in a
        // frame.
        clicks += Gui::Button({20, 20, 60, 30}, "") ? 1 : 0;
        // Depends on y counting from the top: the pointer's 30 passes, while the same point
        // measured from the bottom would be 226 and leave the white box out.
        if (Gui::PointerPosition().y < 128) {
            Gui::Box({100, 100, 20, 20}, "", white);
        }
    });
    InputFeed::Reset();
    InputFeed::SetWindowHeight(256);
    InputFeed::PointerMoved({30, 30});
    // Press and release are both fed before the step, so a single frame sees the complete click.
    InputFeed::Button(PointerButton::Left, true, {30, 30});
    InputFeed::Button(PointerButton::Left, false, {30, 30});
    // With no render texture active, drawing goes to the window, which CaptureScreen reads back.
    RenderTexture::SetActive(nullptr);
    Graphics::Clear(true, true, Color::Black());
    Frame::Step();
    EXPECT_EQ(clicks, 1);
    auto screen = Graphics::CaptureScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(At(*screen, 110, 110), (Color32{255, 255, 255, 255})) << "the pointer is in GUI coordinates on repaint";
    // The feed is shared state; this keeps the fed pointer and button from reaching later tests.
    InputFeed::Reset();
}

}  // namespace
}  // namespace tarvik

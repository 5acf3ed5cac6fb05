// Draws a sample screen with the kit's styles and real texts, in English and in Korean, and writes it to
// build/test-output/ui_kit_sample_<code>.png for a look. The checks catch text that leaves its box.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_selector.h"
#include "client/ui/language/language_ui.h"
#include "client/ui/loc/loc.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

// Runs once for each language code; the parameter names the data folder, feeds the language switch
// and ends the image names.
class SampleScreenTest : public GuiRenderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        // One folder for each language: the languages' tests may run side by side.
        _data = std::filesystem::temp_directory_path() / (std::string("tarvik-sample-screen-") + GetParam());
        std::filesystem::remove_all(_data);
        Folders::Override(_data, _data / "cache");
        // The folders are overridden first, so the reload reads the emptied folder and no saved
        // choice or seen mark from an earlier run remains.
        Preferences::Reload();
        // The toast switch makes the toast pending even after it has been seen, which the Visible
        // check below relies on. The arguments are in place before Loc is reset, so the language
        // is decided from them.
        CommandLine::SetArgs({"-tarvik-lang", GetParam(), "-tarvik-lang-toast"});
        // The offscreen target, not the test's small GL window, is the screen.
        Platform::SetSafe({0, 0, 1280, 720});
        // Density 0 leaves the scale to the height, so the 720-high target draws at scale 1
        // whatever display the machine has.
        Platform::SetDpi(0);
        Loc::ResetForTests();
        UiSkin::ResetForTests();
    }
    // Undoes SetUp. The folder override goes before the reload, so that the preferences in memory
    // no longer come from the sample folder, and the base fixture is torn down last.
    void TearDown() override {
        CommandLine::SetArgs({});
        Platform::Reset();
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        GuiRenderFixture::TearDown();
    }
    std::filesystem::path _data;
};

// Must run between UiSkin::Begin and End. The card and the menu's controls get their places from
// R, so CountOffscreen can see them; the plain drawing uses V, which is not published and so not
// counted.
void DrawSample(MenuNav& nav, LanguageToast& toast, LanguageSelector& selector) {
    const UiStyles& st = UiSkin::Styles();
    Gui::DrawTexture(UiSkin::V(0, 0, UiSkin::Width(), UiSkin::Height()), *UiSkin::Tex({0.12f, 0.2f, 0.3f, 1}));
    toast.Draw(selector, false);

    // A weapon card: name fitted into a narrow header, description wrapped under it.
    Gui::Box(UiSkin::R(40, 90, 400, 300), {}, *st.Panel);
    // Fit returns the text to draw and sets this to the style that goes with it, so the two belong
    // together. The variable serves again for the item description, hence the header label is
    // drawn before the second call.
    TextFit::StylePtr fitted;
    const std::string name = CatalogTexts::WeaponName("meteor_swarm");
    const Rect header = UiSkin::V(60, 104, 180, 36);
    const std::string shown = TextFit::Fit(st.LabelBold, name, header.Width, fitted);
    Gui::Label(header, shown, *fitted);
    Gui::Label(UiSkin::V(250, 104, 170, 36), Texts::Ammo(3) + "  " + CatalogTexts::TierName("heavy"), *st.Small);
    TextWrap::Label(UiSkin::V(60, 146, 360, 120), CatalogTexts::WeaponDescription("meteor_swarm"), *st.SmallWrap);
    // The width passes through V so that the fit is measured at the same scale as the label's rect
    // below.
    const std::string cut =
        TextFit::Fit(st.Label, CatalogTexts::ItemDescription("repair_drone"), UiSkin::V(0, 0, 360, 0).Width, fitted);
    Gui::Label(UiSkin::V(60, 270, 360, 30), cut, *fitted);
    UiSkin::Bar(UiSkin::V(60, 312, 360, 18), 0.62f, SeatColors::Seat(2));
    const Rect warning = UiSkin::V(60, 336, 360, 40);
    const std::string error = Texts::Error("INVALID_MOVE", "NO_FUEL");
    // The error text is drawn whole here; only its style is fitted to the width.
    UiSkin::OutlinedLabel(warning, error, *TextFit::Style(st.Label, error, warning.Width), {1, 0.85f, 0.4f, 1});

    // A menu with keyboard focus shown.
    nav.Begin();
    (void)nav.Button(UiSkin::R(480, 100, 300, 56), Loc::T("weapon.standard.name"), *st.Button);
    (void)nav.Button(UiSkin::R(480, 170, 300, 56), Loc::T("ui.common.close"), *st.Selected);
    (void)nav.Button(UiSkin::R(480, 240, 300, 64), LanguageUi::NativeName(Loc::Current()), *st.Big);
    (void)nav.Stepper(UiSkin::R(480, 318, 300, 48), Texts::WeatherModeName(WeatherMode::Chaos), *st.Center);
    nav.End();

    // Seats in team colours.
    for (int seat = 0; seat < 8; ++seat) {
        // Eight columns 100 apart: seat 0 starts at 40 and seat 7 at 740. Team names repeat after
        // four seats, so seat 5 shows team 1 and place 6.
        const float x = 40 + 100.0f * static_cast<float>(seat);
        Gui::DrawTexture(UiSkin::V(x, 420, 90, 44), *UiSkin::Surface(SeatColors::Seat(seat)));
        Gui::Label(UiSkin::V(x, 420, 90, 44), Texts::SeatName(seat, seat % 2 == 1), *st.CenterBold);
        Gui::Label(UiSkin::V(x, 466, 90, 24),
                   SeatColors::TeamName(seat % 4).data() + std::string(" · ") + Texts::Place(seat + 1),
                   *st.SmallCenter);
    }
    Gui::Label(UiSkin::V(40, 510, 800, 60), Loc::T("weapon.boltshell.name"), *st.Title);
    Gui::Label(UiSkin::V(40, 580, 800, 30), Texts::SkyName(Sky::Downpour) + " · " + Texts::ForecastName("quake"),
               *st.Tiny);
    // A nickname from outside, markup and all, reads exactly as typed.
    Gui::Label(UiSkin::V(40, 620, 400, 30), LiteralText::Of("<b>xX_Kim</b> <color=#ff0000>"), *st.Label);
}

TEST_P(SampleScreenTest, DrawsReadably) {
    MenuNav nav;
    LanguageToast toast;
    LanguageSelector selector;
    nav.Move(1);
    // The callback holds nav, toast and selector by reference: their state carries over from frame
    // to frame, and opening the picker later needs no second callback. The selector is drawn after
    // the sample and so lies on top of it, inside the same Begin and End.
    Subscription callback = Gui::AddCallback(0, [&] {
        UiSkin::Begin();
        DrawSample(nav, toast, selector);
        selector.Draw();
        UiSkin::End();
    });
    Time::BeginFrame();
    (void)Render(1280, 720);
    Time::BeginFrame();
    // The first render is thrown away and the second kept, so what one frame leaves behind is in
    // place when the picture is taken.
    std::unique_ptr<Texture> pixels = Render(1280, 720);
    WritePng(*pixels, std::string("ui_kit_sample_") + GetParam() + ".png");
    Rect first;
    // A tolerance of 0 counts a published rect that sticks out at all.
    EXPECT_EQ(UiSkin::CountOffscreen(0, first), 0);
    EXPECT_TRUE(toast.Visible());

    // The language picker over the same screen.
    selector.Open();
    Time::BeginFrame();
    (void)Render(1280, 720);
    Time::BeginFrame();
    WritePng(*Render(1280, 720), std::string("ui_kit_selector_") + GetParam() + ".png");
    EXPECT_EQ(UiSkin::CountOffscreen(0, first), 0);
}

// The codes reach the language switch as they are, so a new entry must be one the switch accepts;
// otherwise the language comes from a later source and the image carries the wrong code.
INSTANTIATE_TEST_SUITE_P(Languages, SampleScreenTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik

// The notice that the desktop refused full screen, drawn where the game draws it: over the display options at each
// interface size, and over a battle at a desktop's and a phone's size, in English and Korean. Pictures go to
// build/test-pictures/display/ for a person to look at; the checks see what the notice leaves of the panel's title
// and controls, and of the tanks, their tags and the HUD's panels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_policy.h"
#include "client/app/display/display_settings.h"
#include "client/app/game_app.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/hud_picture_fixture.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/title_layout.h"
#include "client/app/screens/title_screen.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/language/language_selector.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/input/input_feed.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/system/platform.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

std::string Describe(const Rect& r) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.X, r.Y, r.Width, r.Height);
}

/// The first pixel inside `area` (GUI pixels) where the two pictures differ, as text; empty when none does.
std::string FirstChange(const Texture& before, const Texture& after, const Rect& area) {
    const int x0 = std::max(0, static_cast<int>(area.XMin()));
    const int y0 = std::max(0, static_cast<int>(area.YMin()));
    const int x1 = std::min(before.Width(), static_cast<int>(area.XMax()));
    const int y1 = std::min(before.Height(), static_cast<int>(area.YMax()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color32 a = GuiRenderFixture::At(before, x, y);
            const Color32 b = GuiRenderFixture::At(after, x, y);
            if (a.R != b.R || a.G != b.G || a.B != b.B) {
                return fmt::format("pixel {},{}", x, y);
            }
        }
    }
    return "";
}

/// Where the card that a notice draws lies among the rectangles of the last repaint (GUI pixels): its box, published
/// just before the line of text inside it, which is as high and inset by as much on either side; the last such pair.
/// None when no notice was drawn.
std::optional<size_t> NoticeCardIndex() {
    const std::span<const Rect> rects = UiSkin::PublishedRects();
    for (size_t i = rects.size(); i-- > 1;) {
        const Rect& box = rects[i - 1];
        const Rect& line = rects[i];
        const float inset = line.X - box.X;
        if (line.Y == box.Y && line.Height == box.Height && inset > 0.0f &&
            std::abs(box.XMax() - line.XMax() - inset) < 0.01f) {
            return i - 1;
        }
    }
    return std::nullopt;
}

std::optional<Rect> NoticeCard() {
    const std::optional<size_t> index = NoticeCardIndex();
    return index.has_value() ? std::optional<Rect>(UiSkin::PublishedRects()[*index]) : std::nullopt;
}

/// The display options opened from the title of the game as it starts, on a 1280 x 720 desktop.
class DisplayNoticeOnOptions : public test::UiScreenPictureTest {
protected:
    static constexpr test::PictureSize Desktop{1280, 720};
    /// The panel's title row, from the panel's top edge down to the first row of controls, virtual units.
    static constexpr float TitleRowUnits = 56.0f;

    void SetUp() override {
        UiScreenPictureTest::SetUp();
        test::BeginUiLanguage("tarvik-display-notice-", GetParam());
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
        Boot::OnAfterSceneLoad();
        App = Scene::FindFirst<GameApp>();
        ASSERT_NE(App, nullptr);
        PictureArea = "display";
    }

    void TearDown() override {
        DisplayNotice::Reset();
        DisplaySettings::Reset();
        GameLaunchOptions::Reset();
        WebPageBridge::ResetForTests();
        Time::SetRealSinceStartup(std::nullopt);
        Scene::Clear();
        test::EndUiLanguage();
        UiScreenPictureTest::TearDown();
    }

    /// Two frames of the game as it stands (the second sees the first's rectangles); the second is saved as `name`
    /// and returned, with the rectangles it published.
    std::unique_ptr<Texture> Shot(const std::string& name, std::vector<Rect>& published,
                                  test::PictureSize size = Desktop) {
        (void)Frame([] {}, size);
        std::unique_ptr<Texture> pixels = Frame([] {}, size);
        const std::span<const Rect> rects = UiSkin::PublishedRects();
        published.assign(rects.begin(), rects.end());
        test::SaveUiPicture(PictureArea, name, GetParam(), size, *pixels);
        return pixels;
    }

    GameApp* App = nullptr;
};

// The notice takes its place on the panel, where the player reads it with the options: it leaves the panel's title
// and every control as they are without it, at each interface size that enlarges the panel up to the window's edges,
// on a desktop's window and on the small ones, where the info line has the least room above the buttons.
TEST_P(DisplayNoticeOnOptions, TheNoticeLeavesThePanelsTitleAndControlsAsTheyAre) {
    std::vector<std::pair<test::PictureSize, UiSize>> cases;
    for (const test::PictureSize window : {Desktop, test::PictureSize{1024, 600}, test::PictureSize{844, 390}}) {
        for (const UiSize size : {UiSize::Normal, UiSize::Large, UiSize::XLarge}) {
            cases.emplace_back(window, size);
        }
    }
    for (const auto& [window, size] : cases) {
        const std::string slug(DisplayPolicy::Slug(size));
        SCOPED_TRACE(fmt::format("{} {}x{}", slug, window.W, window.H));
        DisplaySettings::SetUiSize(size);
        App->OpenDisplaySettings();
        DisplayNotice::Reset();
        std::vector<Rect> plain;
        const std::unique_ptr<Texture> without = Shot("display_" + slug, plain, window);
        ASSERT_FALSE(plain.empty()) << "no panel";
        DisplayNotice::Show(AppText::T("app.display.fullscreen_refused"));
        std::vector<Rect> noticed;
        const std::unique_ptr<Texture> with = Shot("display_notice_" + slug, noticed, window);
        ASSERT_GT(noticed.size(), plain.size()) << "the notice did not show";

        const float scale = UiSkin::Scale();
        // The panel is the screen's first rectangle; the controls follow it.
        const Rect& panel = plain[0];
        const Rect title{panel.X, panel.Y, panel.Width, TitleRowUnits * scale};
        for (size_t i = plain.size(); i < noticed.size(); ++i) {
            EXPECT_FALSE(noticed[i].Overlaps(title))
                << "the notice at " << Describe(noticed[i]) << " lies on the title row " << Describe(title);
        }
        EXPECT_EQ(FirstChange(*without, *with, title), "") << "the notice changes the title row";
        for (size_t i = 1; i < plain.size(); ++i) {
            EXPECT_EQ(FirstChange(*without, *with, plain[i]), "")
                << "the notice changes control " << i << " at " << Describe(plain[i]);
        }
        const Rect screen{0.0f, 0.0f, static_cast<float>(window.W), static_cast<float>(window.H)};
        EXPECT_NE(FirstChange(*without, *with, screen), "") << "nothing of the notice shows";
    }
    DisplaySettings::SetUiSize(UiSize::Normal);
}

// The screens with a title at the top keep a place for the notice below their header: the diagnostics page of the
// display panel and the controls guide leave their title row as it is, and the title screen its word-mark and the
// language button, on a desktop's window and on a phone's.
TEST_P(DisplayNoticeOnOptions, TheNoticeLeavesTheTitlesOfTheDiagnosticsTheGuideAndTheTitleScreen) {
    App->Title()->Intro().Skip();
    struct Screen {
        std::string Name;
        // Opens the screen over the title.
        std::function<void()> Open;
        // The header at the top of its panel, units; none on the title screen, which keeps its word-mark and
        // language button.
        float HeaderUnits;
    };
    const std::vector<Screen> screens = {
        {"diagnostics",
         [this] {
             App->OpenDisplaySettings();
             App->DisplayOptions()->OpenIssues();
         },
         51.0f},
        {"guide", [this] { App->OpenGuide(); }, 56.0f},
        {"title", [] {}, 0.0f},
    };
    // The desktop's windows at the plain and the largest interface, and a phone's browser at twice the pixels, held
    // sideways, where the panels fill the page's height, and upright, where the menu fills its width.
    struct Place {
        test::PictureSize Size;
        UiSize Interface;
        float PixelRatio;
    };
    const Place windows[] = {{Desktop, UiSize::Normal, 0.0f},
                             {Desktop, UiSize::XLarge, 0.0f},
                             {{844, 390}, UiSize::Normal, 0.0f},
                             {{1480, 720}, UiSize::Normal, 2.0f},
                             {{780, 1688}, UiSize::Normal, 2.0f}};
    for (const auto& [window, size, ratio] : windows) {
        const std::string slug = std::string(DisplayPolicy::Slug(size)) + (ratio > 0.0f ? "_web" : "");
        DisplaySettings::SetUiSize(size);
        if (ratio > 0.0f) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(ratio);
        }
        for (const Screen& screen : screens) {
            SCOPED_TRACE(fmt::format("{} {} {}x{}", screen.Name, slug, window.W, window.H));
            screen.Open();
            DisplayNotice::Reset();
            std::vector<Rect> plain;
            const std::unique_ptr<Texture> without = Shot(screen.Name + "_" + slug, plain, window);
            ASSERT_FALSE(plain.empty()) << "nothing drawn";
            DisplayNotice::Show(AppText::T("app.display.fullscreen_refused"));
            std::vector<Rect> noticed;
            const std::unique_ptr<Texture> with = Shot(screen.Name + "_notice_" + slug, noticed, window);
            const std::optional<Rect> card = NoticeCard();
            ASSERT_TRUE(card.has_value()) << "the notice did not show";
            std::vector<std::pair<std::string, Rect>> kept;
            if (screen.HeaderUnits > 0.0f) {
                // The panel is the screen's first rectangle.
                const Rect& panel = plain[0];
                kept.emplace_back("the title row",
                                  Rect{panel.X, panel.Y, panel.Width, screen.HeaderUnits * UiSkin::Scale()});
                EXPECT_EQ(FirstChange(*without, *with, kept.back().second), "") << "the notice changes the title row";
            } else {
                const TitleLayout layout = TitleLayout::For(UiSkin::Width(), UiSkin::Height());
                kept.emplace_back("the word-mark",
                                  UiSkin::V(layout.Logo.X, layout.Logo.Y, layout.Logo.Width, layout.Logo.Height));
                kept.emplace_back("the language button", UiSkin::V(layout.Language.X, layout.Language.Y,
                                                                   layout.Language.Width, layout.Language.Height));
            }
            for (const auto& [what, r] : kept) {
                EXPECT_FALSE(card->Overlaps(r))
                    << "the notice at " << Describe(*card) << " lies on " << what << " at " << Describe(r);
            }
            if (App->DisplayOptions()->Visible()) {
                App->DisplayOptions()->Hide();
            }
            if (App->Guide()->Visible()) {
                App->Guide()->Hide();
            }
        }
    }
    DisplaySettings::SetUiSize(UiSize::Normal);
}

// A language selector open over the title or the display panel is not covered by the notice, and the notice's time
// waits while it is open: once it closes, the notice shows again for the time it had left.
TEST_P(DisplayNoticeOnOptions, TheNoticeWaitsWhileALanguageSelectorIsOpen) {
    App->Title()->Intro().Skip();
    struct Selector {
        std::string Name;
        std::function<void()> OpenScreen;
        std::function<LanguageSelector&()> Language;
    };
    const std::vector<Selector> selectors = {
        {"title", [] {}, [this]() -> LanguageSelector& { return App->Title()->Language(); }},
        {"display", [this] { App->OpenDisplaySettings(); },
         [this]() -> LanguageSelector& { return App->DisplayOptions()->Language(); }},
    };
    for (const test::PictureSize window : {Desktop, test::PictureSize{844, 390}}) {
        for (const Selector& selector : selectors) {
            SCOPED_TRACE(fmt::format("{} {}x{}", selector.Name, window.W, window.H));
            DisplayNotice::Reset();
            Time::SetRealSinceStartup(100.0);
            selector.OpenScreen();
            selector.Language().Open();
            std::vector<Rect> plain;
            (void)Shot("language_" + selector.Name, plain, window);

            selector.Language().Close();
            DisplayNotice::Show(AppText::T("app.display.fullscreen_refused"));
            std::vector<Rect> rects;
            (void)Shot("language_" + selector.Name + "_notice", rects, window);
            ASSERT_TRUE(NoticeCard().has_value()) << "the notice did not show";

            // Two seconds on the selector opens, and stays open past the notice's end.
            Time::SetRealSinceStartup(102.0);
            selector.Language().Open();
            for (const double now : {102.0, 110.0}) {
                Time::SetRealSinceStartup(now);
                (void)Shot("language_" + selector.Name + "_held", rects, window);
                EXPECT_EQ(rects.size(), plain.size()) << "the notice is drawn over the selector at " << now << " s";
            }

            // Closed, the notice has its four seconds back.
            selector.Language().Close();
            for (const auto& [now, shows] : {std::pair{110.0, true}, {113.9, true}, {114.1, false}}) {
                Time::SetRealSinceStartup(now);
                (void)Shot("language_" + selector.Name + "_after", rects, window);
                EXPECT_EQ(!DisplayNotice::Current().empty(), shows) << "at " << now << " s";
                EXPECT_EQ(NoticeCard().has_value(), shows) << "at " << now << " s";
            }
            if (App->DisplayOptions()->Visible()) {
                App->DisplayOptions()->Hide();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DisplayNoticeOnOptions, ::testing::Values("en", "ko"));

/// A battle launched and drawn by the game in a window of the parameter's size.
class DisplayNoticeOverBattle : public test::HudTest, public ::testing::WithParamInterface<test::PictureScreen> {
protected:
    /// Frames for the camera to move the picture once the notice shows on the player's turn, and frames watched
    /// after them.
    static constexpr int SettleFrames = 45;
    static constexpr int WatchedFrames = 90;
    /// The computer aims for 0.9 s: the notice is watched for most of that, the camera given a quarter of a second.
    static constexpr int AimSettleFrames = 15;
    static constexpr int AimFrames = 45;

    void SetUp() override {
        HudTest::SetUp();
        const test::PictureScreen& screen = GetParam();
        _width = screen.W;
        _height = screen.H;
        test::BeginPictureScreen(screen.Code, _width, _height);
        // The window is the command line's, as in a scripted run: the display settings leave it at the test's size.
        CommandLine::SetArgs({"-screen-width", std::to_string(_width), "-screen-height", std::to_string(_height)});
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
        Window* window = Window::Main();
        ASSERT_NE(window, nullptr);
        window->SetWindowed(_width, _height);
        InputFeed::SetWindowHeight(_height);
        Graphics::SetScreenSize(_width, _height);
        // What an earlier test's battle left drawn is dated by a frame counter that starts again in every test.
        DisplayNotice::Reset();
        TutorialOverlay::ResetForTests();
        LabelPlan::ResetForTests();
        App = &Scene::Create("TarvikApp").Add<GameApp>();
    }

    void TearDown() override {
        DisplayNotice::Reset();
        TutorialOverlay::ResetForTests();
        DisplaySettings::Reset();
        GameLaunchOptions::Reset();
        HudTest::TearDown();
        Window::Main()->SetWindowed(WindowSize, WindowSize);
        InputFeed::SetWindowHeight(WindowSize);
        Graphics::SetScreenSize(WindowSize, WindowSize);
    }

    /// A practice duel on the game's own island, `firstSeat` to act first: 0 the player, 1 the computer, which
    /// waits.
    void StartPractice(int firstSeat) {
        // The title's frames first, as the player has them: the battle frames its first view for the window's size.
        Frames(2);
        MatchConfig config = MatchConfig::QuickPractice(App->MapName, App->MapName, App->Map());
        config.SpawnMode = SpawnMode::MapSpawns;
        config.FirstSeat = firstSeat;
        config.FixedSeed = 3;
        config.TurnSeconds = 0;
        ASSERT_TRUE(App->StartMatch(config));
        ASSERT_NE(App->Battle(), nullptr);
        App->Battle()->Session().AiSuspended = true;
        Frames(60);
    }

    /// What the notice covers this frame: a panel of the HUD, the note that the computer takes aim, a tank's body or
    /// a box of its tag; empty when nothing, or when no notice shows.
    std::string Covered() const {
        const std::optional<size_t> index = NoticeCardIndex();
        if (!index.has_value()) {
            return "";
        }
        const std::span<const Rect> rects = UiSkin::PublishedRects();
        const Rect& card = rects[*index];
        for (size_t i = 0; i < rects.size(); ++i) {
            if (i != *index && i != *index + 1 && card.Overlaps(rects[i])) {
                return fmt::format("the panel at {} under the notice at {} (pixels)", Describe(rects[i]),
                                   Describe(card));
            }
        }
        // The note's plate is remembered across battles (and tests): it counts only while the computer aims.
        const bool aiming = App->Battle() != nullptr && App->Battle()->Session().AiThinking();
        if (const std::optional<Rect> note = HudPanels::RecentAiNote();
            aiming && note.has_value() && card.Overlaps(*note)) {
            return fmt::format("the note that the computer takes aim at {} under the notice at {} (pixels)",
                               Describe(*note), Describe(card));
        }
        const float scale = UiSkin::Scale();
        const Rect notice{card.X / scale, card.Y / scale, card.Width / scale, card.Height / scale};
        const BattleWorld* world = App->World();
        const Camera* camera = App->Rig() != nullptr ? App->Rig()->Camera() : nullptr;
        if (world == nullptr || camera == nullptr) {
            return "no battle";
        }
        for (const TankView* view : world->Tanks()) {
            Rect body;
            if (view != nullptr && view->Object().ActiveInScene() &&
                LabelPlan::BodyBox(*camera, view->Transform().Position(), body) && notice.Overlaps(body)) {
                return fmt::format("the tank of seat {} at {} under the notice at {}", view->Seat(), Describe(body),
                                   Describe(notice));
            }
        }
        const std::span<const Rect> tags = TankTags::DrawnTags();
        const std::span<const int> seats = TankTags::DrawnTagSeats();
        for (size_t i = 0; i < tags.size() && i < seats.size(); ++i) {
            if (notice.Overlaps(tags[i])) {
                return fmt::format("a tag of seat {} at {} under the notice at {}", seats[i], Describe(tags[i]),
                                   Describe(notice));
            }
        }
        return "";
    }

    /// Shows the notice and plays `frames` frames while it shows; returns what it covered in the first frame that it
    /// covered something once the camera had `settle` frames to move, empty when it covered nothing.
    std::string WatchTheNotice(int settle, int frames) {
        DisplayNotice::Show(AppText::T("app.display.fullscreen_refused"));
        for (int frame = 0; frame < frames; ++frame) {
            Frames(1);
            if (frame < settle) {
                continue;
            }
            if (!NoticeCard().has_value()) {
                return fmt::format("no notice (frame {})", frame);
            }
            if (std::string covered = Covered(); !covered.empty()) {
                return fmt::format("{} (frame {})", covered, frame);
            }
        }
        return "";
    }

    /// The world and the game's GUI as the last frame had them, drawn once more into a picture of the window's size
    /// and saved as build/test-pictures/display/`name`_<language>_<width>x<height>.png.
    void SavePicture(const std::string& name) {
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = App->Rig()->Camera();
        camera->Target = target;
        camera->Render();
        RenderTexture::SetActive(target.get());
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(_width, _height))) << GuiRenderer::LastError();
        Texture pixels(_width, _height);
        pixels.ReadPixels(0, 0, _width, _height, 0, 0);
        RenderTexture::SetActive(nullptr);
        camera->Target = nullptr;
        test::WriteTestPicture("display", test::PictureFile(name, GetParam().Code, {_width, _height}),
                               pixels.EncodeToPng());
    }

    GameApp* App = nullptr;
    int _width = 0;
    int _height = 0;
};

// On the player's turn the notice stands over the battle below the top bar and between the columns of controls and
// the seat list: the camera moves the picture until no tank lies under it, and no tag is left under it either.
TEST_P(DisplayNoticeOverBattle, OnThePlayersTurnTheNoticeCoversNoTankTagOrPanel) {
    StartPractice(0);
    ASSERT_FALSE(HasFatalFailure());
    const std::string covered = WatchTheNotice(SettleFrames, SettleFrames + WatchedFrames);
    SavePicture("battle_notice");
    EXPECT_EQ(covered, "");
}

// On the computer's turn it stands below the note that the computer takes aim, as clear of the tanks and the
// panels, while the computer aims.
TEST_P(DisplayNoticeOverBattle, OnTheComputersTurnTheNoticeCoversNoTankTagOrPanel) {
    StartPractice(1);
    ASSERT_FALSE(HasFatalFailure());
    BattleSession& session = App->Battle()->Session();
    session.AiSuspended = false;
    const std::string covered = WatchTheNotice(AimSettleFrames, AimFrames);
    ASSERT_TRUE(session.AiThinking()) << "the computer fired while the notice was watched";
    SavePicture("battle_notice_ai");
    EXPECT_EQ(covered, "");
}

// In the tutorial it stands below the step card across the top, or beside the card that stands beside the view on
// a small screen, as clear of the tanks, their tags and the panels.
TEST_P(DisplayNoticeOverBattle, InTheTutorialTheNoticeCoversNoTankTagOrPanel) {
    Frames(2);
    App->StartTutorial();
    ASSERT_NE(App->Tutorial(), nullptr);
    Frames(60);
    const std::string covered = WatchTheNotice(SettleFrames, SettleFrames + WatchedFrames);
    SavePicture("battle_notice_tutorial");
    EXPECT_EQ(covered, "");
}

// The notice on the display options' info line is no band across the battle's view: as the panel closes over a
// battle, the view the camera frames reaches no lower than with the notice standing over the battle.
TEST_P(DisplayNoticeOverBattle, TheNoticeOnTheDisplayPanelLeavesTheBattlesViewAsItIs) {
    StartPractice(0);
    ASSERT_FALSE(HasFatalFailure());
    (void)WatchTheNotice(SettleFrames, SettleFrames);
    const float overBattle = App->Rig()->ViewNdc().YMax();
    App->OpenDisplaySettings();
    Frames(3);
    ASSERT_TRUE(App->DisplayOptions()->NoticeSlot().has_value()) << "the notice is not on the panel";
    App->DisplayOptions()->Hide();
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_GE(App->Rig()->ViewNdc().YMax(), overBattle - 1e-4f) << "the view's top edge dips, frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayNoticeOverBattle,
                         ::testing::Values(test::PictureScreen{"en", 1280, 720}, test::PictureScreen{"ko", 1280, 720},
                                           test::PictureScreen{"en", 844, 390}, test::PictureScreen{"ko", 844, 390},
                                           test::PictureScreen{"en", 1024, 600}));

}  // namespace
}  // namespace tarvik

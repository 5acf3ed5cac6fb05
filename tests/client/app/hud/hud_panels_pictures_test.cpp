// The HUD's panels over a real four-seat battle on a map with weather, in English and Korean at 1280 x 720,
// 1920 x 1080, a netbook's 1024 x 600 and a phone's 844 x 390: the weather panel and seat list, the pause menu, the
// hot-seat hand-off, the results (open and collapsed) and the tutorial panel. Pictures go to build/test-pictures/hud/
// for a person to look at; the checks catch rectangles that leave the screen and texts missing from the tables.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/app/battle/battle_framing.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/battlefield_pip_hud.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/item_bar.h"
#include "client/app/hud/label_clearance.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/overlays.h"
#include "client/app/hud/result_screen.h"
#include "client/app/hud/seat_list.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/turn_timer_view.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/hud/weather_panel.h"
#include "client/services/texts/catalog_texts.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/loc/loc.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/match_result.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene_object.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_picture_fixture.h"

namespace tarvik {
namespace {

class HudPanelPictures : public test::HudPictureTest {
protected:
    void TearDown() override {
        Tutorial.reset();
        TutorialOverlay::ResetForTests();
        HudPictureTest::TearDown();
    }

    /// Four seats on a map with weather in chaos; the AI seats wait.
    void StartWeatherBattle(bool hotSeat) {
        auto config = std::make_shared<MatchConfig>();
        config->Map = ResourceMap("sky-archipelago-wild-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 4;
        config->Seats[0] = SeatKind::Human;
        config->Seats[1] = hotSeat ? SeatKind::Human : SeatKind::AiNormal;
        config->Seats[2] = SeatKind::AiEasy;
        config->Seats[3] = SeatKind::AiHard;
        config->Weather = WeatherMode::Chaos;
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        config->FixedSeed = 20261203;
        config->TurnSeconds = 30;
        config->PassDevicePrompt = hotSeat;
        StartRound(std::make_shared<MatchSet>(config, 1));
    }

    /// Hazards telegraphed on seat 1's and seat 2's columns, and statuses on seats 1 and 2.
    void AddHazards() {
        BattleState& state = *Controller->State();
        ASSERT_NE(state.Env, nullptr);
        const struct {
            const char* Kind;
            int Seat;
            int Value;
        } hazards[] = {
            {"quake", 1, 0}, {"strikeZone", 1, 2}, {"strikeZone", 2, 3}, {"ignition", 2, 0}, {"dryWind", 0, 0}};
        for (const auto& h : hazards) {
            auto item = std::make_shared<ForecastItem>();
            item->Kind = h.Kind;
            item->Center = state.Tank(h.Seat)->Support;
            item->Value = h.Value;
            state.Env->Pending.push_back(item);
        }
        state.Env->Status[1].emplace("jam", StatusEntry(2, 1));
        state.Env->Status[2].emplace("smoke", StatusEntry(2, 1));
        state.Env->Status[2].emplace("shaken", StatusEntry(1, 1));
        ++Controller->Hud().Revision;
    }

    /// A frame of the battle, then the world and the HUD (and the tutorial, when there is one) drawn into a picture
    /// of the screen's size.
    void Picture(const std::string& scene) {
        DrawPicture("panels_" + scene, [this] {
            Hud->Draw();
            if (Tutorial != nullptr) {
                Tutorial->Draw();
            }
        });
        EXPECT_TRUE(Loc::MissingKeys().empty()) << scene << ": " << *Loc::MissingKeys().begin();
    }

    void BeforePicture() override {
        if (Tutorial != nullptr) {
            Tutorial->Update();
        }
    }

    /// Ends the battle with the seats placed in seat order and seat 1 knocked out.
    void EndBattle() {
        EndInSeatOrder();
        Frames(2);
    }

    std::unique_ptr<TutorialOverlay> Tutorial;
};

TEST_P(HudPanelPictures, WeatherPauseAndResults) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Picture("weather");
    AddHazards();
    Controller->SetMode(InputMode::Move);
    Picture("hazards");
    Controller->SetMode(InputMode::Aim);
    Controller->SetPaused(true);
    Picture("pause");
    Controller->SetPaused(false);
    EndBattle();
    ASSERT_TRUE(Hud->ShowingResult());
    Picture("result");
    Hud->Result().ToggleHidden();
    Picture("result_collapsed");
}

// The hazards' labels over the columns of two tanks, drawn by the HUD among its panels, take their own places where
// those are free, and otherwise step off the tags, the turn marker, the panels and each other. Against tags and
// panels text lines are compared whole: a font's line may be higher than the box its text is centred in. Among
// themselves the labels compare their 28-unit rows, which they stack by.
TEST_P(HudPanelPictures, HazardLabelsStepOffTheTagsThePanelsAndEachOther) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    AddHazards();
    Controller->SetMode(InputMode::Move);
    DrawPicture("panels_hazard_labels", [this] { Hud->Draw(); });
    std::vector<Rect> keepOff(TankTags::DrawnTags().begin(), TankTags::DrawnTags().end());
    const std::span<const Rect> names = TankTags::DrawnNames();
    ASSERT_FALSE(names.empty());
    keepOff.insert(keepOff.end(), names.begin(), names.end());
    const size_t panelsFrom = keepOff.size();
    const Rect safe = UiSkin::Safe();
    const float scale = UiSkin::Scale();
    for (const Rect& r : UiSkin::PublishedRects()) {
        keepOff.push_back({(r.X - safe.X) / scale, (r.Y - safe.Y) / scale, r.Width / scale, r.Height / scale});
    }
    const std::span<const Rect> inks = Hud->Weather().DrawnInks();
    // A phone's screen has no room near the two columns for all four between its panels: one may be left out.
    const size_t least = _height < 720 ? 3u : 4u;
    EXPECT_GE(inks.size(), least) << "a quake, two lightning zones and a fire";
    EXPECT_LE(inks.size(), 4u);
    for (size_t i = 0; i < inks.size(); ++i) {
        for (size_t k = 0; k < keepOff.size(); ++k) {
            EXPECT_FALSE(LabelClearance::Meets(inks[i], keepOff[k]))
                << "label " << i << " at " << inks[i].X << "," << inks[i].Y
                << (k < panelsFrom ? " on a tag " : " on a panel ") << keepOff[k].X << "," << keepOff[k].Y << " "
                << keepOff[k].Width << "x" << keepOff[k].Height;
        }
        const auto row = [](const Rect& ink) {
            return Rect{ink.X, ink.Y + ink.Height / 2.0f - 14.0f, ink.Width, 28.0f};
        };
        for (size_t j = i + 1; j < inks.size(); ++j) {
            EXPECT_FALSE(LabelClearance::Meets(row(inks[i]), row(inks[j]))) << "labels " << i << " and " << j;
        }
    }
}

// The weather line with everything on it (fog or rain, and local weather) is never cut: the panel grows a line for it
// where one is not enough, and stays clear of the HUD's other boxes.
TEST_P(HudPanelPictures, TheWeatherLinesAreWholeAndTheirPanelKeepsClear) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    if (!Controller->Rules().HasWeatherV3()) {
        GTEST_SKIP() << "local weather needs the third-generation rules";
    }
    BattleState& state = *Controller->State();
    ASSERT_NE(state.Env, nullptr);
    for (const char* kind : {"cloud", "tornado", "smoke"}) {
        auto local = std::make_shared<LocalWeather>();
        local->Kind = kind;
        local->Center = state.Tank(1)->Support;
        local->Radius = 2;
        local->PhasesLeft = 3;
        state.Env->Local.push_back(local);
    }
    for (const Sky sky : {Sky::Fog, Sky::Storm}) {
        state.Env->Sky = sky;
        state.Env->Forecast = {Sky::Rain, Sky::Fog, Sky::Storm};
        ++Controller->Hud().Revision;
        const std::string scene = sky == Sky::Fog ? "weather_fog" : "weather_storm";
        Picture(scene);
        const WeatherPanel& weather = Hud->Weather();
        for (int line = 0; line < 2; ++line) {
            EXPECT_TRUE(weather.LineWhole(line)) << scene << " line " << line;
        }
        EXPECT_GE(weather.Height(), WeatherPanel::PanelHeight);
        const Rect safe = UiSkin::Safe();
        const float scale = UiSkin::Scale();
        const Rect panel{66.0f, 8.0f, BattleHud::WeatherWidth(UiSkin::Width()), weather.Height()};
        int found = 0;
        for (const Rect& r : UiSkin::PublishedRects()) {
            const Rect v{(r.X - safe.X) / scale, (r.Y - safe.Y) / scale, r.Width / scale, r.Height / scale};
            if (std::fabs(v.X - panel.X) < 0.01f && std::fabs(v.Y - panel.Y) < 0.01f &&
                std::fabs(v.Height - panel.Height) < 0.01f) {
                ++found;
                continue;
            }
            EXPECT_FALSE(LabelClearance::Meets(panel, v)) << scene << ": the weather panel meets a box at " << v.X
                                                          << "," << v.Y << " " << v.Width << "x" << v.Height;
        }
        EXPECT_GE(found, 1) << scene << ": the panel is published at its grown height";
    }
}

// Every weapon's name stands whole on the weapon button: where its own width would cut it, it takes the room that
// the count leaves. The picture shows the longest name.
TEST_P(HudPanelPictures, WeaponNamesAreWholeOnTheWeaponButton) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetMode(InputMode::Aim);
    ASSERT_NE(Controller->Rules().Weapons, nullptr);
    Subscription callback = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    std::string longest;
    size_t longestSize = 0;
    for (const std::shared_ptr<WeaponDef>& weapon : Controller->Rules().Weapons->All()) {
        if (!weapon->WeaponId.has_value()) {
            continue;
        }
        // Straight into the aim: the button names a weapon whether or not the tank holds it.
        Controller->CurrentAim().WeaponId = *weapon->WeaponId;
        Time::BeginFrame();
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        EXPECT_TRUE(Hud->Controls().WeaponNameWhole()) << *weapon->WeaponId;
        const size_t size = CatalogTexts::WeaponName(*weapon->WeaponId).size();
        if (size > longestSize) {
            longestSize = size;
            longest = *weapon->WeaponId;
        }
    }
    callback.Reset();
    ASSERT_FALSE(longest.empty());
    // The seat holds the weapon, so that the battle keeps it in the aim.
    TankState* tank = Controller->State()->Tank(Controller->State()->CurrentSeat);
    ASSERT_NE(tank, nullptr);
    tank->Ammo.insert_or_assign(longest, 3);
    Controller->SelectWeapon(longest);
    Picture("weapon_longest");
    EXPECT_EQ(Controller->CurrentAim().WeaponId, longest);
    EXPECT_TRUE(Hud->Controls().WeaponNameWhole()) << longest;
}

TEST_P(HudPanelPictures, HotSeatHandOff) {
    StartWeatherBattle(true);
    ASSERT_FALSE(HasFatalFailure());
    Controller->HandoffSeat = 1;
    Picture("handoff");
}

// The step card keeps off the tanks and their tags (the step may ask the player to aim at one): the camera frames
// the island below it, and where a tank still stands under it the card steps down to a free place. It then stays
// there.
TEST_P(HudPanelPictures, TutorialPanel) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Tutorial = std::make_unique<TutorialOverlay>(*Controller);
    Picture("tutorial");
    // Frames of the game at the picture's size, the card drawn in each: the island is framed below the card.
    auto target = std::make_shared<RenderTexture>(_width, _height);
    Rig->Camera()->Target = target;
    Subscription callback = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Tutorial->Draw();
        UiSkin::End();
    });
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        Controller->Update(Step);
        Time::BeginFrame();
        RenderTexture::SetActive(target.get());
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        RenderTexture::SetActive(nullptr);
    }
    callback.Reset();
    Rig->Camera()->Target = nullptr;
    Picture("tutorial");
    const std::optional<Rect> card = TutorialOverlay::RecentCard();
    ASSERT_TRUE(card.has_value());
    const Camera* camera = Rig->Camera();
    int covered = 0;
    for (const TankView* view : World->Tanks()) {
        Rect body;
        if (view != nullptr && LabelPlan::BodyBox(*camera, view->Transform().Position(), body)) {
            covered += card->Overlaps(body) ? 1 : 0;
        }
    }
    for (const Rect& tag : TankTags::DrawnTags()) {
        covered += card->Overlaps(tag) ? 1 : 0;
    }
    EXPECT_EQ(covered, 0) << "the card at " << card->Y << " covers a tank or its tag";
    Picture("tutorial");
    EXPECT_EQ(TutorialOverlay::RecentCard(), card) << "the card does not move while it covers nothing";
}

TEST_P(HudPanelPictures, SteadyPanelFramesAllocateNothing) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    WeatherPanel weather;
    ItemBar items(*Controller);
    BattlefieldPipHud pip(*Controller);
    BattleState& state = *Controller->State();
    state.Tank(0)->Items["repair_drone"] = 2;
    AddHazards();
    Subscription callback = Gui::AddCallback(10, [&] {
        UiSkin::Begin();
        HudPanels::WorldTags(*Controller);
        HudPanels::TopBar(*Controller, false);
        SeatList::Draw(*Controller, UiSkin::Width() - 270.0f, 8.0f);
        weather.Draw(*Controller, 66.0f, 8.0f, BattleHud::WeatherWidth(UiSkin::Width()));
        weather.DrawWorldLabels(*Controller);
        TurnTimerView::Draw(*Controller, false);
        TurnTimerView::Draw(*Controller, true);
        items.Draw(8.0f, 300.0f, true);
        pip.Draw();
        UiSkin::End();
    });
    auto target = std::make_shared<RenderTexture>(_width, _height);
    const auto pass = [&] {
        Time::BeginFrame();
        RenderTexture::SetActive(target.get());
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        RenderTexture::SetActive(nullptr);
    };
    for (int i = 0; i < 3; ++i) {
        pass();
    }
    const auto before = AllocationCounter::MainThreadBytes();
    for (int i = 0; i < 3; ++i) {
        pass();
    }
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPanelPictures, test::AllPictureScreens());

// Paused on a phone, the pause menu reaches up over the top bar and the turn strip, and over tanks' tags: they give
// way where it covers them, so that no turn line, wind row, chip or name shows above the menu or through it.
class PausedPhonePictures : public HudPanelPictures {};

TEST_P(PausedPhonePictures, TheTopBarAndTheTagsGiveWayToThePauseMenu) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    // The menu, and the tanks whose tags stand under it where nothing is in their way, measured as the picture is
    // drawn.
    Rect menu;
    int underMenu = 0;
    DrawPicture("panels_pause_phone", [&] {
        Hud->Draw();
        if (!Gui::IsRepaint()) {
            return;
        }
        menu = Overlays::PauseBounds();
        underMenu = 0;
        for (const TankView* view : World->Tanks()) {
            BattleFraming::TankRoom room;
            if (view != nullptr && BattleFraming::RoomOf(*Controller, *view, room) && menu.Overlaps(room.Tag)) {
                underMenu += 1;
            }
        }
    });
    ASSERT_GT(underMenu, 0) << "no tank's tag stands under the menu: the picture shows nothing of the tags";
    for (const Rect& tag : TankTags::DrawnTags()) {
        EXPECT_FALSE(menu.Overlaps(tag)) << "a tag at " << tag.X << "," << tag.Y << " shows through the menu";
    }
    const Rect bar = HudPanels::TopBarBounds(*Controller);
    const int seats = Controller->Order().Count();
    const float strip = 29.0f * static_cast<float>(seats) - 3.0f;
    const Rect chips{UiSkin::Width() / 2.0f - strip / 2.0f, HudPanels::TurnStripTop, strip,
                     HudPanels::TurnStripBottom - HudPanels::TurnStripTop};
    ASSERT_TRUE(menu.Overlaps(chips)) << "the screen is too tall to show the fault";
    const auto published = [](const Rect& r) {
        const Rect gui = UiSkin::V(r.X, r.Y, r.Width, r.Height);
        const std::span<const Rect> rects = UiSkin::PublishedRects();
        return std::find(rects.begin(), rects.end(), gui) != rects.end();
    };
    EXPECT_FALSE(menu.Overlaps(bar) && published(bar))
        << "the top bar at " << bar.Y << ".." << bar.YMax() << " shows through the menu from " << menu.Y;
    EXPECT_FALSE(published(chips)) << "the turn strip shows through the menu";
    Controller->SetPaused(false);
    Picture("unpaused_phone");
    EXPECT_TRUE(published(bar) && published(chips)) << "the bar and the strip come back after the pause";
}

INSTANTIATE_TEST_SUITE_P(Screens, PausedPhonePictures,
                         ::testing::Values(test::PictureScreen{"en", 844, 390}, test::PictureScreen{"ko", 844, 390},
                                           test::PictureScreen{"en", 844, 390, 2},
                                           test::PictureScreen{"ko", 844, 390, 2},
                                           test::PictureScreen{"en", 740, 360, 2},
                                           test::PictureScreen{"ko", 740, 360, 2}));

// The tutorial on a desktop and on a phone's browser, where the player has a touch screen and no keys.
class TutorialCardPictures : public HudPanelPictures {
protected:
    void SetUp() override {
        HudPanelPictures::SetUp();
        if (GetParam().Ratio > 0) {
            Platform::SetHasTouch(true);
            Platform::SetHasMouse(false);
        }
    }
};

// Every step's card holds its whole instruction, however narrow the screen wraps it, and a touch screen is told of
// taps and drags, not of keys it does not have.
TEST_P(TutorialCardPictures, EveryStepShowsItsWholeInstruction) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Tutorial = std::make_unique<TutorialOverlay>(*Controller);
    const bool touch = GetParam().Ratio > 0;
    const std::string_view keyNames[] = {"(M)", "(B)", "Tab", "Space", "A / D", "W / S", "Q / E"};
    for (int step = 0; step < TutorialOverlay::StepCount + 1; ++step) {
        ASSERT_EQ(static_cast<int>(Tutorial->Step()), step);
        const std::string name = "tutorial_step" + std::to_string(step + 1);
        Picture(name);
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        ASSERT_TRUE(card.has_value()) << name;
        const std::string& text = Tutorial->InstructionText();
        ASSERT_FALSE(text.empty()) << name;
        const GuiStyle& style = *UiSkin::Styles().SmallWrap;
        const float scale = UiSkin::Scale();
        const float width = (card->Width - 110.0f) * scale;
        const float needed = style.CalcHeight(TextWrap::Wrap(text, &style, width), width);
        EXPECT_LE(needed, (card->Height - 30.0f) * scale + 0.5f) << name << ": the card cuts \"" << text << "\"";
        for (const std::string_view key : keyNames) {
            EXPECT_TRUE(!touch || text.find(key) == std::string::npos) << name << ": \"" << text << "\" names " << key;
        }
        Tutorial->SkipStepForTests();
    }
}

// The tutorial's battle: the player against one easy computer player on the tutorial's island.
class TutorialBattlePictures : public TutorialCardPictures {
protected:
    void StartTutorialBattle(int firstSeat) {
        auto config = std::make_shared<MatchConfig>();
        config->Map = ResourceMap("sky-archipelago-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 2;
        config->Seats[0] = SeatKind::Human;
        config->Seats[1] = SeatKind::AiEasy;
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = firstSeat;
        config->FixedSeed = GameApp::TutorialSeed;
        config->TurnSeconds = 0;
        config->TestArsenal = true;
        config->PassDevicePrompt = false;
        StartInWindow(config);
        ASSERT_FALSE(HasFatalFailure());
        Tutorial = std::make_unique<TutorialOverlay>(*Controller);
    }

    /// The battle plays in a window of the picture's size from its first frame, as it does for the player: the
    /// camera frames and projects, and the HUD lays out, for the screen the picture shows.
    void StartInWindow(const std::shared_ptr<MatchConfig>& config) {
        Window* window = Window::Main();
        ASSERT_NE(window, nullptr);
        window->SetWindowed(_width, _height);
        InputFeed::SetWindowHeight(_height);
        Graphics::SetScreenSize(_width, _height);
        StartRound(std::make_shared<MatchSet>(config, 1));
    }

    void TearDown() override {
        TutorialCardPictures::TearDown();
        Window::Main()->SetWindowed(WindowSize, WindowSize);
        InputFeed::SetWindowHeight(WindowSize);
        Graphics::SetScreenSize(WindowSize, WindowSize);
    }

    /// Frames of the game with the HUD and the card drawn in each, as the player has them; `each` runs after every
    /// frame, once its picture is on the screen, and ends them early by returning false.
    void PlayFrames(int frames, const std::function<bool()>& each) {
        Subscription callback = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            Hud->Draw();
            Tutorial->Draw();
            UiSkin::End();
        });
        for (int i = 0; i < frames; ++i) {
            Controller->Update(Step);
            Tutorial->Update();
            Frames(1);
            if (!each()) {
                break;
            }
        }
        callback.Reset();
    }

    /// What of a seat's the card covers now: its tank, its tag or (with `marker`) its turn marker; empty when nothing.
    std::string CoveredOf(int seat, const Rect& card, bool marker = true) const {
        const TankView* view = World->Tank(seat);
        Rect body;
        if (view != nullptr && view->Object().ActiveInScene() &&
            LabelPlan::BodyBox(*Rig->Camera(), view->Transform().Position(), body) && card.Overlaps(body)) {
            return "tank";
        }
        const std::span<const Rect> tags = TankTags::DrawnTags();
        const std::span<const int> seats = TankTags::DrawnTagSeats();
        for (size_t i = 0; i < tags.size() && i < seats.size(); ++i) {
            const Rect& box = tags[i];
            if (seats[i] == seat && card.Overlaps(box) && (marker || !IsMarker(box))) {
                return fmt::format("{} at {:.0f},{:.0f} {:.0f}x{:.0f} under the card at {:.0f},{:.0f} {:.0f}x{:.0f}",
                                   IsMarker(box) ? "turn marker" : "tag", box.X, box.Y, box.Width, box.Height, card.X,
                                   card.Y, card.Width, card.Height);
            }
        }
        return "";
    }

    /// Frames at the start of a turn in which the turn marker may be missing: in the first it waits for the tags'
    /// layout, and for a moment the camera turns to the computer's tank and moves the picture clear of the panels.
    static constexpr int MarkerSettleFrames = 24;
    static constexpr int AimFramesWatched = 48;

    /// Plays the computer's turn while it takes aim, checking every frame, and saves a picture of the first frame
    /// where the card covers something of it, or else of the last one watched.
    void WatchTheComputersAim(const std::string& picture) {
        Session->AiSuspended = false;
        int aiming = 0;
        std::string covered;
        PlayFrames(120, [&] {
            if (!ComputerAiming()) {
                return aiming == 0;
            }
            ++aiming;
            covered = CoveredOnTheComputersTurn(aiming > MarkerSettleFrames);
            // The computer fires after 0.9 s; the picture shows it still taking aim.
            return covered.empty() && aiming < AimFramesWatched;
        });
        ASSERT_GT(aiming, 0) << "the computer never took aim";
        Picture(picture);
        EXPECT_EQ(covered, "") << "in frame " << aiming << " of the computer's aim";
    }

    /// The computer's turn as the player sees it: the last shot has played out, and the computer has yet to fire.
    bool ComputerAiming() const { return Session->AiThinking() && !World->IsPlaying(); }

    /// The turn marker's box holds its whole bob, 60 by 52 units.
    static bool IsMarker(const Rect& box) {
        return std::abs(box.Width - 60.0f) < 0.5f && std::abs(box.Height - 52.0f) < 0.5f;
    }

    /// What the card covers on the computer's turn this frame, or hides of it: its tank, tag and turn marker, the
    /// note that it takes aim and the turn strip; empty when nothing. The marker may be left out while the view eases
    /// in (`markerDue` false).
    std::string CoveredOnTheComputersTurn(bool markerDue) const {
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        if (!card.has_value()) {
            return "no card";
        }
        std::string covered = CoveredOf(1, *card);
        if (!covered.empty()) {
            return covered;
        }
        const std::span<const Rect> tags = TankTags::DrawnTags();
        const std::span<const int> seats = TankTags::DrawnTagSeats();
        bool marker = false;
        for (size_t i = 0; i < tags.size() && i < seats.size(); ++i) {
            marker = marker || (seats[i] == 1 && IsMarker(tags[i]));
        }
        if (!marker && markerDue) {
            return "no turn marker (it gives way to a panel)";
        }
        const std::optional<Rect> note = HudPanels::RecentAiNote();
        const float scale = UiSkin::Scale();
        if (!note.has_value()) {
            return "no note that the computer takes aim";
        }
        if (card->Overlaps({note->X / scale, note->Y / scale, note->Width / scale, note->Height / scale})) {
            return "the note that the computer takes aim";
        }
        if (card->Y < HudPanels::TurnStripBottom && card->X < UiSkin::Width() / 2.0f + 60.0f &&
            card->XMax() > UiSkin::Width() / 2.0f - 60.0f) {
            return "the turn strip";
        }
        return "";
    }
};

// On the computer's turn the card leaves its tank, tag and turn marker, its chip in the turn strip and the note that
// it takes aim in sight, in every frame while it aims: when it plays first, and after the player's shot.
TEST_P(TutorialBattlePictures, OnTheComputersTurnTheCardCoversNothingOfIt) {
    StartTutorialBattle(1);
    ASSERT_FALSE(HasFatalFailure());
    WatchTheComputersAim("tutorial_ai_turn");
}

TEST_P(TutorialBattlePictures, AfterThePlayersShotTheCardCoversNothingOfTheComputer) {
    StartTutorialBattle(0);
    ASSERT_FALSE(HasFatalFailure());
    Session->AiSuspended = false;
    PlayFrames(60, [] { return true; });
    Controller->Fire();
    PlayFrames(900, [this] { return !ComputerAiming(); });
    WatchTheComputersAim("tutorial_ai_turn2");
}

// Once the player fires, the camera follows the shell and then looks at the impact: the card covers neither the
// player's tank nor its tag nor its turn marker, however the camera moves and whichever way the player shoots: a
// shot fired back or sideways takes the view past the tank, which then rises towards a card across the top.
TEST_P(TutorialBattlePictures, WhileTheCameraFollowsTheShotTheCardCoversNothingOfThePlayer) {
    StartTutorialBattle(0);
    ASSERT_FALSE(HasFatalFailure());
    const auto playersTurn = [this] { return Controller->CanAct() && Controller->CurrentSeat() == 0; };
    for (const float turn : {180.0f, 270.0f, 0.0f}) {
        PlayFrames(1200, [&] { return !playersTurn(); });
        ASSERT_TRUE(playersTurn()) << "the player's turn never came";
        Session->AiSuspended = true;
        Controller->CurrentAim().AddYaw(turn);
        Controller->CurrentAim().SetPower(35.0f, Controller->Rules());
        PlayFrames(30, [] { return true; });
        Controller->Fire();
        int played = 0;
        int after = 0;
        std::string covered;
        PlayFrames(600, [&] {
            played += World->IsPlaying() ? 1 : 0;
            after += World->IsPlaying() ? 0 : 1;
            const std::optional<Rect> card = TutorialOverlay::RecentCard();
            covered = card.has_value() ? CoveredOf(0, *card) : "";
            return covered.empty() && after < 60;
        });
        EXPECT_GT(played, 0) << "no shot played at a turn of " << turn;
        if (!covered.empty()) {
            Picture(fmt::format("tutorial_follow_covered_{}", static_cast<int>(turn)));
        }
        EXPECT_EQ(covered, "") << "the card covers the player's " << played << " frames into the shot, turned by "
                               << turn;
        Session->AiSuspended = false;
    }
}

// The desktop at 1280 x 720, a small window of 1024 x 560 and two phones' browsers, in both languages.
auto TutorialScreens() {
    return ::testing::Values(test::PictureScreen{"en", 1280, 720}, test::PictureScreen{"ko", 1280, 720},
                             test::PictureScreen{"en", 1024, 560}, test::PictureScreen{"ko", 1024, 560},
                             test::PictureScreen{"en", 740, 360, 2}, test::PictureScreen{"ko", 740, 360, 2},
                             test::PictureScreen{"en", 844, 390, 2}, test::PictureScreen{"ko", 844, 390, 2});
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialBattlePictures, TutorialScreens());
INSTANTIATE_TEST_SUITE_P(Screens, TutorialCardPictures, TutorialScreens());

// Eight computer players: while one takes aim, the picture moves for its own tank, tag and turn marker under the
// note that it takes aim, and for nothing else. The other tanks' tags step aside from the note, and a picture that
// dipped for them would swing down and back on every turn.
class AiNoteFramingPictures : public TutorialBattlePictures {};

TEST_P(AiNoteFramingPictures, ThePictureMovesForTheAimingTankAlone) {
    auto config = std::make_shared<MatchConfig>();
    config->Map = ResourceMap("cloud-fortress-wild-l");
    ASSERT_NE(config->Map, nullptr);
    config->PlayerCount = 8;
    config->Seats.fill(SeatKind::AiEasy);
    config->SpawnMode = SpawnMode::MapSpawns;
    config->FirstSeat = 1;
    config->FixedSeed = 20261203;
    config->TurnSeconds = 0;
    config->PassDevicePrompt = false;
    StartInWindow(config);
    ASSERT_FALSE(HasFatalFailure());
    Session->AiSuspended = false;
    Subscription callback = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    // The shift of a battle whose seat on the move this device does not command.
    constexpr float WatchShift = 0.1f;
    int othersUnder = 0;
    std::string moved;
    for (int frame = 0; frame < 900 && othersUnder < 12 && moved.empty(); ++frame) {
        Controller->Update(Step);
        Frames(1);
        const std::optional<Rect> plate = HudPanels::RecentAiNote();
        if (!Session->AiThinking() || World->IsPlaying() || !plate.has_value()) {
            continue;
        }
        const float scale = UiSkin::Scale();
        const Rect note{plate->X / scale, plate->Y / scale, plate->Width / scale, plate->Height / scale};
        bool actingUnder = false;
        bool otherUnder = false;
        for (const TankView* view : World->Tanks()) {
            BattleFraming::TankRoom room;
            if (view == nullptr || !BattleFraming::RoomOf(*Controller, *view, room)) {
                continue;
            }
            for (const Rect& box : {room.Body, room.Tag, room.Marker}) {
                if (box.Width > 0.0f && box.X < note.XMax() && box.XMax() > note.X && box.YMax() > note.Y) {
                    (view->Seat() == Controller->CurrentSeat() ? actingUnder : otherUnder) = true;
                }
            }
        }
        othersUnder += otherUnder && !actingUnder ? 1 : 0;
        if (!actingUnder && std::abs(Rig->ScreenShift - WatchShift) > 1e-4f) {
            moved = fmt::format("frame {}: shift {:.3f} with seat {} on the move", frame, Rig->ScreenShift,
                                Controller->CurrentSeat() + 1);
        }
    }
    callback.Reset();
    if (!moved.empty()) {
        Picture("ai_note_framing");
    }
    EXPECT_EQ(moved, "") << "the picture moved for another tank than the aiming one";
    EXPECT_GT(othersUnder, 0) << "no other tank came under the note: the battle shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, AiNoteFramingPictures,
                         ::testing::Values(test::PictureScreen{"en", 1280, 720},
                                           test::PictureScreen{"ko", 844, 390, 2}));

// A phone's browser in both languages, where the quake's label and the quake's own call-out met on one column.
class WorldPhaseLabelPictures : public HudPanelPictures {};

// The hazards' labels stand over their columns while the shot plays; once the world phase that they were announced
// for plays, they give way to what it shows there ("Earthquake!" over the quake's column), and they come back with
// the next forecast when the playback ends.
TEST_P(WorldPhaseLabelPictures, HazardLabelsGiveWayWhileTheWorldPhasePlays) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    AddHazards();
    Controller->SetMode(InputMode::Move);
    const std::shared_ptr<const BattleState> state = Controller->State();
    Controller->Hud().Begin(state, state);
    DrawPicture("world_phase_shot", [this] { Hud->Draw(); });
    EXPECT_FALSE(Hud->Weather().DrawnInks().empty()) << "the labels show while the shot plays";

    EffectEvent started;
    started.Kind = "WorldPhaseStarted";
    World->PresentEffect(started);
    const CellKey quake = state->Tank(1)->Support;
    World->Feed->Add(WorldSpace::TopFace(World->Layout(), quake) + glm::vec3(0.0f, 1.0f, 0.0f),
                     Loc::T("popup.earthquake"), {1.0f, 0.7f, 0.3f, 1.0f});
    DrawPicture("world_phase_quake", [this] { Hud->Draw(); });
    EXPECT_TRUE(Hud->Weather().DrawnInks().empty()) << "a label is drawn while its world phase plays";

    Controller->Hud().End();
    DrawPicture("world_phase_after", [this] { Hud->Draw(); });
    EXPECT_FALSE(Hud->Weather().DrawnInks().empty()) << "the labels come back once the playback ended";
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldPhaseLabelPictures, test::PhoneBrowserScreens());

// A tag with no spot off the HUD is laid over a panel: there its name reads in its own colour, over the see-through
// panel, rather than under it, where the panel dims it out of sight.
class TagOverPanelPictures : public HudPanelPictures {
protected:
    void BeforePicture() override {
        if (!Under.has_value()) {
            return;
        }
        TankView* view = World->Tank(1);
        tarvik::Camera* camera = Rig->Camera();
        ASSERT_NE(view, nullptr);
        // The camera aims at the picture while the point is found, as it does while the picture is drawn.
        camera->Target = std::make_shared<RenderTexture>(_width, _height);
        const Ray ray = camera->ScreenPointToRay({Under->x, static_cast<float>(_height) - Under->y});
        camera->Target = nullptr;
        const glm::vec3 anchor = view->TagAnchor();
        const glm::vec3 at = ray.Origin + ray.Direction * glm::length(anchor - ray.Origin);
        view->Object().Transform().SetPosition(view->Transform().Position() + (at - anchor));
    }

    /// Where seat 1's tag anchor is moved before a picture, GUI pixels of the picture.
    std::optional<glm::vec2> Under;
};

TEST_P(TagOverPanelPictures, ATagWithNoSpotOffTheHudReadsOverThePanel) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    DrawPicture("tag_over_panel_before", [this] { Hud->Draw(); });
    // Seat 1's tank behind the middle of the seat list, where every spot of its tag is over the HUD.
    const Rect list = UiSkin::V(UiSkin::Width() - 140.0f, 50.0f, 0.0f, 0.0f);
    Under = glm::vec2(list.X, list.Y);
    World->Tags->Blocked = [](const Rect&) { return true; };
    DrawPicture("tag_over_panel", [this] { Hud->Draw(); });
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    ASSERT_TRUE(World->Tags->TryGet(1, p, alpha)) << "the tank under the list has its tag";
    ASSERT_TRUE(World->Tags->Forced(1));
    ASSERT_TRUE(TankTags::NearHud(World->Tags->Box(p))) << "the tag is not over the seat list: the test shows nothing";
    ASSERT_GE(alpha, 0.95f);
    const Color seat = Controller->SeatColor(1);
    const Color ink{seat.R + (1.0f - seat.R) * 0.25f, seat.G + (1.0f - seat.G) * 0.25f,
                    seat.B + (1.0f - seat.B) * 0.25f, 1.0f};
    // The name's box, GUI pixels: 184 by 26 units, its top 34 units above the tag's point.
    const float scale = UiSkin::Scale();
    const Rect name{p.x - 92.0f * scale, p.y - 34.0f * scale, 184.0f * scale, 26.0f * scale};
    int inked = 0;
    for (int y = static_cast<int>(name.Y); y < static_cast<int>(name.Y + name.Height); ++y) {
        for (int x = static_cast<int>(name.X); x < static_cast<int>(name.X + name.Width); ++x) {
            const Color c = PictureAt(x, y).ToColor();
            const float off = std::max({std::abs(c.R - ink.R), std::abs(c.G - ink.G), std::abs(c.B - ink.B)});
            inked += off < 0.06f ? 1 : 0;
        }
    }
    EXPECT_GE(inked, 20) << "the name is dimmed under the panel: " << inked << " pixels in its colour";
}

INSTANTIATE_TEST_SUITE_P(Screens, TagOverPanelPictures,
                         ::testing::Values(test::PictureScreen{"en", 1280, 720}, test::PictureScreen{"ko", 1280, 720},
                                           test::PictureScreen{"en", 844, 390, 2},
                                           test::PictureScreen{"ko", 844, 390, 2}));

}  // namespace
}  // namespace tarvik

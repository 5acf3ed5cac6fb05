#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/label_plan.h"
#include "client/match/match_set.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/world/scene/name_tag_layout.h"
#include "core/contracts/match_result.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"
#include "hud_fixture.h"
#include "support/ui_picture_fixture.h"

namespace tarvik::test {

/// The screen a battle picture is drawn for: the language code ("en" or "ko"), its width and height in pixels, or with
/// a pixel ratio a browser page of that many points, as a phone shows the web build.
struct PictureScreen {
    std::string_view Code;
    int W = 0;
    int H = 0;
    int Ratio = 0;

    friend void PrintTo(const PictureScreen& s, std::ostream* out) {
        *out << s.Code << " " << s.W << "x" << s.H;
        if (s.Ratio > 0) {
            *out << " at " << s.Ratio;
        }
    }
};

/// A HUD test drawn at the screen of its parameter, with the application's own screens hidden so that only what the
/// test draws shows over the battle.
class HudPictureTest : public HudTest, public ::testing::WithParamInterface<PictureScreen> {
protected:
    void SetUp() override {
        HudTest::SetUp();
        const PictureScreen& screen = GetParam();
        const int pixels = std::max(screen.Ratio, 1);
        _code = screen.Code;
        _width = screen.W * pixels;
        _height = screen.H * pixels;
        BeginPictureScreen(_code, _width, _height);
        if (screen.Ratio > 0) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(static_cast<float>(screen.Ratio));
        }
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        // Only the HUD under test draws: the application would show its title behind it.
        GameApp::HideGui = true;
    }

    void TearDown() override {
        GameApp::HideGui = false;
        Hud.reset();
        Platform::Reset();
        WebPageBridge::ResetForTests();
        HudTest::TearDown();
    }

    /// Plays the first round of the set in a new world, driven by a controller and shown with a HUD; the AI seats
    /// wait.
    void StartRound(const std::shared_ptr<MatchSet>& match) {
        auto setup = std::make_shared<BattleSetup>(match->CreateRoundSetup(5));
        Session = std::make_shared<BattleSession>(match, setup);
        Session->AiSuspended = true;
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Controller = std::make_unique<BattleController>(Session, *World, 77u, 0);
        Hud = std::make_unique<BattleHud>(*App, *Controller);
        Seconds(1.0f);
    }

    /// Ends the battle with the seats placed in seat order and seat 1 knocked out.
    void EndInSeatOrder() {
        BattleState& state = *Controller->State();
        auto result = std::make_shared<MatchResult>();
        result->WinnerSeat = 0;
        result->Reason = "elimination";
        for (int seat = 0; seat < state.PlayerCount(); ++seat) {
            result->Placements.push_back(
                {.Seat = seat, .Team = seat, .Placement = seat + 1, .Points = 0.6 - 0.2 * seat});
        }
        state.Tanks[1].Alive = false;
        state.Tanks[1].Hp = 0;
        state.Result = result;
        state.Phase = std::string(PhaseNames::Ended);
    }

    /// A frame of the battle, then the world and what `draw` draws drawn into a picture of the screen's size, saved
    /// as build/test-pictures/hud/`name`_<language>_<width>x<height>.png. Checks that no rectangle left the screen.
    void DrawPicture(const std::string& name, const std::function<void()>& draw) {
        Frames(1);
        Controller->Update(Step);
        BeforePicture();
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = Rig->Camera();
        // The camera keeps the picture as its target through the GUI passes too, so that everything projected into
        // the view (tags, ghosts, hazard labels) lands where it does on a screen of that size.
        camera->Target = target;
        camera->Render();
        Subscription callback = Gui::AddCallback(10, [&draw] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        Time::BeginFrame();
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass publishes the rectangles that the second one's hit tests read; the tags are then laid
            // out again for the picture's size (the frames laid them out for the test's small window), and the
            // labels placed again around them. Only the second pass is painted, so that the see-through panels are
            // not laid over themselves.
            if (pass == 1) {
                World->Tags->Update(camera, World->Tanks());
                LabelPlan::ResetForTests();
            }
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, PicturePointer, glm::vec2(_width, _height), {});
            if (pass == 1) {
                ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(_width, _height)))
                    << GuiRenderer::LastError();
            }
        }
        Texture pixels(_width, _height);
        pixels.ReadPixels(0, 0, _width, _height, 0, 0);
        RenderTexture::SetActive(nullptr);
        camera->Target = nullptr;
        WriteTestPicture("hud", PictureFile(name, _code, {_width, _height}), pixels.EncodeToPng());
        LastPicture.assign(pixels.Pixels().begin(), pixels.Pixels().end());
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << name << ": " << first.X << "," << first.Y << " " << first.Width << "x" << first.Height;
    }

    /// Runs after the frame of a picture, before it is drawn.
    virtual void BeforePicture() {}

    /// The pixel of the last picture at a GUI point (y down), or black outside it.
    [[nodiscard]] Color32 PictureAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height || LastPicture.empty()) {
            return {};
        }
        // Read-backs have row 0 at the bottom.
        return LastPicture[static_cast<size_t>(_height - 1 - y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
    }

    GameApp* App = nullptr;
    std::unique_ptr<BattleHud> Hud;
    /// Where the mouse rests while a picture is drawn, GUI pixels; off the screen unless a test moves it.
    glm::vec2 PicturePointer{-100.0f};
    /// The pixels of the last picture drawn, bottom row first.
    std::vector<Color32> LastPicture;
    std::string _code;
    int _width = 0;
    int _height = 0;
};

/// Both languages at a desktop's two sizes, a small netbook's and a phone's.
inline auto AllPictureScreens() {
    return ::testing::Values(PictureScreen{"en", 1280, 720}, PictureScreen{"ko", 1280, 720},
                             PictureScreen{"en", 1920, 1080}, PictureScreen{"ko", 1920, 1080},
                             PictureScreen{"en", 1024, 600}, PictureScreen{"ko", 1024, 600},
                             PictureScreen{"en", 844, 390}, PictureScreen{"ko", 844, 390});
}

/// A phone's browser: 844 x 390 points at a pixel ratio of 2, in both languages.
inline auto PhoneBrowserScreens() {
    return ::testing::Values(PictureScreen{"en", 844, 390, 2}, PictureScreen{"ko", 844, 390, 2});
}

/// Two phones' browsers (844 x 390 and 740 x 360 points at a pixel ratio of 2) and a small desktop window of
/// 1024 x 560, in both languages.
inline auto SmallPictureScreens() {
    return ::testing::Values(PictureScreen{"en", 844, 390, 2}, PictureScreen{"ko", 844, 390, 2},
                             PictureScreen{"en", 740, 360, 2}, PictureScreen{"ko", 740, 360, 2},
                             PictureScreen{"en", 1024, 560}, PictureScreen{"ko", 1024, 560});
}

}  // namespace tarvik::test

// What the feel puts on the battle HUD after a deadly direct hit (damage number with its crit, shield label, kill
// feed, callout banner and the victim's last word), in English and Korean, at a desktop's 1280 x 720 and
// 1920 x 1080 and a phone's 844 x 390, written into build/test-pictures/feel/ for a person to look at. The checks
// catch rectangles that leave the screen.
#include <string>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "client/app/hud/callout_layer.h"
#include "client/app/hud/hud_fixture.h"
#include "client/services/feel/feel_director.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/light.h"
#include "host/system/platform.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Screen = std::tuple<std::string_view, int, int>;

EffectEvent Event(std::string_view kind, int seat, int amount = 0, std::optional<std::string> detail = std::nullopt) {
    EffectEvent e;
    e.Kind = std::string(kind);
    e.Seat = seat;
    e.Amount = amount;
    e.Detail = std::move(detail);
    return e;
}

class FeelPictures : public test::HudTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto [code, width, height] = GetParam();
        _code = code;
        _width = width;
        _height = height;
        test::BeginPictureScreen(code, width, height);
        StartBattle();
    }

    void TearDown() override {
        Platform::Reset();
        HudTest::TearDown();
    }

    /// The world and the feel overlays drawn into a picture of the screen's size.
    void Picture(const std::string& scene) {
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = Rig->Camera();
        camera->Target = target;
        camera->Render();
        Subscription callback = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            CalloutLayer::Draw(*Controller);
            UiSkin::End();
        });
        Time::BeginFrame();
        RenderTexture::SetActive(target.get());
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(_width, _height))) << GuiRenderer::LastError();
        Texture pixels(_width, _height);
        pixels.ReadPixels(0, 0, _width, _height, 0, 0);
        RenderTexture::SetActive(nullptr);
        camera->Target = nullptr;
        test::WriteTestPicture("feel", test::PictureFile(scene, _code, {_width, _height}), pixels.EncodeToPng());
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << scene << ": " << first.X << "," << first.Y << " " << first.Width << "x" << first.Height;
    }

private:
    std::string _code;
    int _width = 0;
    int _height = 0;
};

TEST_P(FeelPictures, ADeadlyDirectHit) {
    FeelDirector* feel = FeelDirector::Current();
    ASSERT_NE(feel, nullptr);
    ASSERT_EQ(feel->World(), World);
    ResolveResult passed = Session->Submit(PassCommand(Session->State()->CurrentSeat));
    ASSERT_TRUE(passed.Accepted);
    Session->PreviousState()->Tank(1)->Hp = 5;
    Session->PreviousState()->Tank(0)->ShieldHp = 40;

    auto r = std::make_shared<ResolveResult>();
    r->Accepted = true;
    r->State = Session->State();
    r->Event = std::make_shared<ActionResolved>();
    r->Event->Seat = 0;
    r->Event->Version = 41;
    for (const EffectEvent& e :
         {Event("TankDamaged", 1, 30, "direct"), Event("ShieldAbsorbed", 0, 15), Event("TankEliminated", 1)}) {
        r->Event->OrderedEffects.push_back(e);
    }
    World->RaiseReplayStarting(*r, FireCommand(0, "standard", 0, 450, 60));
    for (const EffectEvent& e : r->Event->OrderedEffects) {
        World->PresentEffect(e);
    }
    // Earlier lines of the kill feed, as a longer match leaves them.
    feel->KillFeed.Add(Loc::F("feel.feed.self", "P1", Loc::T("kill.fell_out")), Color::White(), 0.0f);
    Frames(1);
    feel->Callouts.Tick(static_cast<float>(Time::UnscaledNow()));
    ASSERT_NE(feel->Callouts.Current(), nullptr);
    Picture("deadly_hit");
}

const auto AllScreens = ::testing::Values(Screen{"en", 1280, 720}, Screen{"ko", 1280, 720}, Screen{"en", 1920, 1080},
                                          Screen{"ko", 1920, 1080}, Screen{"en", 844, 390}, Screen{"ko", 844, 390});

INSTANTIATE_TEST_SUITE_P(Screens, FeelPictures, AllScreens);

}  // namespace
}  // namespace tarvik

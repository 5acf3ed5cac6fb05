#include <gtest/gtest.h>

#include "client/feel/feel_director.h"
#include "client/ui/hud/callout_layer.h"
#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class CalloutLayerTest : public test::HudTest {
protected:
    /// Quads of one GUI frame of the layer.
    size_t DrawnQuads() {
        Subscription callback = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            CalloutLayer::Draw(*Controller);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
        return GuiRunner::DrawList().QuadCount();
    }
};

TEST_F(CalloutLayerTest, DrawsOnlyTheDirectorOfItsOwnWorld) {
    StartBattle();
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    ASSERT_EQ(director->World(), World);
    EXPECT_EQ(DrawnQuads(), 0u);
    const float now = static_cast<float>(Time::UnscaledNow());
    director->KillFeed.Add("P1 took out AI 2", {1.0f, 0.4f, 0.3f, 1.0f}, now);
    director->Callouts.Push(CalloutKind::DoubleKill, "Double Kill!", "", {1.0f, 0.74f, 0.22f, 1.0f}, 5);
    director->Callouts.Tick(now);
    EXPECT_GT(DrawnQuads(), 0u);

    // A director bound to another world (a battle still tearing down, or the next one) is not this battle's.
    BattleWorld& other = BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
    FeelDirector* next = FeelDirector::Attach(&other, Session);
    ASSERT_EQ(FeelDirector::Current(), next);
    next->KillFeed.Add("P1 took out AI 2", {1.0f, 0.4f, 0.3f, 1.0f}, now);
    EXPECT_EQ(DrawnQuads(), 0u);
}

// The banner (94 high with a sub, 20 % down the canvas) and the kill feed (330 wide, 338 from the right edge, up
// to four rows) never overlap, on any canvas from the smallest to the widest.
TEST(CalloutLayout, BannerAndKillFeedNeverOverlap) {
    for (float width : {900.0f, 1024.0f, 1130.0f, 1280.0f, 1706.0f, 2560.0f}) {
        for (float height : {500.0f, 522.0f, 720.0f, 900.0f}) {
            const float seatList = 4.0f * 26.0f + 30.0f;
            const float bw = CalloutLayer::BannerWidth(width);
            const float bannerTop = height * 0.2f - 2.0f - 24.0f;  // the slide starts 24 higher
            const float bannerBottom = height * 0.2f - 2.0f + 94.0f;
            const float feedTop = CalloutLayer::KillFeedTop(seatList, width, height);
            const bool apart =
                (width + bw) / 2.0f <= width - 338.0f || feedTop >= bannerBottom || feedTop + 4.0f * 26.0f <= bannerTop;
            EXPECT_TRUE(apart) << width << "x" << height;
            EXPECT_GE(feedTop, seatList + 16.0f);
            EXPECT_LE(bw, 720.0f);
        }
    }
    // Where there is room, both keep their places: the banner only narrows, the feed stays under the seat list.
    EXPECT_EQ(CalloutLayer::BannerWidth(1280.0f), 1280.0f - 692.0f);
    EXPECT_EQ(CalloutLayer::KillFeedTop(100.0f, 1280.0f, 720.0f), 116.0f);
    EXPECT_EQ(CalloutLayer::BannerWidth(2560.0f), 720.0f);
    // Too narrow to narrow the banner: the feed waits under the banner's band, whether a banner shows or not.
    EXPECT_EQ(CalloutLayer::BannerWidth(900.0f), 720.0f);
    EXPECT_EQ(CalloutLayer::KillFeedTop(100.0f, 900.0f, 506.0f), 506.0f * 0.2f - 2.0f + 94.0f + 8.0f);
}

}  // namespace
}  // namespace tarvik

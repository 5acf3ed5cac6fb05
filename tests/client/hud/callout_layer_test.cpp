/*
 * Checks that the callout layer draws a feel director's feeds only when that director belongs to
 * the world of the controller being drawn. Each check runs one GUI frame holding nothing but the
 * layer and counts its quads. The count of zero before the feeds are filled shows that any later
 * quads come from them.
 */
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
    // Attaching makes this director the current one while Controller still holds the first world,
    // so even a filled kill feed must draw nothing.
    FeelDirector* next = FeelDirector::Attach(&other, Session);
    ASSERT_EQ(FeelDirector::Current(), next);
    next->KillFeed.Add("P1 took out AI 2", {1.0f, 0.4f, 0.3f, 1.0f}, now);
    EXPECT_EQ(DrawnQuads(), 0u);
}

}  // namespace
}  // namespace tarvik

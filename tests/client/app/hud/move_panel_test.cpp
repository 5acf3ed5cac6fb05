/*
 * Runs the move panel through complete GUI frames with made-up mouse events, and checks the texts
 * it builds from a move option. The fixture pins the safe area and the DPI, because click
 * positions are worked out by hand from the panel's layout. A tap on the world fills the layer
 * choices of the move mode, the panel draws them as buttons, and a click on a button feeds back
 * into that mode. The text test needs no frame: it refreshes the texts directly and reads them
 * back.
 */
#include "client/app/hud/move_panel.h"

#include <gtest/gtest.h>

#include "client/app/hud/move_mode.h"
#include "client/world/scene/world_space.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"
#include "host/render/cameras/view_math.h"
#include "host/system/platform.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class MovePanelTest : public test::HudTest {
protected:
    static constexpr int Width = 1280;
    static constexpr int Height = 720;

    void SetUp() override {
        HudTest::SetUp();
        // Platform and MovePanel keep global state, so what is set here outlives the test object
        // unless TearDown resets it.
        Platform::SetSafe({0, 0, static_cast<float>(Width), static_cast<float>(Height)});
        Platform::SetDpi(0);
        MovePanel::ResetForTests();
    }
    void TearDown() override {
        // The callback captures this fixture and draws with its Controller, so it is dropped
        // before the base class takes the battle down.
        _draw.Reset();
        Platform::Reset();
        MovePanel::ResetForTests();
        HudTest::TearDown();
    }

    /// One GUI frame of the move panel at the screen size, with the given events. One callback throughout: control
    /// ids belong to their callback.
    void DrawPanel(std::span<const InputEvent> events, glm::vec2 pointer) {
        if (!_draw.Active()) {
            _draw = Gui::AddCallback(0, [this] {
                UiSkin::Begin();
                MovePanel::Draw(*Controller, UiSkin::Width(), UiSkin::Height());
                UiSkin::End();
            });
        }
        Time::BeginFrame();
        GuiRunner::RunFrame(events, pointer, glm::vec2(Width, Height), {});
    }

    // Press and release go into two separate frames at the same point, so the panel handles the
    // press before it sees the release.
    void Click(glm::vec2 at) {
        InputEvent down;
        down.Kind = InputEventKind::MouseDown;
        down.Position = at;
        DrawPanel(std::span<const InputEvent>(&down, 1), at);
        InputEvent up = down;
        up.Kind = InputEventKind::MouseUp;
        DrawPanel(std::span<const InputEvent>(&up, 1), at);
    }

private:
    Subscription _draw;
};

TEST_F(MovePanelTest, PickingALevelInTheDialogSelectsItAndStops) {
    StartBattle(test::FlatIsland(true));
    Controller->EnterMove(true);
    MoveMode* move = Controller->Move();
    ASSERT_NE(move, nullptr);
    const CellKey high{-2, 0, 4};
    Ray down;
    // The ray starts 5 above the top face of the high cell and points straight down, so it passes
    // through that column. The tap therefore leaves two layers to choose from instead of selecting
    // one at once.
    down.Origin = WorldSpace::TopFace(Controller->State()->Layout(), high) + glm::vec3(0.0f, 5.0f, 0.0f);
    down.Direction = {0.0f, -1.0f, 0.0f};
    move->Tap(down, World->Highlights());
    ASSERT_EQ(move->LayerChoices().size(), 2u);

    // An empty frame with the pointer off the screen registers the callback and draws the dialog
    // once before the click arrives.
    DrawPanel({}, glm::vec2(-1.0f));
    // The dialog lists the highest layer at the top: its first button.
    const float n = 2.0f;
    // These numbers repeat the panel's own layout and must change with it. Two choices give a
    // height of 62 × 2 + 60 = 184; the box is centred, raised by 40 and kept at 80 or lower on the
    // screen.
    const float panelHeight = 62.0f * n + 60.0f;
    const float x = (UiSkin::Width() - 300.0f) / 2.0f;
    const float y = std::max(80.0f, (UiSkin::Height() - panelHeight) / 2.0f - 40.0f);
    const Rect first = UiSkin::V(x + 16, y + 50, 268, 54);
    Click({first.X + first.Width / 2, first.Y + first.Height / 2});
    ASSERT_NE(move->Selected(), nullptr);
    EXPECT_EQ(move->Selected()->Destination, high);
    EXPECT_TRUE(move->LayerChoices().empty());
    EXPECT_FALSE(MovePanel::Line1().empty());
    EXPECT_FALSE(MovePanel::Line2().empty());
}

TEST_F(MovePanelTest, TextsTellTheLevelAndNeverANegativeFuel) {
    StartBattle();
    TankState tank;
    tank.Support = {0, 0, 3};
    tank.Fuel = 1;
    MoveOption option;
    option.Destination = {1, 0, 1};
    option.FuelCost = 3;
    MovePanel::RefreshTexts(option, tank);
    // A search from position 0 that returns 0 means the line starts with this text. Going from
    // level 3 to level 1 is two levels down.
    EXPECT_EQ(MovePanel::Line1().rfind(Loc::F("ui.b.move.destination", 1, Loc::F("hud.levels_down", 2)), 0), 0u);
    // Fuel 1 less a cost of 3 would leave -2; the line shows the full cost and 0 left.
    EXPECT_EQ(MovePanel::Line2(), Loc::F("ui.b.move.fuel", 3, 0));
    option.Destination = {1, 0, 3};
    MovePanel::RefreshTexts(option, tank);
    EXPECT_EQ(MovePanel::Line1().rfind(Loc::F("ui.b.move.destination", 3, Loc::T("hud.same_level")), 0), 0u);
    EXPECT_NE(MovePanel::Legend(true), MovePanel::Legend(false));
}

}  // namespace
}  // namespace tarvik

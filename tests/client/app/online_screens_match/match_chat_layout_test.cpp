// Where the match chat, the status strip and the award ribbon stand on the canvases players have: a 1280 x 720
// window and a phone-sized 844 x 390 one, at the normal and the largest interface size. Neighbours never overlap.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "client/app/chat/chat_panel.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/online/match_chat_layout.h"
#include "client/app/screens/online/online_result_screen.h"
#include "client/services/archive/award_ceremony.h"
#include "client/ui/kit/ui_skin.h"

namespace tarvik {
namespace {

struct Canvas {
    float W = 0;
    float H = 0;
    std::string Name;
};

/// The virtual canvas of a window of w x h pixels at an interface size: a desktop's, or with a pixel ratio a browser
/// page's.
Canvas CanvasOf(float w, float h, float user, float pixelRatio = 0.0f) {
    const float s = UiSkin::ComputeScale(h, w, h, 0.0f, user, pixelRatio);
    return {w / s, h / s, fmt::format("{}x{} x{} at {}", w, h, user, pixelRatio)};
}

std::array<Canvas, 7> Canvases() {
    // The last is a phone's browser: 844 x 390 points at a pixel ratio of 2.
    return {CanvasOf(1280, 720, 1.0f),      CanvasOf(1280, 720, 1.4f), CanvasOf(844, 390, 1.0f),
            CanvasOf(844, 390, 1.4f),       CanvasOf(1280, 600, 1.0f), CanvasOf(1920, 1080, 1.4f),
            CanvasOf(1688, 780, 1.0f, 2.0f)};
}

/// What the chat may draw on: from its top down to its bar's bottom edge.
Rect Area(const MatchChatPlace& p, float h) {
    return {p.Left, p.Top, p.Width, h - p.Bottom - p.Top};
}

Rect Bar(const MatchChatPlace& p, float h) {
    return {p.Left, h - p.Bottom - ChatPanel::BarHeight, p.Width, ChatPanel::BarHeight};
}

/// The status strip of a two-seat match, under the seat list at the right.
Rect StripOf(const Canvas& c) {
    return {c.W - 270.0f, 80.0f, 262.0f, 48.0f};
}

Rect ResultPanel(const Canvas& c) {
    return OnlineResultScreen::PanelBounds(c.W, c.H);
}

TEST(MatchChatLayoutTest, OverTheBattleTheChatKeepsOffTheStripsAndTheWeaponList) {
    for (const Canvas& c : Canvases()) {
        SCOPED_TRACE(c.Name);
        const Rect strip = StripOf(c);
        const MatchChatPlace place = MatchChatLayout::Battle(c.W, c.H, strip, std::nullopt);
        ASSERT_TRUE(place.Shown);
        const Rect area = Area(place, c.H);
        EXPECT_FALSE(area.Overlaps(strip));
        EXPECT_GE(area.YMin(), HudPanels::TurnStripBottom) << "the chips of the coming turns stay in view";
        EXPECT_GE(place.Width, MatchChatLayout::MinWidth);
        // While the weapon list is open the chat goes below it, or waits for it to close.
        const Rect dialog = WeaponPicker::Bounds(c.W, c.H);
        const MatchChatPlace picking = MatchChatLayout::Battle(c.W, c.H, strip, dialog);
        if (picking.Shown) {
            EXPECT_FALSE(Area(picking, c.H).Overlaps(dialog));
        } else {
            EXPECT_LT(c.H - dialog.YMax(), ChatPanel::BarHeight + 8.0f + 4.0f);
        }
    }
    // Where there is room, as on a 1280 x 720 window at the normal size, the chat stays in use below the list.
    const Canvas wide = CanvasOf(1280, 720, 1.0f);
    EXPECT_TRUE(MatchChatLayout::Battle(wide.W, wide.H, StripOf(wide), WeaponPicker::Bounds(wide.W, wide.H)).Shown);
}

TEST(MatchChatLayoutTest, AStripThatLeavesTooNarrowAChatPushesItsTopDown) {
    // The strip moved left of the turn timer, over the chat's whole width: narrowing would leave no room for the bar.
    const Rect strip{374.0f, 150.0f, 262.0f, 68.0f};
    const MatchChatPlace place = MatchChatLayout::Battle(914.0f, 514.0f, strip, std::nullopt);
    EXPECT_GE(place.Width, MatchChatLayout::MinWidth);
    EXPECT_FLOAT_EQ(place.Top, strip.YMax() + 4.0f);
    EXPECT_FALSE(Area(place, 514.0f).Overlaps(strip));
}

TEST(MatchChatLayoutTest, AtTheResultTheChatAndTheRibbonKeepOffThePanelAndEachOther) {
    for (const Canvas& c : Canvases()) {
        SCOPED_TRACE(c.Name);
        const MatchChatPlace place = MatchChatLayout::Result(c.W, c.H, false);
        const Rect panel = ResultPanel(c);
        const Rect ribbon = AwardCeremony::RibbonBounds(c.W, c.H, OnlineResultScreen::PanelHeight, place.Reserve());
        EXPECT_GE(ribbon.XMin(), 0.0f);
        EXPECT_LE(ribbon.XMax(), c.W);
        EXPECT_FALSE(ribbon.Overlaps(panel));
        if (!place.Shown) {
            continue;
        }
        EXPECT_GE(place.Bottom, 0.0f);
        EXPECT_FALSE(Area(place, c.H).Overlaps(panel));
        EXPECT_FALSE(Bar(place, c.H).Overlaps(ribbon));
        EXPECT_GE(place.Width, 260.0f);
    }
    // On a phone's browser the panel ends above the band along the bottom, where the chat's bar and the ribbon stand
    // side by side.
    const Canvas phone = Canvases().back();
    EXPECT_TRUE(MatchChatLayout::Result(phone.W, phone.H, false).Shown);
    // With room beside the panel, the chat stands there from the top down; so it does while the panel is hidden.
    for (const MatchChatPlace& beside :
         {MatchChatLayout::Result(1280.0f, 720.0f, false), MatchChatLayout::Result(914.0f, 514.0f, true)}) {
        EXPECT_TRUE(beside.Shown);
        EXPECT_FLOAT_EQ(beside.Top, 64.0f);
        EXPECT_FLOAT_EQ(beside.Bottom, 8.0f);
    }
    EXPECT_FLOAT_EQ(MatchChatLayout::Result(1280.0f, 720.0f, false).Width, 304.0f);
}

TEST(MatchChatLayoutTest, TheRibbonMovesPastTheReserveOnlyAlongTheBottom) {
    // Above the panel it stays centred whatever the screen keeps at its left.
    const Rect above = AwardCeremony::RibbonBounds(1280.0f, 720.0f, 420.0f, 312.0f);
    EXPECT_FLOAT_EQ(above.X, 280.0f);
    EXPECT_FLOAT_EQ(above.Width, 720.0f);
    // Along the bottom it starts 8 past the reserve and ends 8 before the edge at the latest.
    const Rect below = AwardCeremony::RibbonBounds(914.0f, 514.0f, 420.0f, 268.0f);
    EXPECT_FLOAT_EQ(below.Y, 474.0f);
    EXPECT_FLOAT_EQ(below.X, 276.0f);
    EXPECT_FLOAT_EQ(below.Width, 630.0f);
    // Without a reserve, as after an offline round, it is centred along the bottom.
    const Rect plain = AwardCeremony::RibbonBounds(914.0f, 514.0f, 420.0f, 0.0f);
    EXPECT_FLOAT_EQ(plain.X, 97.0f);
}

TEST(MatchChatLayoutTest, BesideTheShopTheChatKeepsItsColumn) {
    const MatchChatPlace place = MatchChatLayout::Shop(1280.0f);
    EXPECT_FLOAT_EQ(place.Left, 8.0f);
    EXPECT_FLOAT_EQ(place.Width, 360.0f);
    EXPECT_FLOAT_EQ(place.Top, 120.0f);
    EXPECT_FLOAT_EQ(place.Reserve(), 368.0f);
    EXPECT_FLOAT_EQ(MatchChatLayout::Shop(914.0f).Width, 0.3f * 914.0f);
}

}  // namespace
}  // namespace tarvik

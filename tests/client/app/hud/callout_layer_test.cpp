#include <vector>

#include <gtest/gtest.h>

#include "client/app/hud/callout_layer.h"
#include "client/app/hud/label_clearance.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/weather_panel.h"
#include "client/app/screens/daily_hud.h"
#include "client/services/feel/feel_director.h"
#include "client/world/fx/floating_text_feed.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"
#include "host/system/platform.h"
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

    /// Adds a floating text whose row lands in the middle of `box`, plans a new frame, and checks that the text's
    /// own place meets the box and its planned place does not.
    void ExpectFloatingTextStepsOff(const Rect& box, const char* what) {
        const glm::vec2 screen(static_cast<float>(WindowSize));
        const tarvik::Camera& camera = *Rig->Camera();
        const glm::vec2 point{box.X + box.Width / 2.0f, box.Y + box.Height / 2.0f + 100.0f - TankTags::FeedRowH / 2.0f};
        const Rect gui = UiSkin::V(point.x, point.y, 0.0f, 0.0f);
        World->Feed->Add(camera.ScreenToWorldPoint({gui.X, screen.y - gui.Y, 12.0f}), "-25", Color::White());
        LabelPlan::ResetForTests();
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), screen, {});

        Rect row;
        Rect ink;
        float alpha = 0.0f;
        ASSERT_TRUE(TankTags::PlaceFeed(World->Feed->Entries()[0], camera, Time::UnscaledNow(), row, ink, alpha));
        ASSERT_TRUE(LabelClearance::Meets(ink, box)) << "the text's own place is on the " << what;
        const glm::vec2 shift = LabelPlan::Shift(LabelPlan::Kind::Feed, 0);
        EXPECT_FALSE(LabelClearance::Meets({ink.X + shift.x, ink.Y + shift.y, ink.Width, ink.Height}, box)) << what;
    }

    /// A pending hazard of `kind` on the column (q, r).
    void AddHazard(std::string_view kind, int q, int r) {
        BattleState& state = *Controller->State();
        if (state.Env == nullptr) {
            state.Env = std::make_shared<EnvState>();
        }
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(kind);
        item->Center = state.Tank(0)->Support;
        item->Center.Q = q;
        item->Center.R = r;
        state.Env->Pending.push_back(item);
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

// The kill feed covers the world under the seat list while its lines show: the name tags keep off it as off the
// panels, and a floating text under it steps off it.
TEST_F(CalloutLayerTest, TagsAndLabelsKeepOffTheKillFeed) {
    StartBattle();
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    const float now = static_cast<float>(Time::UnscaledNow());
    for (int line = 0; line < 4; ++line) {
        director->KillFeed.Add("P1 took out AI 2", {1.0f, 0.4f, 0.3f, 1.0f}, now);
    }
    Subscription callback = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        CalloutLayer::Draw(*Controller);
        UiSkin::End();
    });
    const glm::vec2 screen(static_cast<float>(WindowSize));
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), screen, {});
    const Rect feed = CalloutLayer::KillFeedRect(*Controller, director->KillFeed);
    ASSERT_GT(feed.Height, 0.0f);

    ExpectFloatingTextStepsOff(feed, "feed");
    if (HasFatalFailure()) {
        return;
    }

    const Rect drawn = UiSkin::V(feed.X, feed.Y, feed.Width, feed.Height);
    const float margin = TankTags::HudMargin * UiSkin::Scale();
    EXPECT_TRUE(TankTags::NearHud({drawn.X + 10.0f, drawn.Y + 10.0f, 40.0f, 20.0f}));
    EXPECT_TRUE(TankTags::NearHud({drawn.X, drawn.Y + drawn.Height + margin - 1.0f, 40.0f, 20.0f}));
    EXPECT_FALSE(TankTags::NearHud({drawn.X, drawn.Y + drawn.Height + margin + 1.0f, 40.0f, 20.0f}));
}

// A hazard's label stays where it is once drawn: a floating text whose own place is on it steps off it, as off the
// kill feed.
TEST_F(CalloutLayerTest, FloatingTextsKeepOffTheHazardLabels) {
    StartBattle();
    // Between the tanks, clear of their tags, so that the label keeps its own place low enough for a text's row.
    const CellKey& first = Controller->State()->Tank(0)->Support;
    const CellKey& second = Controller->State()->Tank(1)->Support;
    AddHazard(ForecastKinds::Quake, (first.Q + second.Q) / 2, (first.R + second.R) / 2);
    WeatherPanel weather;
    Subscription callback = Gui::AddCallback(10, [this, &weather] {
        UiSkin::Begin();
        CalloutLayer::Draw(*Controller);
        weather.DrawWorldLabels(*Controller);
        UiSkin::End();
    });
    const glm::vec2 screen(static_cast<float>(WindowSize));
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), screen, {});
    ASSERT_EQ(weather.DrawnInks().size(), 1u);

    ExpectFloatingTextStepsOff(weather.DrawnInks()[0], "hazard's label");
}

// Hazards on one column stack their labels a row apart, each 28 above the one before, even where a font's line is
// higher than the row: the lines' leading is no overlap.
TEST_F(CalloutLayerTest, HazardLabelsOnOneColumnStackARowApart) {
    StartBattle();
    // Four rows behind the first tank: nothing stands in the way of the labels up to the sky.
    const CellKey& column = Controller->State()->Tank(0)->Support;
    for (const std::string_view kind : {ForecastKinds::Quake, ForecastKinds::Ignition, ForecastKinds::Aftershock}) {
        AddHazard(kind, column.Q, column.R + 4);
    }
    WeatherPanel weather;
    Subscription callback = Gui::AddCallback(10, [this, &weather] {
        UiSkin::Begin();
        weather.DrawWorldLabels(*Controller);
        UiSkin::End();
    });
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(static_cast<float>(WindowSize)), {});
    const std::span<const Rect> inks = weather.DrawnInks();
    ASSERT_EQ(inks.size(), 3u);
    EXPECT_GT(inks[0].Height, 28.0f) << "the case where lines are higher than their rows";
    for (size_t i = 1; i < inks.size(); ++i) {
        EXPECT_FLOAT_EQ(inks[i - 1].Y + inks[i - 1].Height / 2.0f - (inks[i].Y + inks[i].Height / 2.0f), 28.0f)
            << "label " << i;
        EXPECT_FLOAT_EQ(inks[i - 1].X + inks[i - 1].Width / 2.0f, inks[i].X + inks[i].Width / 2.0f) << "label " << i;
    }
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

/// The band a banner resting at `rest` sweeps, from the start of its slide 24 higher.
Rect Band(const Rect& rest) {
    return {rest.X, rest.Y - 24.0f, rest.Width, rest.Height + 24.0f};
}

// The HUD's top band (the turn chips to 92, a forecast panel to 100 or lower where its lines wrapped) ends above a
// fifth of a desktop's canvas, but a phone's browser (844 x 390 at a pixel ratio of 2: 985 x 455) brings a fifth of
// the height up to the chips: the banner, from the start of its slide, rests 8 under the band, and the kill feed,
// which waits under the banner there, follows it down.
TEST(CalloutLayout, TheBannerRestsUnderTheHudsTopBand) {
    for (const float topBand : {92.0f, 100.0f, 122.0f}) {
        const Rect phone = CalloutLayer::BannerPlace(985.0f, 455.0f, 94.0f, std::nullopt, std::nullopt, {}, topBand);
        EXPECT_FLOAT_EQ(Band(phone).YMin(), topBand + 8.0f);
        const float feedTop = CalloutLayer::KillFeedTop(4.0f * 26.0f + 30.0f, 985.0f, 455.0f, std::nullopt, topBand);
        EXPECT_GE(feedTop, Band(phone).YMax() + 8.0f);
    }
    EXPECT_EQ(CalloutLayer::BannerPlace(1280.0f, 720.0f, 68.0f, std::nullopt, std::nullopt, {}, 100.0f),
              (Rect{346.0f, 720.0f * 0.2f - 2.0f, 588.0f, 68.0f}))
        << "where a fifth of the canvas lies below the band, the banner keeps its place";
    // Under the band it meets the HUD's side columns, the mode buttons and the weapon (to 238) at the left and the
    // seat list (262 wide, 8 from the edge) at the right: it keeps between them.
    const Rect phone = CalloutLayer::BannerPlace(985.0f, 455.0f, 94.0f, std::nullopt, std::nullopt, {}, 100.0f);
    EXPECT_GE(phone.XMin(), 238.0f + 8.0f);
    EXPECT_LE(phone.XMax(), 985.0f - 270.0f - 8.0f);
    EXPECT_GE(phone.Width, CalloutLayer::MinBannerWidth);
}

// The daily challenge's badge stands under the seat list, 262 wide, folded 28 or unfolded 106 high. The banner (with
// its slide) and the kill feed (up to four rows) keep clear of it, and of each other, on every canvas.
TEST(CalloutLayout, BannerAndKillFeedKeepClearOfTheDailyBadge) {
    const float seatList = 2.0f * 26.0f + 30.0f;
    for (float width : {900.0f, 1024.0f, 1130.0f, 1280.0f, 1706.0f}) {
        for (float height : {506.0f, 576.0f, 720.0f, 900.0f}) {
            for (float badgeHeight : {28.0f, 106.0f}) {
                const Rect badge{width - 270.0f, seatList + 14.0f, 262.0f, badgeHeight};
                const Rect rest = CalloutLayer::BannerPlace(width, height, 94.0f, badge);
                const Rect feed{width - 338.0f, CalloutLayer::KillFeedTop(seatList, width, height, badge), 330.0f,
                                4.0f * 26.0f};
                const std::string where = std::to_string(width) + "x" + std::to_string(height);
                EXPECT_FALSE(Band(rest).Overlaps(badge)) << where;
                EXPECT_FALSE(feed.Overlaps(badge)) << where;
                EXPECT_FALSE(feed.Overlaps(Band(rest))) << where;
                EXPECT_FLOAT_EQ(rest.X * 2.0f + rest.Width, width) << where << ": centred";
                EXPECT_GE(rest.Width, CalloutLayer::MinBannerWidth) << where;
                EXPECT_LE(rest.Width, 720.0f) << where;
            }
        }
    }
    // A 1280x720 screen at 125 %: the banner keeps its height and narrows to end 8 left of the badge.
    const Rect narrowed = CalloutLayer::BannerPlace(1024.0f, 576.0f, 94.0f, Rect{754.0f, 96.0f, 262.0f, 106.0f});
    EXPECT_FLOAT_EQ(narrowed.Y, 576.0f * 0.2f - 2.0f);
    EXPECT_FLOAT_EQ(narrowed.X + narrowed.Width, 754.0f - 8.0f);
    // Too narrow for that: the banner rests below the badge, its slide starting 8 under it.
    const Rect dropped = CalloutLayer::BannerPlace(900.0f, 506.0f, 68.0f, Rect{630.0f, 96.0f, 262.0f, 28.0f});
    EXPECT_FLOAT_EQ(dropped.Y, 96.0f + 28.0f + 8.0f + 24.0f);
    EXPECT_FLOAT_EQ(dropped.Width, 720.0f);
    // Outside a daily battle, and where the two never meet, the banner keeps its place.
    for (const std::optional<Rect>& badge : {std::optional<Rect>{}, std::optional<Rect>{Rect{1010, 96, 262, 106}}}) {
        const Rect rest = CalloutLayer::BannerPlace(1280.0f, 720.0f, 68.0f, badge);
        EXPECT_EQ(rest, (Rect{346.0f, 720.0f * 0.2f - 2.0f, 588.0f, 68.0f}));
    }
    // The tutorial's card under the top bar: the banner rests below it, its slide starting 8 under it; a card
    // lower down, over the aim panel, leaves the banner where it was.
    const Rect card{350.0f, 100.0f, 580.0f, 76.0f};
    const Rect belowCard = CalloutLayer::BannerPlace(1280.0f, 720.0f, 94.0f, std::nullopt, card);
    EXPECT_FLOAT_EQ(belowCard.Y, 176.0f + 8.0f + 24.0f);
    EXPECT_FALSE(belowCard.Overlaps(card));
    // A tank's name in the banner's band: the banner rests below it; a second tag under that one, in the new band,
    // sends it below the second; a tag that would take it down onto the aim panel leaves it where it was.
    const Rect name{600.0f, 200.0f, 80.0f, 24.0f};
    const Rect belowName =
        CalloutLayer::BannerPlace(1280.0f, 720.0f, 94.0f, std::nullopt, std::nullopt, std::vector<Rect>{name});
    EXPECT_FLOAT_EQ(belowName.Y, 224.0f + 8.0f + 24.0f);
    const Rect second{300.0f, 260.0f, 80.0f, 24.0f};
    const Rect belowBoth =
        CalloutLayer::BannerPlace(1280.0f, 720.0f, 94.0f, std::nullopt, std::nullopt, std::vector<Rect>{second, name});
    EXPECT_FLOAT_EQ(belowBoth.Y, 284.0f + 8.0f + 24.0f);
    const Rect lowName{600.0f, 200.0f, 80.0f, 270.0f};
    EXPECT_EQ(CalloutLayer::BannerPlace(1280.0f, 720.0f, 68.0f, std::nullopt, std::nullopt, std::vector<Rect>{lowName}),
              (Rect{346.0f, 720.0f * 0.2f - 2.0f, 588.0f, 68.0f}));
    const Rect lowCard{350.0f, 432.0f, 580.0f, 76.0f};
    EXPECT_EQ(CalloutLayer::BannerPlace(1280.0f, 720.0f, 68.0f, std::nullopt, lowCard),
              (Rect{346.0f, 720.0f * 0.2f - 2.0f, 588.0f, 68.0f}));
}

// A 1280 x 720 screen at an interface scale of 140 % gives a canvas of 914 x 514, too narrow for the banner to keep
// off the seat list's column or to end left of the badge under it.
TEST_F(CalloutLayerTest, TheBannerOfADailyBattleKeepsClearOfItsBadge) {
    Platform::SetSafe({0, 0, 1280, 720});
    Platform::SetDpi(0);
    UiSkin::SetUserScale(1.4f);
    DailyHud::ResetForTests();
    StartBattle(nullptr, SeatKind::AiNormal, 20261229);
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    director->Callouts.Push(CalloutKind::TrickShot, "Trick Shot!", "AI 2 made it look easy", {1, 0.5f, 0.4f, 1}, 6);
    director->Callouts.Tick(static_cast<float>(Time::UnscaledNow()));
    // Measured inside the pass, where the skin has laid out this screen's canvas.
    std::optional<Rect> badge;
    Rect banner;
    Rect unmoved;
    Subscription callback = Gui::AddCallback(10, [&] {
        UiSkin::Begin();
        CalloutLayer::Draw(*Controller);
        badge = DailyHud::Bounds(Controller->Config().ChallengeDay, Session->State().get());
        banner = CalloutLayer::BannerRect(*Controller, *director);
        unmoved = CalloutLayer::BannerPlace(UiSkin::Width(), UiSkin::Height(), banner.Height, std::nullopt);
        UiSkin::End();
    });
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    EXPECT_GT(GuiRunner::DrawList().QuadCount(), 0u);
    ASSERT_TRUE(badge.has_value());
    EXPECT_GT(banner.Width, 0.0f);
    EXPECT_FALSE(Band(banner).Overlaps(*badge));
    EXPECT_TRUE(Band(unmoved).Overlaps(*badge)) << "on this canvas the banner has to make way";
    DailyHud::ResetForTests();
    Platform::Reset();
}

}  // namespace
}  // namespace tarvik

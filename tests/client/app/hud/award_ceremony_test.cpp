#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/services/archive/award_catalog.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/round_recap.h"
#include "client/services/archive/round_report.h"
#include "client/services/feel/feel_signals.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class CeremonyTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        AwardCeremony::Cancel();
        _shown =
            FeelSignals::AwardCardShown().Subscribe([this](int index, bool mvp) { Shown.emplace_back(index, mvp); });
    }
    void TearDown() override {
        AwardCeremony::Cancel();
        HudTest::TearDown();
    }

    static RoundReport Report(int mvp, int awards, bool setFinal) {
        RoundReport r;
        r.RoundNo = 3;
        r.Names = {"Ann", "Bo"};
        r.Headline = "Ann wins the round";
        r.MvpSeat = mvp;
        r.MvpLine = mvp >= 0 ? std::optional<std::string>("40 damage") : std::nullopt;
        for (int i = 0; i < awards; ++i) {
            r.Awards.push_back(
                {.Def = &AwardCatalog::All()[static_cast<size_t>(i)], .Seat = i % 2, .Value = 1, .Line = "line"});
        }
        r.SetFinal = setFinal;
        r.SetMvpSeat = setFinal ? 1 : -1;
        r.SetAwards = r.Awards;
        return r;
    }

    /// One GUI frame in which the result screen hands the ceremony its drawing.
    static bool Draw(bool collapsed, float panelHeight = 0.0f) {
        bool showing = false;
        Subscription callback = Gui::AddCallback(10, [&] {
            UiSkin::Begin();
            showing = AwardCeremony::DrawIfActive(collapsed, panelHeight);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
        return showing;
    }

    std::vector<std::pair<int, bool>> Shown;

private:
    Subscription _shown;
};

TEST_F(CeremonyTest, CardsAndKickers) {
    AwardCeremony::Prepare(Report(0, 2, true), false);
    const std::vector<AwardCeremony::Card>& cards = AwardCeremony::Cards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].Title, "MVP");
    EXPECT_EQ(cards[0].Footer, "Ann wins the round");
    EXPECT_EQ(cards[1].Nick, "“" + AwardCatalog::All()[0].Nick() + "”");
    EXPECT_EQ(cards[2].Name, "Bo");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[static_cast<size_t>(i)].Kicker,
                  Loc::F("award.ui.round_awards", 3) + " · " + std::to_string(i + 1) + "/4");
    }
    // The set card keeps its own kicker and lists the set awards with their winners.
    EXPECT_EQ(cards[3].Kicker, Loc::T("award.ui.series_recap"));
    EXPECT_EQ(cards[3].Footer, AwardCatalog::All()[0].Title() + " Ann · " + AwardCatalog::All()[1].Title() + " Bo");
    EXPECT_TRUE(cards[3].Mvp);
    EXPECT_FALSE(cards[1].Mvp);

    // Without MVP the headline card has no seat: gold, no name, the grudge as its footer.
    RoundReport plain = Report(-1, 0, false);
    plain.Grudge = "grudge";
    AwardCeremony::Prepare(plain, false);
    ASSERT_EQ(AwardCeremony::Cards().size(), 1u);
    EXPECT_EQ(AwardCeremony::Cards()[0].Title, Loc::T("award.ui.headline"));
    EXPECT_TRUE(AwardCeremony::Cards()[0].Name.empty());
    EXPECT_EQ(AwardCeremony::Cards()[0].Footer, "grudge");
    EXPECT_EQ(AwardCeremony::Cards()[0].Color, AwardCeremony::Gold);
    AwardCeremony::Prepare(RoundReport(), false);
    EXPECT_TRUE(AwardCeremony::Ribbon().empty());
}

TEST_F(CeremonyTest, OfflineCardsWaitOnlineOnesAdvance) {
    AwardCeremony::Prepare(Report(0, 1, false), false);
    EXPECT_TRUE(AwardCeremony::Active());
    EXPECT_FALSE(AwardCeremony::Showing());
    EXPECT_TRUE(Draw(false));
    EXPECT_EQ(Shown, (std::vector<std::pair<int, bool>>{{0, true}}));
    Seconds(5.0f);
    EXPECT_TRUE(Draw(false));
    EXPECT_EQ(AwardCeremony::Index(), 0);
    AwardCeremony::Next();
    AwardCeremony::Next();
    EXPECT_FALSE(AwardCeremony::Active());
    EXPECT_FALSE(Draw(false));  // the ribbon now, and the result panel under it

    AwardCeremony::Prepare(Report(0, 1, false), true);
    EXPECT_TRUE(Draw(false));
    Seconds(2.4f);
    Draw(false);
    EXPECT_EQ(AwardCeremony::Index(), 0);
    Seconds(0.2f);
    Draw(false);
    EXPECT_EQ(AwardCeremony::Index(), 1);
}

TEST_F(CeremonyTest, CollapsedPanelDropsTheCeremony) {
    AwardCeremony::Prepare(Report(-1, 2, false), false);
    EXPECT_FALSE(Draw(true));
    EXPECT_EQ(Shown, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_FALSE(AwardCeremony::Active());
    EXPECT_FALSE(AwardCeremony::HandleKeys());
}

// A card rises as it comes in, and its buttons and the card itself rise with it: each takes a press while it moves, at
// a slow frame rate as at a fast one, by mouse and by touch, where the player saw it in the last frame (even where it
// no longer stands).
TEST_F(CeremonyTest, TheRisingCardTakesAPressWhileItMoves) {
    Subscription callback = Gui::AddCallback(10, [] {
        UiSkin::Begin();
        (void)AwardCeremony::DrawIfActive(false, 0.0f);
        UiSkin::End();
    });
    struct Case {
        float Step;
        bool Touch;
        bool OnCard;       // the card itself rather than its next button
        bool NearTheFoot;  // a pixel above the bottom of where it was seen
    };
    std::vector<Case> cases;
    for (float step : {Step, 0.3f}) {
        for (bool touch : {false, true}) {
            for (bool onCard : {false, true}) {
                for (bool foot : {false, true}) {
                    cases.push_back({step, touch, onCard, foot});
                }
            }
        }
    }
    for (const Case& c : cases) {
        const std::string name = std::string(c.Step == Step ? "fast" : "slow") + (c.Touch ? " touch" : " mouse") +
                                 (c.OnCard ? " on the card" : " on next") + (c.NearTheFoot ? " near the foot" : "");
        Time::SetCaptureStep(c.Step);
        AwardCeremony::Prepare(Report(0, 1, false), false);
        // The first frame shows the card at the foot of its rise; every later one until it stands draws it higher.
        Frames(1);
        ASSERT_TRUE(AwardCeremony::Showing()) << name;
        // The card, skip and next, as the player sees them; the card's body takes a tap down to 70 units above its
        // foot.
        const std::span<const Rect> drawn = UiSkin::PublishedRects();
        ASSERT_EQ(drawn.size(), 3u) << name;
        const Rect card = drawn[0];
        const Rect seen = c.OnCard ? Rect{card.X, card.Y, card.Width, card.Height - 70.0f * UiSkin::Scale()} : drawn[2];
        const glm::vec2 at{seen.X + seen.Width / 2.0f, c.NearTheFoot ? seen.Y + seen.Height - 1.0f : seen.Y + 10.0f};
        if (c.Touch) {
            InputFeed::TouchChanged(1, TouchPhase::Began, at);
            Frames(1);
            InputFeed::TouchChanged(1, TouchPhase::Ended, at);
        } else {
            InputFeed::Button(PointerButton::Left, true, at);
            InputFeed::Button(PointerButton::Left, false, at);
        }
        Frames(1);
        EXPECT_EQ(AwardCeremony::Index(), 1) << name;
        AwardCeremony::Cancel();
        Frames(1);
    }
    Time::SetCaptureStep(Step);
}

// Online, a card runs out on its own. A tap that lands in the frame it does was meant for the card the player saw:
// it ends that card and nothing more, so the next card, which rose in its place in that frame, is not skipped unseen.
TEST_F(CeremonyTest, ATapAsAnOnlineCardRunsOutSkipsNoUnseenCard) {
    Subscription callback = Gui::AddCallback(10, [] {
        UiSkin::Begin();
        (void)AwardCeremony::DrawIfActive(false, 0.0f);
        UiSkin::End();
    });
    const int runOut = static_cast<int>(std::lround(AwardCeremony::OnlineCardSeconds / Step));
    for (bool onCard : {false, true}) {
        for (int wait = runOut - 3; wait <= runOut + 2; ++wait) {
            const std::string name =
                std::string(onCard ? "on the card" : "on next") + " after " + std::to_string(wait) + " frames";
            AwardCeremony::Prepare(Report(0, 2, false), true);
            Frames(1 + wait);
            ASSERT_TRUE(AwardCeremony::Showing()) << name;
            const int before = AwardCeremony::Index();
            const std::span<const Rect> drawn = UiSkin::PublishedRects();
            ASSERT_EQ(drawn.size(), 3u) << name;
            const Rect seen = onCard ? drawn[0] : drawn[2];
            const glm::vec2 at{seen.X + seen.Width / 2.0f, seen.Y + 10.0f};
            InputFeed::Button(PointerButton::Left, true, at);
            InputFeed::Button(PointerButton::Left, false, at);
            Frames(1);
            EXPECT_EQ(AwardCeremony::Index(), before + 1) << name;
            AwardCeremony::Cancel();
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

class RecapTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RoundRecap::ResetForTests();
        auto config = std::make_shared<MatchConfig>();
        config->Map = test::FlatIsland();
        config->Rounds = 2;
        Set = std::make_shared<MatchSet>(config, 1);
        _opened = FeelSignals::ShopOpened().Subscribe([this](int seat) { Opened.push_back(seat); });
    }
    void TearDown() override {
        RoundRecap::ResetForTests();
        HudTest::TearDown();
    }

    /// Quads of one GUI frame of the header for a shop of that virtual width.
    size_t Header(int seat, float width) {
        Subscription callback = Gui::AddCallback(10, [&] {
            UiSkin::Begin();
            RoundRecap::DrawShopHeader(Set.get(), seat, width);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
        return GuiRunner::DrawList().QuadCount();
    }

    std::shared_ptr<MatchSet> Set;
    std::vector<int> Opened;

private:
    Subscription _opened;
};

TEST_F(RecapTest, PayoutTextAndNarrowShops) {
    // No payout list: the ruleset's round reward.
    EXPECT_EQ(Header(0, 700.0f), 0u);  // a = 358, b = 138: too narrow for the strip
    EXPECT_EQ(RoundRecap::Earnings(), Loc::F("award.ui.round_reward", Set->Rules()->CreditsPerShop));
    EXPECT_EQ(Opened, std::vector<int>{0});
    Header(0, 1280.0f);
    EXPECT_EQ(Opened, std::vector<int>{0});  // once per seat

    LedgerLine line;
    line.Seat = 1;
    line.Base = 500;
    line.KillBonus = 250;
    line.Total = 750;
    Set->LastPayouts = std::vector<LedgerLine>{line};
    EXPECT_GT(Header(1, 1280.0f), 0u);
    // Only the parts that paid something are named.
    EXPECT_EQ(RoundRecap::Earnings(), "Pay +750 = 500 base +250 KO");
    EXPECT_EQ(Opened, (std::vector<int>{0, 1}));
    // A seat without a line of its own gets the round reward.
    Header(0, 1280.0f);
    EXPECT_EQ(RoundRecap::Earnings(), Loc::F("award.ui.round_reward", Set->Rules()->CreditsPerShop));

    // The next set, with the same seed and most likely at the freed set's address, opens its shops anew.
    std::shared_ptr<MatchConfig> config = Set->SharedConfig();
    Set.reset();
    Set = std::make_shared<MatchSet>(config, 1);
    Header(0, 700.0f);
    EXPECT_EQ(Opened, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(RecapTest, BusyRoundsPayFitsBesideTheDoneButtonUncut) {
    const LedgerLine line{.Seat = 0,
                          .Base = 500,
                          .DamageBonus = 412,
                          .KillBonus = 250,
                          .CellBonus = 38,
                          .RepairPenalty = 24,
                          .Interest = 70,
                          .Total = 1246};
    Set->LastPayouts = std::vector<LedgerLine>{line};
    // A 1280 x 720 window with the large interface is 1067 units wide; the wider of the line's two strips is left.
    const float w = 1280.0f / 1.2f;
    const float strip = UiSkin::V(0.0f, 0.0f, w - 204.0f - (w / 2.0f + 8.0f), 24.0f).Width;
    for (const GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        Header(0, w);
        TextFit::StylePtr fitted;
        EXPECT_EQ(TextFit::Fit(UiSkin::Styles().SmallBold, RoundRecap::Earnings(), strip, fitted),
                  RoundRecap::Earnings());
    }
}

}  // namespace
}  // namespace tarvik

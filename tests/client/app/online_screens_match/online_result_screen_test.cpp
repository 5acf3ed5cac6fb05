// The online result screen: its rows and points, the headline, and the keys that leave, hide and show it.
#include <gtest/gtest.h>

#include "client/services/archive/award_ceremony.h"
#include "client/services/texts/texts.h"
#include "match_screens_fixture.h"

namespace tarvik {
namespace {

class ResultTest : public test::MatchScreensTest {
protected:
    void SetUp() override {
        MatchScreensTest::SetUp();
        AwardCeremony::Cancel();
        MakeMatch(3);
        Battle.Names = {"Ann", "<b>Bob</b>", "Cy"};
        Draw = [this] { Result->Draw(); };
        Keys = [this] { Result->HandleKeys(); };
    }
    void TearDown() override {
        AwardCeremony::Cancel();
        MatchScreensTest::TearDown();
    }
    [[nodiscard]] static std::shared_ptr<FinalView> Final(std::vector<int32_t> places, std::vector<double> points,
                                                          std::vector<std::string> outcomes) {
        auto f = std::make_shared<FinalView>();
        f->Placements = std::move(places);
        f->Points = std::move(points);
        f->Outcomes = std::move(outcomes);
        return f;
    }
};

TEST_F(ResultTest, PointsAreWholeHundredthsHalvesToEven) {
    EXPECT_EQ(OnlineResultScreen::Pts(0.5), "50");
    EXPECT_EQ(OnlineResultScreen::Pts(0.125), "12");
    EXPECT_EQ(OnlineResultScreen::Pts(1.5), "150");
    EXPECT_EQ(OnlineResultScreen::Pts(0.0), "0");
}

TEST_F(ResultTest, ARoundWithoutAPresentedRoundListsEverySeatLast) {
    const std::vector<std::string> rows = Result->Rows(nullptr, nullptr);
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string& row : rows) {
        EXPECT_EQ(row.rfind(Texts::Place(OnlineResultScreen::NoPlace), 0) == 0 ||
                      row.rfind("<b>" + Texts::Place(OnlineResultScreen::NoPlace), 0) == 0,
                  true)
            << row;
    }
}

TEST_F(ResultTest, RowsSortByPlaceMarkMeAndForfeitsAndShowNamesAsWritten) {
    const std::shared_ptr<FinalView> f = Final({3, 1, 2}, {0.0, 1.0, 0.5}, {"loss", "win", "loss"});
    Model().Forfeited[2] = true;
    const std::vector<std::string> rows = Result->Rows(f.get(), nullptr);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              Texts::Place(1) + "  " + LiteralText::Of("<b>Bob</b>") + "   " + Loc::F("ui.b.common.points", "100"));
    EXPECT_EQ(rows[1],
              Texts::Place(2) + "  Cy   " + Loc::F("ui.b.common.points", "50") + "  (" + Loc::T("hud.forfeit") + ")");
    EXPECT_EQ(rows[2], "<b>" + Texts::Place(3) + "  " + Battle.FullSeatName(0) + "   " +
                           Loc::F("ui.b.common.points", "0") + "</b>");
    EXPECT_EQ(Result->Headline(*f), Loc::T("match.lose"));
    EXPECT_EQ(Result->Headline(*Final({1}, {1.0}, {"win"})), Loc::T("match.win"));
    EXPECT_EQ(Result->Headline(*Final({}, {}, {})), Loc::T("hud.match_over"));
}

TEST_F(ResultTest, ALongerMatchShowsTheRoundAndTheSetTotal) {
    Model().RoundLimit = 3;
    Model().SetPoints = {2.0, 0.5, 1.25};
    auto round = std::make_shared<RoundView>();
    round->Placements = std::vector<int32_t>{1, 3, 2};
    round->Points = std::vector<double>{1.0, 0.0, 0.5};
    const std::vector<std::string> rows = Result->Rows(nullptr, round.get());
    EXPECT_EQ(rows[1], Texts::Place(2) + "  Cy   " + Loc::F("ui.b.result.round_series", "50", "125"));
}

TEST_F(ResultTest, CancelLeavesOnlyAFinishedMatchAndHTogglesThePanel) {
    Gui();
    Press(Key::Escape);
    EXPECT_TRUE(Host.Calls.empty());
    Press(Key::H);
    EXPECT_TRUE(Result->Hidden());
    Press(Key::H);
    EXPECT_FALSE(Result->Hidden());
    Battle.Final = Final({1, 2, 3}, {1.0, 0.0, 0.0}, {"win", "loss", "loss"});
    EXPECT_TRUE(Result->Final());
    Press(Key::Escape);
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"leave"});
}

TEST_F(ResultTest, TheViewButtonHidesThePanelAndTheShowButtonBringsItBack) {
    Battle.Final = Final({1, 2, 3}, {1.0, 0.0, 0.0}, {"win", "loss", "loss"});
    Gui();
    const float panelTop = (UiSkin::Height() - std::min(420.0f, UiSkin::Height() - 8.0f)) / 2.0f;
    ClickAt(UiSkin::Width() / 2.0f + 120.0f, panelTop + 420.0f - 70.0f + 26.0f);
    EXPECT_TRUE(Result->Hidden());
    ClickAt(UiSkin::Width() / 2.0f, UiSkin::Height() - 44.0f);
    EXPECT_FALSE(Result->Hidden());
}

}  // namespace
}  // namespace tarvik

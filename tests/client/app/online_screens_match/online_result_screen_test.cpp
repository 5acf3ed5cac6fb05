// The online result screen: its rows and points, the headline, and the keys that leave, hide and show it.
#include <gtest/gtest.h>

#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/round_report.h"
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

// The last awards card's "Results" button lies over the result panel's "View battlefield" at a phone's size, in
// either language: one tap of it (pressed and released in one frame, over two frames, or in the frame the card runs
// out and the panel takes its place) ends the awards and presses nothing on the panel that comes next. The picture
// after the tap as the card runs out goes to build/test-pictures/online/.
TEST_F(ResultTest, ATapThatEndsTheAwardsPressesNothingOnTheResultPanel) {
    Battle.Final = Final({1, 2, 3}, {1.0, 0.0, 0.0}, {"win", "loss", "loss"});
    const test::PictureSize phone{844, 390};
    Width = phone.W;
    Height = phone.H;
    RoundReport report;
    report.RoundNo = 1;
    report.Names = {"Ann", "Bob", "Cy"};
    report.Headline = "Ann wins";
    // Every GUI frame of the fixture is two steps of the clock; the card runs out a quarter of a frame after the start
    // of one, whatever the clock's rounding.
    constexpr float Step = 0.0173f;
    Time::SetCaptureStep(Step);
    struct Case {
        const char* Name;
        int ReadFrames;  // how many frames the card was shown before the tap
        bool SplitFrames;
    };
    // The frame in which the card runs out, and those around it.
    const int runOut = static_cast<int>(std::ceil(AwardCeremony::OnlineCardSeconds / (2.0f * Step)));
    std::vector<Case> cases{{"one frame", runOut / 2, false}, {"two frames", runOut / 2, true}};
    for (int frames = runOut - 2; frames <= runOut + 1; ++frames) {
        cases.push_back({"as the card runs out", frames, false});
    }
    for (const char* language : {"en", "ko"}) {
        SetLanguage(language);
        for (const Case& c : cases) {
            if (Result->Hidden()) {
                Press(Key::H);
            }
            AwardCeremony::Prepare(report, true);
            ASSERT_EQ(AwardCeremony::Cards().size(), 1u) << c.Name;
            Gui();
            // Where the card's button and the panel's view button overlap.
            const float w = std::min(UiSkin::Width() - 24.0f, 580.0f);
            const float h = std::min(UiSkin::Height() - 16.0f, 340.0f);
            const Rect results{(UiSkin::Width() - w) / 2.0f + w - 222.0f, (UiSkin::Height() - h) / 2.0f + h - 62.0f,
                               210.0f, 50.0f};
            const Rect panel = OnlineResultScreen::PanelBounds(UiSkin::Width(), UiSkin::Height());
            const Rect view{UiSkin::Width() / 2.0f + 10.0f, panel.Y + panel.Height - 70.0f, 220.0f, 52.0f};
            const float x =
                (std::max(results.X, view.X) + std::min(results.X + results.Width, view.X + view.Width)) / 2.0f;
            const float y =
                (std::max(results.Y, view.Y) + std::min(results.Y + results.Height, view.Y + view.Height)) / 2.0f;
            ASSERT_TRUE(results.Contains({x, y}) && view.Contains({x, y})) << "the buttons overlap at a phone's size";
            for (int frame = 1; frame < c.ReadFrames; ++frame) {
                Gui();
            }
            if (!AwardCeremony::Active()) {
                // The card ran out before the tap: the player saw the panel, and its button is theirs to press.
                continue;
            }
            const glm::vec2 p = At(x, y);
            Pointer = p;
            if (c.SplitFrames) {
                Gui({Mouse(InputEventKind::MouseDown, p)});
                Gui({Mouse(InputEventKind::MouseUp, p)});
            } else {
                Gui({Mouse(InputEventKind::MouseDown, p), Mouse(InputEventKind::MouseUp, p)});
            }
            Gui();
            EXPECT_FALSE(AwardCeremony::Active()) << language << ", " << c.Name << ", " << c.ReadFrames;
            EXPECT_FALSE(Result->Hidden())
                << language << ", " << c.Name << ", " << c.ReadFrames << ": the result panel was skipped";
            if (c.ReadFrames == runOut) {
                test::SaveUiPicture("online", "result_after_awards_tap", language, phone, *Picture());
            }
        }
    }
    Time::SetCaptureStep(std::nullopt);
}

}  // namespace
}  // namespace tarvik

// The ranking modal's pages and failures, and the official map list's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "client/app/archive/art/archive_art.h"
#include "client/app/screens/online/official_map_list.h"
#include "client/app/screens/online/ranking_screen.h"
#include "client/services/online/ranking_board.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "online_screens_fixture.h"

namespace tarvik {
namespace {

// Builds a ranking answer with the given number of leaders. Names count from 0 and positions from
// 1, so Board(2) holds P0 at position 1 and P1 at position 2, and Board(0) an empty list. The two
// player totals stay fixed whatever the argument, so they say nothing about the list's length.
std::string Board(int leaders) {
    std::string s = R"({"registeredPlayers":5,"rankedPlayers":4,"me":{"nickname":"Ann"},"leaders":[)";
    for (int i = 0; i < leaders; ++i) {
        s += std::string(i > 0 ? "," : "") + R"({"nickname":"P)" + std::to_string(i) + R"(","position":)" +
             std::to_string(i + 1) + "}";
    }
    return s + "]}";
}

class RankingTest : public test::OnlineScreensTest {
protected:
    // Signs in and waits out the load of the board, so that a test's own change of RankingAnswer
    // or of the session's flags is not overtaken by an earlier request. A failed assertion here
    // keeps the test's body from running.
    void SetUp() override {
        OnlineScreensTest::SetUp();
        MakeHub();
        Hub->Show();
        ASSERT_TRUE(Until([&] { return !Session->Busy; }));
        ASSERT_TRUE(SignIn());
        ASSERT_TRUE(Until([&] { return !Session->RankingLoading; }));
    }
    void Open(const std::string& answer) {
        RankingAnswer = answer;
        Hub->Ranking().Show();
        ASSERT_TRUE(Until([&] { return !Session->RankingLoading; }));
        Gui();
    }
};

TEST_F(RankingTest, OpensOnTheFirstPageWithAFreshBoard) {
    Open(Board(40));
    // Leaves the first page, so that the page 0 found below is the work of Show() and not the
    // starting value.
    Hub->Ranking().SetPage(2);
    Gui();
    RankingAnswer = Board(3);
    Hub->Ranking().Show();
    EXPECT_EQ(Hub->Ranking().Page(), 0);
    // Read straight after Show(), before Until lets the answer arrive and end the loading.
    EXPECT_TRUE(Session->RankingLoading) << "the modal asks for the board again";
    ASSERT_TRUE(Until([&] { return !Session->RankingLoading; }));
    EXPECT_EQ(Session->Ranking->Leaders.size(), 3u);
}

TEST_F(RankingTest, AFailedLoadOffersARefresh) {
    // No board and no failure stands for a load under way. SetVisible(true) opens the modal
    // without the request that Show() sends, which would disturb the state set by hand.
    Session->Ranking.reset();
    Session->RankingFailed = false;
    Hub->Ranking().SetVisible(true);
    Gui();
    EXPECT_EQ(Hub->Ranking().Nav().NextIndex(), 1) << "loading: only the close button";
    Session->RankingFailed = true;
    Gui();
    EXPECT_EQ(Hub->Ranking().Nav().NextIndex(), 2) << "failed: close and refresh";
}

TEST_F(RankingTest, PagesWrapBothWays) {
    Open(Board(40));
    const int rows = RankingScreen::RowsPerPage();
    const int pages = RankingScreen::Pages(40, rows);
    // With two pages a step back and a step forward from page 0 would both end on page 1, so the
    // directions could not be told apart.
    ASSERT_GT(pages, 2);
    Hub->Ranking().Nav().SetFocus(1);
    Press(Key::Left);
    EXPECT_EQ(Hub->Ranking().Page(), pages - 1);
    Press(Key::Right);
    EXPECT_EQ(Hub->Ranking().Page(), 0);
    // A board that shrinks keeps a valid page.
    Hub->Ranking().SetPage(pages - 1);
    // The board is shortened behind the modal's back. One leader makes one page, so the next frame
    // has to bring the page from the last one back to 0.
    Session->Ranking->Leaders.resize(1);
    Gui();
    EXPECT_EQ(Hub->Ranking().Page(), 0);
}

// The page count is rounded up and is at least 1: 10 leaders at 5 a page make 2 pages, and an
// eleventh opens a third.
TEST_F(RankingTest, EmptyBoardsHaveOnePageAndTheBannerTakesRows) {
    EXPECT_EQ(RankingScreen::Pages(0, 5), 1);
    EXPECT_EQ(RankingScreen::Pages(10, 5), 2);
    EXPECT_EQ(RankingScreen::Pages(11, 5), 3);
    Gui();
    const int rows = RankingScreen::RowsPerPage();
    // The reserve is static, shared by the tests of this program; the fixture's ResetStores() puts
    // it back to 0.
    UpdateBanner::FooterReserve = 200.0f;
    EXPECT_LT(RankingScreen::RowsPerPage(), rows);
    EXPECT_GE(RankingScreen::RowsPerPage(), 1);
}

TEST_F(RankingTest, EscapeClosesOnlyTheModal) {
    Open(Board(2));
    Press(Key::Escape);
    EXPECT_FALSE(Hub->Ranking().Visible());
    EXPECT_TRUE(Hub->Visible());
}

using RankingButtonTest = test::OnlineScreensTest;

// The hub's ranking button is at most 180 units wide: every grade's label fits it whole, in both languages.
TEST_F(RankingButtonTest, EveryGradeFitsTheHubsRankingButtonUncut) {
    for (const char* language : {"en", "ko"}) {
        SetLanguage(language);
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{844, 390}}) {
            Width = width;
            Height = height;
            // Texts fitted for the previous language or size must not answer for this one.
            ResetCaches();
            // The check takes the place of the hub in the GUI callback, so it runs when Gui()
            // draws the frame. Width and height are captured by name with initialisers because
            // they are structured bindings, which a plain capture could not take before C++20.
            Draw = [&, width = width, height = height] {
                const Rect r = UiSkin::R(184.0f, 12.0f, std::min(180.0f, UiSkin::Width() - 354.0f), 44.0f);
                for (const std::string_view code : ArchiveArt::RankCodes) {
                    const std::string key = "rank." + std::string(code);
                    const std::string grade = Loc::T(key);
                    // A grade equal to its key would mean that the language has no text for it.
                    ASSERT_NE(grade, key) << language;
                    const std::string label = Loc::F("rank.button_grade", grade);
                    EXPECT_NE(label.find(grade), std::string::npos) << language << " " << code;
                    TextFit::StylePtr fitted;
                    // Getting the label back unchanged means that nothing was cut off.
                    EXPECT_EQ(TextFit::Fit(UiSkin::Styles().Button, label, r.Width, fitted), label)
                        << language << " " << width << "x" << height;
                }
            };
            Gui();
        }
    }
}

class MapListTest : public test::OnlineScreensTest {
protected:
    static constexpr const char* Version = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    /// The list's panel at the current size.
    [[nodiscard]] static Rect Panel() {
        // At 1280 x 720 units the left column is capped at 380, since 0.38 x 1280 is 486.4. The
        // panel then starts at 420, 70 and is 840 wide and 580 high, which puts the lobby click at
        // 840, 617.
        const float a = std::min(380.0f, 0.38f * UiSkin::Width());
        return {a + 40.0f, 70.0f, UiSkin::Width() - a - 60.0f, UiSkin::Height() - 140.0f};
    }
    void ClickLobby() {
        const Rect p = Panel();
        ClickAt(p.X + p.Width / 2.0f, p.Y + p.Height - 33.0f);
    }
    /// A point on the first row's practice button, wide layout.
    void ClickPractice() {
        const Rect p = Panel();
        // The second 24 is in pixels, hence the division by the scale. At scale 1 and 1280 units
        // the row is 840 - 24 - 24 = 792 wide, and the click lands at 1134, 202.
        const float rowWidth = (p.Width - 24.0f) - 24.0f / UiSkin::Scale();
        ClickAt(p.X + 12.0f + rowWidth - 90.0f, p.Y + 54.0f + 78.0f);
    }
};

TEST_F(MapListTest, SignedOutTheLobbyIsClosed) {
    MakeHub();
    Hub->Show();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    Gui();
    ClickLobby();
    EXPECT_TRUE(Host.Calls.empty());
    ASSERT_TRUE(SignIn());
    Gui();
    // The same click as before the sign-in. That it now opens the lobby shows that the first one
    // did hit the button and was refused.
    ClickLobby();
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"lobby resume"});
}

TEST_F(MapListTest, AVerifiedMapIsPractisedOnAndBusyDisablesTheRows) {
    // Published before the hub signs in and loads its list, which has to hold this one map.
    PublishMap("three-islands", Version, "Three Islands");
    MakeHub();
    Hub->Show();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Until([&] { return !Session->Busy && Session->Maps.size() == 1; }));
    Gui();
    ClickPractice();
    EXPECT_TRUE(Host.Calls.empty()) << "practice waits for a verified copy";
    Session->Download(Session->Maps[0]);
    ASSERT_TRUE(Until([&] { return !Session->Busy && Session->DownloadFor(Session->Maps[0]) != nullptr; }));
    // Set by hand with no operation behind it, so it stays until the test clears it. The frame
    // after it draws the rows as disabled.
    Session->Busy = true;
    Gui();
    ClickPractice();
    EXPECT_TRUE(Host.Calls.empty()) << "nothing starts while an operation runs";
    Session->Busy = false;
    ClickPractice();
    ASSERT_EQ(Host.Calls.size(), 1u);
    EXPECT_EQ(Host.Calls[0], "practice " + Session->DownloadFor(Session->Maps[0])->Label());
    EXPECT_NE(Host.PracticeMap, nullptr);
}

}  // namespace
}  // namespace tarvik

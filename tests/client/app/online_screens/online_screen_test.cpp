// The online hub: its keys, its buttons, the nickname field, the narrow layouts and a hub with no server.
#include <gtest/gtest.h>

#include "client/app/archive/archive_screen.h"
#include "client/app/screens/online/ranking_screen.h"
#include "online_screens_fixture.h"

namespace tarvik {
namespace {

class OnlineScreenTest : public test::OnlineScreensTest {
protected:
    /// The hub shown and signed in, everything it loaded drawn.
    void ShowSignedIn() {
        MakeHub();
        Hub->Show();
        ASSERT_TRUE(Until([&] { return !Session->Busy; }));
        ASSERT_TRUE(SignIn());
        Settle();
    }
    /// Centre of the back button.
    void ClickBack() { ClickAt(UiSkin::Width() - 85.0f, 34.0f); }
    /// The hub with no server, after its sign-in button was pressed and the sign-in failed.
    void FailSignIn() {
        MakeHub(NoServer(), true);
        Hub->Show();
        ASSERT_TRUE(Until([&] { return !Session->Busy; }));
        Gui();
        ClickAt(20.0f + 190.0f, 116.0f + 58.0f + 30.0f);
        ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    }
};

TEST_F(OnlineScreenTest, CancelClosesTheArchiveFirstThenTheHub) {
    ShowSignedIn();
    Hub->Archive().Show();
    Gui();
    Press(Key::Escape);
    EXPECT_FALSE(Hub->Archive().Visible());
    EXPECT_TRUE(Hub->Visible());
    Press(Key::Escape);
    EXPECT_FALSE(Hub->Visible());
}

TEST_F(OnlineScreenTest, CancelInTheNicknameFieldOnlyTakesTheFocus) {
    ShowSignedIn();
    Gui::FocusField(OnlineScreen::NicknameField);
    Gui();
    ASSERT_EQ(Gui::FocusedField(), OnlineScreen::NicknameField);
    Press(Key::Escape);
    EXPECT_TRUE(Gui::FocusedField().empty());
    EXPECT_TRUE(Hub->Visible());
}

TEST_F(OnlineScreenTest, TheNicknameFieldIsSeededOncePerUser) {
    ShowSignedIn();
    EXPECT_EQ(Hub->Nickname(), "Ann");
    // The player's typing survives a profile refresh of the same user...
    Gui::FocusField(OnlineScreen::NicknameField);
    Gui(test::OnlineScreensTest::Text(U"ie"));
    EXPECT_EQ(Hub->Nickname(), "Annie");
    Session->Profile->Nickname = "Ann";
    Gui();
    EXPECT_EQ(Hub->Nickname(), "Annie");
    // ...and another user brings their own name.
    Session->Profile->UserId = "u-bob";
    Session->Profile->Nickname = "Bob";
    Gui();
    EXPECT_EQ(Hub->Nickname(), "Bob");
}

TEST_F(OnlineScreenTest, ButtonsStartTheSessionsOperationsAndBackHides) {
    ShowSignedIn();
    // The ranking button opens the modal, which asks for a fresh board.
    ClickAt(184.0f + 90.0f, 34.0f);
    EXPECT_TRUE(Hub->Ranking().Visible());
    EXPECT_TRUE(Session->RankingLoading || Session->Ranking.has_value());
    Hub->Ranking().Hide();
    // The archive button sits right of it.
    ClickAt(184.0f + 180.0f + 8.0f + 60.0f, 34.0f);
    EXPECT_TRUE(Hub->Archive().Visible());
    Hub->Archive().Hide();
    ClickBack();
    EXPECT_FALSE(Hub->Visible());
}

TEST_F(OnlineScreenTest, TheRankingButtonShowsTheGradeOnceTheBoardIsIn) {
    MakeHub();
    EXPECT_EQ(Hub->RankingLabel(), Loc::T("rank.title"));
    RankingAnswer = R"({"me":{"nickname":"Ann","rankCode":"major"},"leaders":[]})";
    Hub->Show();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    ASSERT_TRUE(SignIn());
    Session->RefreshRanking();
    ASSERT_TRUE(Until([&] { return !Session->RankingLoading && Session->Ranking.has_value(); }));
    EXPECT_EQ(Hub->RankingLabel(), Loc::F("rank.button_grade", Loc::T("rank.major")));
}

TEST_F(OnlineScreenTest, NarrowScreensDropTheArchiveButton) {
    // 600 pixels wide at scale 1: 600 units, the ranking button 600 - 354 = 246 wide, capped at 180.
    Width = 600;
    ShowSignedIn();
    const int wide = Hub->Nav().NextIndex();
    Width = 1280;
    Gui();
    Gui();
    EXPECT_EQ(Hub->Nav().NextIndex(), wide + 1) << "the archive button comes back on a wide screen";
    Width = 600;
    Gui();
    ClickAt(184.0f + 180.0f + 8.0f + 60.0f, 34.0f);
    EXPECT_FALSE(Hub->Archive().Visible());
}

TEST_F(OnlineScreenTest, ShortIds) {
    EXPECT_EQ(OnlineScreen::Short(std::string("12345678")), "12345678");
    EXPECT_EQ(OnlineScreen::Short(std::string("123456789")), "12345678");
    EXPECT_EQ(OnlineScreen::Short(std::string()), "-");
    EXPECT_EQ(OnlineScreen::Short(std::optional<std::string>()), "-");
}

TEST_F(OnlineScreenTest, WithNoServerTheStatusSaysSoAndBackWorks) {
    FailSignIn();
    Gui();
    EXPECT_FALSE(Session->SignedIn());
    EXPECT_NE(Session->Status.Text().find(Loc::T("error.network")), std::string::npos) << Session->Status.Text();
    ClickBack();
    EXPECT_FALSE(Hub->Visible());
}

TEST_F(OnlineScreenTest, TheStatusLineFollowsALanguageSwitch) {
    FailSignIn();
    // The failure's line is made of three texts: its template, the operation's label and the error.
    for (const GameLanguage language : {GameLanguage::En, GameLanguage::Ko, GameLanguage::En}) {
        Loc::SetLanguage(language, false);
        Gui();
        const std::string& line = Hub->StatusLine();
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(Loc::T("error.network")), std::string::npos);
        EXPECT_NE(line.find(Loc::T("net.session.label.browser")), std::string::npos);
        const GameLanguage other = language == GameLanguage::En ? GameLanguage::Ko : GameLanguage::En;
        EXPECT_EQ(line.find(Loc::TIn(other, "error.network")), std::string::npos);
    }
}

TEST_F(OnlineScreenTest, BackWorksWhileAnOperationRuns) {
    MakeHub(NoServer(), true);
    Hub->Show();
    Gui();
    Session->Login(false);
    ASSERT_TRUE(Session->Busy);
    ClickBack();
    EXPECT_FALSE(Hub->Visible());
}

}  // namespace
}  // namespace tarvik

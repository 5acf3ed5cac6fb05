// Pictures of the hub, the official map list and the ranking modal in English and Korean at three screen sizes
// (build/test-pictures/online/): signed out, with no server, signed in with maps, a map downloading, and a ranking
// page of long and unruly names. Nothing may leave the screen.
#include <gtest/gtest.h>

#include "client/app/screens/online/official_map_list.h"
#include "client/app/screens/online/ranking_screen.h"
#include "client/services/online/ranking_board.h"
#include "client/ui/kit/ui_skin.h"
#include "online_screens_fixture.h"

namespace tarvik {
namespace {

// Builds a ranking answer as JSON text. Names go in unescaped, so an added name must hold no quote
// or backslash. Eight names and seven ranks cycle at different lengths, so no pair repeats within
// 40 rows. Scores fall by 97 a row, from 30000 to 26217 at row 40. "Ann" is marked as the player's
// own row each time she comes up: once in 3 rows, five times in 40.
std::string Leaders(int count) {
    std::string s = R"({"registeredPlayers":18342,"rankedPlayers":9121,"tutorialCompleted":false,)"
                    R"("me":{"nickname":"Ann","rankCode":"lieutenant_colonel","position":37,"score":18250,)"
                    R"("wins":412,"draws":37,"losses":390},"leaders":[)";
    const char* names[] = {"<b>Bold</b><color=#ff0000>Red",
                           "김철수",
                           "Ann",
                           "WWWWWWWWWWWWWWWWWWWWWWWW",
                           "storm_watcher_1987",
                           "박영희",
                           "[clan]Hero",
                           "x"};
    const char* ranks[] = {"general", "colonel", "lieutenant_colonel", "major", "captain", "sergeant", "trainee"};
    for (int i = 0; i < count; ++i) {
        const std::string name = names[i % 8];
        s += std::string(i > 0 ? "," : "") + R"({"nickname":")" + name + R"(","rankCode":")" + ranks[i % 7] +
             R"(","position":)" + std::to_string(i + 1) + R"(,"score":)" + std::to_string(30000 - i * 97) +
             (name == "Ann" ? R"(,"isSelf":true)" : "") + "}";
    }
    return s + "]}";
}

class OnlineScreenPictures : public test::OnlineScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called here for the fixture
        // to be prepared.
        OnlineScreensTest::SetUp();
        SetLanguage(GetParam());
    }
    void Write(const std::string& name, const std::function<void(test::PictureSize)>& check = {}) {
        WriteAll(name, GetParam(), check);
    }
};

TEST_P(OnlineScreenPictures, SignedOutAndNoServer) {
    MakeHub(NoServer(), true);
    Hub->Show();
    // Each picture waits for the session to go idle first; otherwise it could catch a passing busy
    // state and differ from run to run.
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    Write("hub_signed_out");
    Session->Login(false);
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    Session->CanRetryResume = true;
    Write("hub_no_server");
}

TEST_P(OnlineScreenPictures, SignedInWithMaps) {
    // The three names try a long title, a short one and Korean text in the same list.
    PublishMap("reef", "0f8fad5b-d9cb-469f-a165-70867728950e", "Coral Reef of the Long Southern Archipelago");
    PublishMap("three-islands", "7c9e6679-7425-40de-944b-e07fc1f90ae7", "Three Islands");
    PublishMap("volcano", "16fd2706-8baf-433b-82eb-8c7fada847da", "화산섬");
    {
        // The account data is guarded by the server's mutex. The inner block releases it before
        // the hub is made and the test starts waiting for answers.
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        State->Accounts.at(Token).Nickname = "<b>Annie</b> the Great";
        State->Accounts.at(Token).Roles = {"player", "tester"};
    }
    MakeHub();
    Hub->Show();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Until([&] { return !Session->Busy && Session->Maps.size() == 3; }));
    // Only one of the three maps is downloaded, so the list shows rows with and without a local
    // copy.
    Session->Download(Session->Maps[1]);
    ASSERT_TRUE(Until([&] { return !Session->Busy && Session->DownloadFor(Session->Maps[1]) != nullptr; }));
    Session->RefreshArchive();
    ASSERT_TRUE(Until([&] { return !Session->ArchiveLoading; }));
    // The answer has to be in place before the refresh that asks for it.
    RankingAnswer = Leaders(3);
    Session->RefreshRanking();
    ASSERT_TRUE(Until([&] { return !Session->RankingLoading && Session->Ranking.has_value(); }));
    // The map list's hint reads beside its title or under it, never under the Refresh button (a compact screen
    // leaves it out).
    Write("hub_signed_in", [&](test::PictureSize size) {
        const OnlineMapList& list = Hub->Maps();
        EXPECT_FALSE(list.HintRect().Overlaps(list.RefreshRect())) << size.W << "x" << size.H;
        if (UiSkin::Height() >= OnlineMapList::CompactBelow) {
            EXPECT_GT(list.HintRect().Width, 0.0f) << size.W << "x" << size.H << ": the hint is shown";
        }
    });
    // The busy state is set by hand, with no transfer running, so it holds still for every screen
    // size.
    Session->Busy = true;
    Session->BusyLabel = LocMessage::Of("net.session.label.download");
    UpdateBanner::FooterReserve = 300.0f;
    Write("hub_downloading");
    Session->Busy = false;
    // The reserve is static and outlives this test, so it has to go back to 0 or later pictures
    // would keep the gap.
    UpdateBanner::FooterReserve = 0.0f;
}

TEST_P(OnlineScreenPictures, RankingPages) {
    MakeHub();
    Hub->Show();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    ASSERT_TRUE(SignIn());
    RankingAnswer = "500";
    Hub->Ranking().Show();
    ASSERT_TRUE(Until([&] { return !Session->RankingLoading; }));
    // The failed state is set explicitly. Clearing the ranking also gives the later wait its
    // meaning: has_value can then only turn true through a new answer.
    Session->Ranking.reset();
    Session->RankingFailed = true;
    Write("ranking_failed");
    RankingAnswer = Leaders(40);
    Session->RefreshRanking();
    ASSERT_TRUE(Until([&] { return !Session->RankingLoading && Session->Ranking.has_value(); }));
    Write("ranking_page1");
    // Pages count from 0, so this is the second one; 40 leaders are there to fill it.
    Hub->Ranking().SetPage(1);
    Write("ranking_page2");
}

// Each of the three tests runs once per language, six runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, OnlineScreenPictures, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik

#include <gtest/gtest.h>

#include <fstream>

#include "client/match/maps/map_catalog.h"
#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/oidc_session.h"
#include "client/services/archive/archive_store.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/online_session.h"
#include "client/services/online/tutorial_completion.h"
#include "core/maps/canonical/canonical_map.h"
#include "host/net/http_client.h"
#include "host/net/url_opener.h"
#include "online_fixture.h"

namespace tarvik {
namespace {

// Holds one session on external tokens. Tests of the stored login or of a bare resume create their
// own or call the resume directly.
class OnlineSessionTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The archive store outlives a session, so it is reset before and after, and no notebook
        // passes from one test to the next.
        ArchiveStore::ResetForTests();
        // "{}" is enough for the map list. A test that needs a download to succeed has to replace
        // it.
        State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", "{}");
        Tokens = std::make_shared<test::FixedTokens>(std::string(Token));
        Session = OnlineSession::Create(Config, Tokens);
        // Pages the session opens are written down instead of shown.
        Opened = Scratch() / "opened.txt";
        // In the shell's -c form the first argument after the script becomes $0, here the file,
        // and the page's address becomes $1. Appending keeps one line per opened page, in order.
        UrlOpener::SetOpener("/bin/sh", {"-c", "printf '%s\\n' \"$1\" >> \"$0\"", Opened.string()});
    }
    void TearDown() override {
        UrlOpener::ResetOpener();
        ArchiveStore::ResetForTests();
        OnlineTest::TearDown();
    }

    // Signing in also starts the ranking load, which goes on after Busy has ended, so both are
    // waited for.
    void SignIn() {
        Session->SignInWithTokens();
        ASSERT_TRUE(Until([&] { return !Session->Busy && !Session->RankingLoading; }));
        ASSERT_TRUE(Session->SignedIn()) << Session->Status.Text();
    }

    // Covers these three flags alone. Tests of archive entries, postcards and purchases also wait
    // for a request count or for Answered().
    bool Idle() {
        return Until([&] { return !Session->Busy && !Session->RankingLoading && !Session->ArchiveLoading; });
    }

    /// Runs frames until no exchange is in flight and its answer has been taken in.
    bool Answered() {
        // Nothing is in flight before a request leaves either, so callers first wait until the
        // server has counted it.
        const bool answered = Until([] { return HttpClient::InFlight() == 0; });
        Frames(5);
        return answered;
    }

    std::string OpenedPages() {
        // The opener is a process of its own and may write a little later. If no page is opened,
        // the wait runs out and the result is empty.
        Until([&] { return std::filesystem::exists(Opened); });

        std::ifstream in(Opened);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Answer(const char* prefix, int status, const char* code, int times = 1) {
        test::Misbehaviour m;
        m.PathPrefix = prefix;
        m.Times = times;
        m.Answer = test::ServerResponse::Error(status, code);
        Server.Misbehave(m);
    }

    std::shared_ptr<test::FixedTokens> Tokens;
    std::shared_ptr<OnlineSession> Session;
    std::filesystem::path Opened;
};

TEST_F(OnlineSessionTest, SignInBootstrapsLoadsTheMapsAndTheRanking) {
    SignIn();
    EXPECT_EQ(Session->Profile->UserId, "u-ann");
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.signed_in", "Ann"));
    EXPECT_EQ(Session->BusyLabel.Text(), Loc::T("net.session.label.dev_login"));
    EXPECT_EQ(Session->Maps.size(), 1u);
    ASSERT_TRUE(Session->Ranking.has_value());
    EXPECT_EQ(Session->Ranking->Me->Code, "corporal");
    EXPECT_EQ(Server.RequestCount("/api/v1/me"), 0u) << "a bootstrap with a nickname needs no profile read";
    const auto bootstrap = Server.LastRequest("/api/v1/sessions/bootstrap");
    EXPECT_EQ(bootstrap->Json()["deviceLabel"].Str(""), OnlineSession::DeviceLabel());
    EXPECT_EQ(Complaints(), "");
}

TEST_F(OnlineSessionTest, ABootstrapWithoutANicknameReadsTheProfileOnce) {
    // An empty nickname in the bootstrap's answer is what makes the session read the profile.
    State->Accounts[Token].Nickname = "";
    SignIn();
    EXPECT_EQ(Server.RequestCount("/api/v1/me"), 1u);
}

TEST_F(OnlineSessionTest, TheBusyRunnerRunsOneOperationAndNamesEveryEnding) {
    test::Misbehaviour slow;
    slow.PathPrefix = "/api/v1/sessions/bootstrap";
    // With the bootstrap left unanswered, the operation stays busy until the test cancels it.
    slow.Hang = true;
    Server.Misbehave(slow);
    Session->SignInWithTokens();
    ASSERT_TRUE(Session->Busy);
    // A second operation is turned away, not queued: the label stays that of the sign-in, and no
    // map request follows after the cancel.
    Session->RefreshMaps();
    EXPECT_EQ(Session->BusyLabel.Text(), Loc::T("net.session.label.dev_login"));
    Session->Cancel();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.status.canceled", Loc::T("net.session.label.dev_login")));
    // Cancelling has its own text and does not count as a failure.
    EXPECT_FALSE(Session->Failed);
    EXPECT_EQ(Server.RequestCount("/api/v1/maps"), 0u);
    Server.ClearMisbehaviour();

    Answer("/api/v1/maps", 404, "NO_MAPS");
    Session->RefreshMaps();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Session->Failed);
    EXPECT_EQ(Session->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.session.label.maps"), "NO_MAPS (HTTP 404)"));

    test::Misbehaviour withId;
    withId.PathPrefix = "/api/v1/maps";
    withId.Answer = test::ServerResponse::Json(500, R"({"code":"BOOM","requestId":"r-7"})");
    Server.Misbehave(withId);
    Session->RefreshMaps();
    ASSERT_TRUE(Idle());
    // The reason is made of the code, the HTTP status and, when the answer has one, the request id
    // in brackets.
    EXPECT_EQ(Session->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.session.label.maps"), "BOOM (HTTP 500) [r-7]"));
}

TEST_F(OnlineSessionTest, A401InsideAnOperationSignsOutWithItsFailureText) {
    SignIn();
    // The archive is loaded first so that the test can see it go with the account, as the ranking
    // does.
    Session->RefreshArchive();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Session->Archive.has_value());
    // The 401 signs the account out from inside the operation, and the status must still name that
    // operation and the reason.
    Answer("/api/v1/maps", 401, "SESSION_REVOKED");
    Session->RefreshMaps();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Session->SignedIn());
    EXPECT_FALSE(Session->Ranking.has_value());
    EXPECT_FALSE(Session->Archive.has_value());
    EXPECT_EQ(Session->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.session.label.maps"), Loc::T("error.device_signed_out")));
}

TEST_F(OnlineSessionTest, A401ElsewhereDuringAWaitStopsTheSignInAndKeepsItsStatus) {
    test::Misbehaviour slowMaps;
    slowMaps.PathPrefix = "/api/v1/maps";
    slowMaps.DelaySeconds = 0.5;
    Server.Misbehave(slowMaps);
    Session->SignInWithTokens();
    // The sign-in now waits for the delayed map list, which is the moment at which the other
    // failure has to strike.
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/api/v1/maps") == 1; }));
    // The archive load fails with a 401 while the map list is still on its way.
    Server.ClearMisbehaviour();
    Answer("/api/v1/me/archive", 401, "SESSION_EXPIRED");
    Session->RefreshArchive();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Session->SignedIn());
    // The sign-in stopped because its account was gone, not through a failure of its own, so the
    // text asking for a new sign-in must stay.
    EXPECT_FALSE(Session->Failed);
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.sign_in_again", Loc::T("error.session_expired")));
    EXPECT_FALSE(Session->ArchiveFailed) << "the failure belonged to an account that is gone";
}

// Chat shows its own refusals, so a chat code, or no error at all, must not replace the hub's
// status; another 403 does.
TEST_F(OnlineSessionTest, AForbiddenChatCallLeavesTheStatusAlone) {
    Session->Status = LocMessage::Plain("before");
    ApiError chat = ApiError::Local(403, "CHAT_MUTED");
    Session->OnForbidden(&chat);
    Session->OnForbidden(nullptr);
    EXPECT_EQ(Session->Status.Text(), "before");
    ApiError role = ApiError::Local(403, "ROLE_REQUIRED");
    Session->OnForbidden(&role);
    EXPECT_EQ(Session->Status.Text(), Loc::T("error.forbidden"));
}

TEST_F(OnlineSessionTest, ResumeIsTransientOnlyForLostConnectionsAndServerErrors) {
    struct Case {
        std::exception_ptr Failure;
        bool Transient;
    };
    // Server errors and lost connections count as passing, and so do an unknown exception and no
    // exception. Answers of the 4xx kind do not, not even 429, nor do a refused grant or a cancel.
    const std::vector<Case> cases = {
        {nullptr, true},
        {std::make_exception_ptr(ApiException(ApiError::Network("refused"))), true},
        {std::make_exception_ptr(ApiException(ApiError::Local(503, "X"))), true},
        {std::make_exception_ptr(ApiException(ApiError::Local(429, "X"))), false},
        {std::make_exception_ptr(ApiException(ApiError::Local(404, "X"))), false},
        {std::make_exception_ptr(OidcGrantException("invalid_grant")), false},
        {std::make_exception_ptr(TaskCancelled()), false},
        {std::make_exception_ptr(std::runtime_error("odd")), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnlineSession::IsTransient(c.Failure), c.Transient);
    }
}

TEST_F(OnlineSessionTest, ASessionOnExternalTokensNeverResumesAndSignsInOnTheWeb) {
    // Opening the screen starts nothing, because there is no stored login to resume from when the
    // tokens come from outside.
    Session->OnScreenOpened();
    EXPECT_FALSE(Session->Busy);
    Session->Login(false);
    EXPECT_FALSE(Session->Busy);
    // %2F is the encoded "/", the place to come back to after signing in on the web.
    EXPECT_NE(OpenedPages().find("/auth/login?returnTo=%2F"), std::string::npos);
}

TEST_F(OnlineSessionTest, AResumeWithoutAStoredLoginAsksForASignInAndSendsNothing) {
    // Created without a token source, so this session has its own Oidc and would resume from a
    // stored login.
    const std::shared_ptr<OnlineSession> fresh = OnlineSession::Create(Config);
    ASSERT_NE(fresh->Oidc, nullptr);
    fresh->OnScreenOpened();
    ASSERT_TRUE(Until([&] { return !fresh->Busy; }));
    EXPECT_EQ(fresh->Status.Text(), Loc::T("net.session.sign_in"));
    EXPECT_FALSE(fresh->SignedIn());
    EXPECT_FALSE(fresh->CanRetryResume);
    EXPECT_FALSE(fresh->Failed);
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(fresh->TokenProtection(), fresh->Oidc->StoreProtection());
}

TEST_F(OnlineSessionTest, OnlyATransientResumeFailureOffersAReconnect) {
    // Without an identity provider the resume asks the session behind the cookie.
    struct Case {
        int Status;
        bool Retry;
    };
    for (const Case& c : {Case{500, true}, Case{404, false}}) {
        SCOPED_TRACE(c.Status);
        Answer("/api/v1/session-context", c.Status, "X");
        Session->RetryResume();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Session->CanRetryResume, c.Retry);
        EXPECT_TRUE(Session->Failed);
        // rfind with position 0 tests how the text begins. The message is built with an empty
        // reason, so only the part before the reason is compared.
        EXPECT_EQ(Session->Status.Text().rfind(Loc::F("net.status.failed", Loc::T("net.session.label.resume"), ""), 0),
                  0u);
        // Opening the hub again resumes again only after a transient failure.
        Server.ClearRequests();
        Session->OnScreenOpened();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Server.RequestCount("/api/v1/session-context"), c.Retry ? 1u : 0u);
    }
    // A 401 there only asks for a sign-in.
    Session->RetryResume();
    // The 404 before this left CanRetryResume false, yet RetryResume still asks: the flag holds
    // back only the resume on opening the screen.
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Session->Failed);
    EXPECT_EQ(Session->Status.Text(), Loc::T("net.session.sign_in"));
}

TEST_F(OnlineSessionTest, TheDeviceLabelIsTrimmed) {
    // Trimming comes after joining: an empty name gives " / Linux", which loses its leading blank.
    // A no-break space before the separator stays.
    EXPECT_EQ(OnlineSession::DeviceLabelOf("", "Linux"), "/ Linux");
    EXPECT_EQ(OnlineSession::DeviceLabelOf(" Box\u00A0", "Linux"), "Box\u00A0 / Linux");
}

TEST_F(OnlineSessionTest, APendingTutorialIsReportedBeforeTheRanking) {
    // Marked without an account, as when the tutorial was played signed out. The mark then counts
    // for the account that signs in next.
    TutorialCompletion::Mark(std::nullopt);
    Answer("/api/v1/tutorial/complete", 500, "BOOM");
    SignIn();
    EXPECT_TRUE(Session->RankingFailed);
    // The ranking waits for the report, so a failed report ends the load before the ranking is
    // asked for, and the mark stays for the next try.
    EXPECT_EQ(Server.RequestCount("/api/v1/ranking"), 0u);
    EXPECT_TRUE(TutorialCompletion::Pending(std::string("u-ann")));

    // The same load run again sends the report first, clears the mark, and then gets the ranking.
    Session->RefreshRanking();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(State->Accounts[Token].TutorialCompleted);
    EXPECT_FALSE(TutorialCompletion::Pending(std::string("u-ann")));
    EXPECT_FALSE(Session->RankingFailed);
    EXPECT_TRUE(Session->Ranking.has_value());
}

TEST_F(OnlineSessionTest, RankingRequestsDuringALoadBringOneMoreLoad) {
    SignIn();
    Server.ClearRequests();
    Session->RefreshRanking();
    Session->RefreshRanking();
    Session->RefreshRanking();
    Session->RefreshRanking();
    ASSERT_TRUE(Idle());
    // The first call starts a load, and the three made meanwhile share a single follow-up. Four
    // calls make two requests.
    EXPECT_EQ(Server.RequestCount("/api/v1/ranking"), 2u);
}

TEST_F(OnlineSessionTest, SignOutEndsTheGameSessionAndClearsTheAccount) {
    SignIn();
    Session->Logout(false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(State->EndedSessions, std::vector<std::string>{"gs-u-ann-1"});
    EXPECT_FALSE(Session->SignedIn());
    EXPECT_TRUE(Session->Maps.empty());
    EXPECT_EQ(Session->Status.Text(), Loc::T("net.session.signed_out"));
    // The line break ends the recorded address, so a longer one, such as a sign-in page, would not
    // match.
    EXPECT_NE(OpenedPages().find(ServerConfig::Current().ApiBase() + "/\n"), std::string::npos);

    SignIn();
    Session->Logout(true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(State->LogoutAllCount, 1);
    EXPECT_EQ(State->EndedSessions.size(), 1u) << "all devices sends only the one request";
    EXPECT_EQ(Session->Status.Text(), Loc::T("net.session.signed_out_all"));
}

TEST_F(OnlineSessionTest, AFailedSignOutStillSignsOutHere) {
    SignIn();
    // Arranged after the sign-in on purpose: the bootstrap path begins with the same prefix and
    // would use the failure up.
    Answer("/api/v1/sessions/", 500, "BOOM");
    Session->Logout(false);
    ASSERT_TRUE(Idle());
    // The account is dropped on this device whatever the server says; only the status and the
    // Failed flag tell of the error.
    EXPECT_FALSE(Session->SignedIn());
    EXPECT_TRUE(Session->Failed);
    EXPECT_NE(Session->Status.Text(), Loc::T("net.session.signed_out"));
}

TEST_F(OnlineSessionTest, NicknamesAreTrimmedAndNeedAnAccount) {
    Session->SaveNickname(std::string("Bea"));
    EXPECT_FALSE(Session->Busy);
    SignIn();
    // Nothing is left of this name after trimming, so no operation starts. The call before it
    // stops for want of an account.
    Session->SaveNickname(std::string(" \t "));
    EXPECT_FALSE(Session->Busy);
    Session->SaveNickname(std::string("  Bea  "));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Session->Profile->Nickname, "Bea");
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.nickname", "Bea"));
    EXPECT_EQ(State->Accounts[Token].Nickname, "Bea");
}

TEST_F(OnlineSessionTest, DownloadsAreKeptByVersionWhileTheirHashMatches) {
    SignIn();
    OfficialMap bad = Session->Maps[0];
    Session->Download(bad);
    ASSERT_TRUE(Idle());
    // The stand-in's "{}" is no map: the failure text, and nothing kept.
    EXPECT_TRUE(Session->Failed);
    EXPECT_TRUE(Session->Downloads.empty());

    auto kept = std::make_shared<DownloadedMap>();
    kept->Sha256 = "ABCDEF";
    // Put in by hand, so that only the lookup is tested: the version finds the entry, and the hash
    // must agree, upper or lower case aside.
    Session->Downloads["v1"] = kept;
    OfficialMap map;
    map.VersionId = "v1";
    map.Sha256 = "abcdef";
    EXPECT_EQ(Session->DownloadFor(map), kept);
    map.Sha256 = "abcdee";
    EXPECT_EQ(Session->DownloadFor(map), nullptr);
    // Without a version id there is nothing to look up, even though a download is kept.
    map.VersionId.reset();
    EXPECT_EQ(Session->DownloadFor(map), nullptr);
}

// The steps build on one another: the first two must leave no file, the third stores it, and the
// last is answered from it.
TEST_F(OnlineSessionTest, DownloadsEndWithTheirStatusTextAndNeverADamagedCache) {
    const std::shared_ptr<const CompiledMap> compiled = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*compiled);
    const std::string bytes(raw.begin(), raw.end());
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        // Replaces the fixture's "{}" with a real map. This comes before the sign-in, because the
        // session's list and hash are loaded there.
        State->Maps.clear();
        State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", bytes);
    }
    SignIn();
    const OfficialMap map = Session->Maps.at(0);
    const std::filesystem::path file = *MapCache::FileFor(*map.VersionId);
    // Reads the file again at each call, so it shows the state after the step just done.
    const auto cached = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A wrong file: the hash text, nothing kept, nothing stored.
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        // Half the file arrives as a complete answer, so only the hash can show that it is wrong.
        State->Maps[0].ServedBytes = bytes.substr(0, bytes.size() / 2);
    }
    Session->Download(map);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Session->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.session.label.download"), Loc::T("error.map_hash_mismatch")));
    EXPECT_EQ(Session->DownloadFor(map), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        State->Maps[0].ServedBytes.reset();
    }

    // A full disk: the map is there to play, only not kept on the device.
    std::filesystem::create_directories(MapCache::Folder());
    // The temporary file leads to a device that refuses every write, so storing fails although the
    // download was good.
    std::filesystem::create_symlink("/dev/full", file.string() + ".tmp");
    Session->Download(map);
    ASSERT_TRUE(Idle());
    // An empty label if nothing was kept, so a failed download shows up in the comparison below
    // instead of ending in a null access.
    const std::string label = Session->DownloadFor(map) != nullptr ? Session->DownloadFor(map)->Label() : "";
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.map_downloaded", label));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::is_symlink(file.string() + ".tmp"));

    // A connection cut in the middle of the body: fetched again whole, then kept.
    test::Misbehaviour cut;
    cut.PathPrefix = "/api/v1/map-versions/";
    // The connection breaks after a third of the body, and only in the first answer, so the retry
    // gets it whole.
    cut.CutAfterBodyBytes = bytes.size() / 3;
    Server.Misbehave(cut);
    Session->Download(map);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.map_downloaded", label));
    EXPECT_EQ(cached(), bytes);

    // Later the file on the device answers for itself.
    Session->Download(map);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.map_cached", label));
    EXPECT_TRUE(Session->DownloadFor(map)->FromCache);
}

// The loads differ when called again too early. Three archive calls give two requests, one running
// and one queued; two postcard calls give one, the second being dropped; the four calls for
// entries send one request apiece.
TEST_F(OnlineSessionTest, ArchiveLoadsQueueAndDropAsTheySay) {
    SignIn();
    State->Accounts[Token].Entries["persona"] = {{"granny", 1}};
    Server.ClearRequests();
    Session->RefreshArchive();
    Session->RefreshArchive();
    Session->RefreshArchive();
    Session->RefreshPostcards();
    Session->RefreshPostcards();
    Session->RefreshArchiveEntries("persona");
    Session->RefreshArchiveEntries("persona");
    Session->RefreshArchiveEntries("disaster");
    Session->RefreshArchiveEntries("anything");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/api/v1/me/archive/entries") == 4; }));
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive/postcards"), 1u);
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive/entries"), 4u);
    // Requests are counted by prefix, so the snapshot's count includes the paths below it. Taking
    // away those with a further slash leaves the snapshot's own.
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive") - Server.RequestCount("/api/v1/me/archive/"), 2u);
    EXPECT_EQ(Session->PersonaEntries.size(), 1u);
    EXPECT_EQ(Session->ArchivePostcards.size(), 2u);
}

TEST_F(OnlineSessionTest, PurchasesApplyTheirAnswersToTheSnapshotAndLists) {
    State->Accounts[Token].Entries["shell"] = {{"drill", 1}, {"drill", 2}};
    // The first week's challenges begin with three postcards, which the account has earned.
    State->Clock = [] { return std::chrono::sys_days{std::chrono::year{2024} / 1 / 3}; };
    State->Accounts[Token].WeekProgress[0]["postcards"] = 3;
    SignIn();
    Session->BuyCosmetic(std::string("title"), std::string("storm_watcher"));
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/api/v1/me/archive/cosmetic") == 1; }));
    // The purchase reaches the server, but with no snapshot loaded there is nothing for its answer
    // to change.
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(Session->Archive.has_value()) << "no snapshot: nothing changes here";

    Session->RefreshArchive();
    Session->RefreshArchiveEntries("shell");
    Session->RefreshChallenges();
    ASSERT_TRUE(Idle());
    // Purchases write their answers into these lists, so the lists must be here first.
    ASSERT_TRUE(Until([&] { return Session->ArchiveEntries.size() == 2 && Session->ArchiveChallenges.size() == 3; }));
    Session->BuyArchiveHint(std::string("shell"), std::string("drill"));
    Session->BuyArchiveHint(std::string("shell"), std::string(""));
    Session->ClaimChallenge(std::string("week_postcards"));
    Session->EquipTheme(std::string("theme_dusk"));
    // Bought a second time, now with a snapshot that can already hold it; the list of cosmetics
    // must still name it once.
    Session->BuyCosmetic(std::string("title"), std::string("storm_watcher"));
    Session->PutShowcase(std::string("gravity"), std::nullopt, std::nullopt, true);
    // The answers come back separately, so this waits until the theme, the showcase, the claim and
    // the hint have all been applied.
    ASSERT_TRUE(Until([&] {
        return Session->Archive->Theme == std::optional<std::string>("theme_dusk") &&
               Session->Archive->ShowcasePublic && Session->ArchiveChallenges[0].Claimed &&
               Session->ArchiveEntries[1].HintOwned;
    }));
    ASSERT_TRUE(Answered());
    // Both "drill" entries, with one stamp and with two, share the bought hint, because it belongs
    // to the code and not to a single entry.
    EXPECT_TRUE(Session->ArchiveEntries[0].HintOwned) << "every entry of that code";
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive/hint"), 1u);
    EXPECT_EQ(Session->Archive->ShowcaseMedal, "gravity");
    const auto& cosmetics = Session->Archive->Cosmetics;
    EXPECT_EQ(std::count(cosmetics.begin(), cosmetics.end(), "title:storm_watcher"), 1);

    // Not enough shards: the hint's text, and nothing changes.
    State->Accounts[Token].Shards = 0;
    Session->BuyArchiveHint(std::string("shell"), std::string("standard"));
    // Waits for the status to move on from the sign-in's text, since that is where the failure
    // appears.
    ASSERT_TRUE(Until([&] {
        return !Session->Status.Text().empty() && Session->Status.Text() != Loc::F("net.session.signed_in", "Ann");
    }));
    EXPECT_EQ(Session->Status.Text(), Loc::F("archive.hint_failed", "NOT_ENOUGH_SHARDS status=409"));
}

TEST_F(OnlineSessionTest, APracticeTransferSendsTheNotebookAndReloads) {
    // The notebook lists its members out of alphabetical order: the transfer keeps that order within each kind.
    std::filesystem::create_directories(ArchiveStore::Path().parent_path());
    std::ofstream(ArchiveStore::Path())
        << R"({"entries":{"standard":5,"drill":1},"personas":{"granny":1},"disasters":{"rain":3}})";
    // Makes the store forget what it holds in memory, so that it reads the notebook just written.
    ArchiveStore::ResetForTests();
    SignIn();
    Server.ClearRequests();
    Session->TransferPractice();
    // After the transfer the entries are loaded again with one request for each of the three
    // kinds.
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/api/v1/me/archive/entries") == 3; }));
    ASSERT_TRUE(Idle());
    // The body is compared as text, so order counts: shells, then disasters, then personas,
    // although the notebook lists personas before disasters. Its "entries" are sent as kind
    // "shell".
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/practice-transfer")->Body,
              R"({"entries":[{"kind":"shell","code":"standard","stamps":5},{"kind":"shell","code":"drill","stamps":1},)"
              R"({"kind":"disaster","code":"rain","stamps":3},{"kind":"persona","code":"granny","stamps":1}]})");
    EXPECT_TRUE(State->Accounts[Token].PracticeTransferred);
    ASSERT_TRUE(Until([&] { return Session->DisasterEntries.size() == 1; }));
    EXPECT_EQ(Session->DisasterEntries[0].Stamps, 3);
    ASSERT_TRUE(Session->Archive.has_value());
    EXPECT_TRUE(Session->Archive->PracticeTransferred);
}

TEST_F(OnlineSessionTest, DiscoveriesAskForTheLastDay) {
    // One day is 86,400,000 ms. Taking it away leaves 1,234 ms after the epoch, which is written
    // as 1.2340000 seconds with seven decimals.
    EXPECT_EQ(OnlineSession::DiscoveriesSince(86'400'000LL + 1'234), "1970-01-01T00:00:01.2340000+00:00");
    // Midnight UTC on 29 December 2026, so the request must ask from midnight on the 28th. The
    // clock is pinned before the refresh, which works out the start of the day from it.
    Time::SetUtcMillis(1'798'502'400'000LL);
    SignIn();
    Session->RefreshDiscoveries();
    ASSERT_TRUE(Until([&] { return Session->ArchiveDiscoveries.size() == 1; }));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/discoveries")->QueryParam("since"),
              "2026-12-28T00:00:00.0000000+00:00");
    EXPECT_EQ(Session->ArchiveDiscoveries[0].PostcardId, "pc9");
}

}  // namespace
}  // namespace tarvik

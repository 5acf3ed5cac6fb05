/*
 * Runs the content refresh and the ruleset cache against the fixture's test server, then checks
 * the requests that arrived, the summary text and the files on disk. The refresh tests start an
 * asynchronous task and poll it to its end, since progress can be seen only while it runs. The
 * cache tests call the fetch directly and judge it by the stored body and hash, which must belong
 * together. Where a test changes served content between requests, it holds the server's state
 * mutex.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "client/match/maps/map_catalog.h"
#include "client/net/api_exception.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/online_session.h"
#include "client/services/updates/content_refresh.h"
#include "client/services/updates/ruleset_cache.h"
#include "core/maps/canonical/canonical_map.h"
#include "online_fixture.h"

namespace tarvik {
namespace {

// Written in upper case, while request paths and cache file names carry it in lower case, so a
// comparison with the raw text would fail.
constexpr const char* RulesetId = "6F1F1A52-0C59-4E1B-9D5B-3A2B9F0C7E11";

std::string MapBytes(std::string_view slug) {
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find(slug).get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
    return std::string(raw.begin(), raw.end());
}

std::string ReadFile(const std::filesystem::path& path) {
    // A missing file reads as an empty string, so a comparison with an expected hash fails instead
    // of throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ContentRefreshTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        const std::string bytes = MapBytes("three-islands");
        State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", bytes);
        State->AddMap("reef", "1c4f1a52-0c59-4e1b-9d5b-3a2b9f0c7e22", bytes);
        State->AddMap("shoal", "2d5f1a52-0c59-4e1b-9d5b-3a2b9f0c7e33", bytes);
        Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string(Token)));
    }

    /// Runs a refresh, recording the fraction whenever the step count moves.
    void Run() {
        CancelSource cancel;
        const Task<> task = Refresh.RunAsync(Session, cancel.Token());
        // Starting at -1 records the 0 before the first step too. A step is recorded only when a
        // poll sees it, and Fractions is not emptied between runs.
        int lastDone = -1;
        ASSERT_TRUE(Until([&] {
            if (Refresh.Done() != lastDone) {
                lastDone = Refresh.Done();
                Fractions.push_back(Refresh.Fraction());
            }
            return task.Done();
        }));
        task.Result();
    }

    std::shared_ptr<OnlineSession> Session;
    ContentRefresh Refresh;
    std::vector<float> Fractions;
};

TEST_F(ContentRefreshTest, FetchesTheRulesetThenEveryMapStepByStep) {
    Run();
    // The five steps are the map list, the ruleset and three maps. Each finished step adds a fifth
    // to the fraction.
    EXPECT_EQ(Refresh.Total(), 5);
    EXPECT_EQ(Refresh.Done(), 5);
    EXPECT_EQ(Fractions, (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    EXPECT_FALSE(Refresh.Running());
    EXPECT_EQ(Refresh.Current(), "");
    EXPECT_GE(Refresh.FinishedAt(), 0.0f);
    EXPECT_EQ(Refresh.Summary(), Loc::F("update.content.summary", 3) + " " + Loc::F("update.content.fresh", 3));
    EXPECT_EQ(Session->Downloads.size(), 3u);
    EXPECT_EQ(ReadFile(RulesetCache::PathFor(*VersionGuid::Parse(std::string_view(RulesetId)), ".hash")),
              "sha256:rules-v13-1");
    EXPECT_EQ(Server.LastRequest("/api/v1/rulesets/")->Path, "/api/v1/rulesets/6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    EXPECT_TRUE(RulesetCache::TryLoad(RulesetId).has_value());

    // All current: one conditional request each, answered 304, and the plain summary.
    Server.ClearRequests();
    Run();
    EXPECT_EQ(Refresh.Summary(), Loc::F("update.content.summary", 3));
    // The stored hash goes out in quotes, as an entity tag requires, though the file holds it
    // without them.
    EXPECT_EQ(Server.LastRequest("/api/v1/rulesets/")->Header("If-None-Match"), "\"sha256:rules-v13-1\"");
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/"), 3u);
    EXPECT_EQ(Complaints(), "");
}

TEST_F(ContentRefreshTest, AFailedMapCountsAndTheRefreshGoesOn) {
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        // Maps[1] is reef. Its served bytes no longer match what was published, so this download
        // fails while its neighbours succeed.
        State->Maps[1].ServedBytes = "{}";
        // Without a ruleset id that step falls away: the list plus three maps makes 4.
        State->RulesetId.reset();
    }
    Run();
    EXPECT_EQ(Refresh.Total(), 4);
    EXPECT_EQ(Refresh.Summary(), Loc::F("update.content.summary", 2) + " " + Loc::F("update.content.fresh", 2) +
                                     " \u00B7 " + Loc::F("update.content.failed_count", 1));
    // Three requests for three maps: the bad one is not fetched a second time, and the one after
    // it is still fetched.
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/"), 3u);
    EXPECT_EQ(Server.RequestCount("/api/v1/rulesets/"), 0u);
}

TEST_F(ContentRefreshTest, ALostSignInStopsAtThatStep) {
    test::Misbehaviour lost;
    // Matches the version id of reef, the second map, so the first download succeeds and the third
    // must never be requested.
    lost.PathPrefix = "/api/v1/map-versions/1c4f";
    lost.Answer = test::ServerResponse::Error(401, "SESSION_EXPIRED");
    Server.Misbehave(lost);
    Run();
    EXPECT_EQ(Refresh.Summary(), Loc::F("update.content.failed", Loc::T("error.session_expired")));
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/"), 2u);
    EXPECT_FALSE(Refresh.Running());
}

TEST_F(ContentRefreshTest, NoServerEndsWithTheDescribedError) {
    Session = OnlineSession::Create(
        [] {
            ServerConfig nowhere;
            nowhere.apiBaseUrl = "http://127.0.0.1:1";
            return nowhere;
        }(),
        std::make_shared<test::FixedTokens>(std::string(Token)));
    // No retries are needed to show the failure: the first attempt's error is the same.
    CancelSource cancel;
    const Task<> task = Refresh.RunAsync(Session, cancel.Token());
    ASSERT_TRUE(Until([&] { return task.Done(); }));
    EXPECT_EQ(Refresh.Summary(), Loc::F("update.content.failed", Loc::T("error.network")));
    EXPECT_EQ(Refresh.Done(), 0);
    // The map list never arrived, so the total still stands at its first step.
    EXPECT_EQ(Refresh.Total(), 1);
    EXPECT_FALSE(Refresh.Running());
    EXPECT_GE(Refresh.FinishedAt(), 0.0f);
}

TEST_F(ContentRefreshTest, ASecondRefreshWhileOneRunsChangesNothingAndCancelEndsIt) {
    test::Misbehaviour slow;
    slow.PathPrefix = "/api/v1/maps";
    // The list request hangs, which keeps the first refresh running until it is canceled.
    slow.Hang = true;
    Server.Misbehave(slow);
    CancelSource cancel;
    const Task<> first = Refresh.RunAsync(Session, cancel.Token());
    // Waits until the request has arrived, so the second call surely meets a refresh in progress.
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/api/v1/maps") == 1; }));
    const Task<> second = Refresh.RunAsync(Session, {});
    EXPECT_TRUE(second.Done());
    EXPECT_TRUE(Refresh.Running());
    cancel.Cancel();
    ASSERT_TRUE(Until([&] { return first.Done(); }));
    EXPECT_EQ(Refresh.Summary(), Loc::T("update.content.canceled"));
    EXPECT_FALSE(Refresh.Running());
}

class RulesetCacheTest : public test::OnlineTest {
protected:
    // True means the server confirmed the stored copy. False covers both a new body and one that
    // could not be written, so tests also look at the files.
    bool Fetch() { return Await(RulesetCache::FetchAsync(Client(), RulesetId, {})); }
    std::filesystem::path Body() const {
        return RulesetCache::PathFor(*VersionGuid::Parse(std::string_view(RulesetId)), ".json");
    }
    std::filesystem::path Hash() const {
        return RulesetCache::PathFor(*VersionGuid::Parse(std::string_view(RulesetId)), ".hash");
    }
};

TEST_F(RulesetCacheTest, ABodyWithoutItsHashIsFetchedWhole) {
    EXPECT_EQ(Body().filename(), "6f1f1a520c594e1b9d5b3a2b9f0c7e11.json");
    std::filesystem::create_directories(RulesetCache::Folder());
    // This leftover body has no hash beside it, so no tag may be sent: a 304 would keep these
    // contents.
    std::ofstream(Body()) << "{}";
    EXPECT_FALSE(Fetch());
    EXPECT_FALSE(Server.LastRequest("/api/v1/rulesets/")->Header("If-None-Match").has_value());
    EXPECT_EQ(Server.LastRequest("/api/v1/rulesets/")->Path, "/api/v1/rulesets/6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    EXPECT_EQ(ReadFile(Hash()), "sha256:rules-v13-1");
    EXPECT_TRUE(Fetch());
}

TEST_F(RulesetCacheTest, TheHashIsStoredOnlyAfterItsBody) {
    // An older copy, then a new ruleset whose body cannot be written (the disk is full).
    EXPECT_FALSE(Fetch());
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        State->RulesetBodies.begin()->second = {"sha256:rules-v13-2", R"({"weapons":["drill"]})"};
    }
    // Writes to /dev/full fail for lack of space. The cache writes a .tmp file before replacing
    // the real one, so a link there makes the write fail and leaves the old body alone.
    std::filesystem::create_symlink("/dev/full", Body().string() + ".tmp");
    EXPECT_FALSE(Fetch());
    // The old pair still stands together: the new hash never vouches for the old body.
    EXPECT_EQ(ReadFile(Hash()), "sha256:rules-v13-1");
    EXPECT_NE(ReadFile(Body()).find("standard"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Body().string() + ".tmp"));
    // The old hash no longer matches, so the server sends the whole body, which can be stored now
    // that the link is gone.
    EXPECT_FALSE(Fetch());
    EXPECT_EQ(ReadFile(Hash()), "sha256:rules-v13-2");

    // A new body stored but its hash not: the old hash goes, so it cannot vouch for the new body.
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        State->RulesetBodies.begin()->second = {"sha256:rules-v13-3", R"({"weapons":["shovel"]})"};
    }
    // This time the body goes through and the hash write fails.
    std::filesystem::create_symlink("/dev/full", Hash().string() + ".tmp");
    EXPECT_FALSE(Fetch());
    EXPECT_NE(ReadFile(Body()).find("shovel"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Hash()));
    Server.ClearRequests();
    EXPECT_FALSE(Fetch());
    EXPECT_FALSE(Server.LastRequest("/api/v1/rulesets/")->Header("If-None-Match").has_value());
    EXPECT_EQ(ReadFile(Hash()), "sha256:rules-v13-3");
}

TEST_F(RulesetCacheTest, RefusesBadIdsAndBadAnswers) {
    try {
        Await(RulesetCache::FetchAsync(Client(), "rules-v13", {}));
        // Reached only when nothing was thrown, which must fail the test.
        ADD_FAILURE();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.Code(), "BAD_RULESET_ID");
    }
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        State->RulesetBodies.begin()->second = {"", "{}"};
    }
    try {
        Fetch();
        ADD_FAILURE();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.Code(), "RULESET_INVALID");
    }
    EXPECT_FALSE(std::filesystem::exists(Body()));
    // A catalogue past the ruleset limit is refused as it arrives, and nothing is stored.
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        // The filler alone reaches the limit, and the 14 characters of JSON around it push the
        // body past it.
        State->RulesetBodies.begin()->second = {
            "sha256:huge", "{\"weapons\":\"" + std::string(RulesetCache::MaxBodyBytes, 'w') + "\"}"};
    }
    try {
        Fetch();
        ADD_FAILURE();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.Code(), "RESPONSE_TOO_LARGE");
    }
    EXPECT_FALSE(std::filesystem::exists(Body()));
}

}  // namespace
}  // namespace tarvik

/*
 * Checks how loosely server answers are read and exactly what the game API client sends. The
 * reader tests parse literal JSON, with no server involved. The API tests make a call against the
 * fixture's test server, then inspect the recorded path, query, headers or body, since a wrong
 * request could still get a usable answer. Where an answer of a special shape is needed, a test
 * starts a server of its own with a fixed reply. The tutorial test works on stored preferences, so
 * its order of marks and clears matters.
 */
#include <gtest/gtest.h>

#include "client/net/api_exception.h"
#include "client/net/json_view.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_showcase_result.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/game_api.h"
#include "client/services/online/official_map.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/ranking_board.h"
#include "client/services/online/tutorial_completion.h"
#include "online_fixture.h"

namespace tarvik {
namespace {

using test::OnlineTest;

TEST(PlayerProfileTest, ReadsTheUserInsideAndTheSessionOutside) {
    const PlayerProfile p = PlayerProfile::From(
        JsonView::Parse(R"({"user":{"id":"u1","displayName":"Ann"},"sessionId":"s9","roles":["r1"]})"), nullptr);
    EXPECT_EQ(p.UserId, "u1");
    EXPECT_EQ(p.Nickname, "Ann");
    EXPECT_EQ(p.GameSessionId, "s9");
    EXPECT_EQ(p.Roles, std::vector<std::string>{"r1"});
    EXPECT_TRUE(p.HasRole("r1"));
    EXPECT_FALSE(p.HasRole("R1"));

    // "profile" holds a string, not an object, so the fields are read from the top level instead,
    // and the number 5 becomes the text 5.
    const PlayerProfile top = PlayerProfile::From(JsonView::Parse(R"({"profile":"x","userId":5})"), nullptr);
    EXPECT_EQ(top.UserId, "5");
    EXPECT_TRUE(top.Roles.empty());
}

// A partial answer must not wipe what is already known: each field that is missing comes from the
// previous profile.
TEST(PlayerProfileTest, FallsBackOnThePreviousProfile) {
    PlayerProfile previous;
    previous.UserId = "u1";
    previous.Nickname = "Ann";
    previous.GameSessionId = "s1";
    previous.Roles = {"player", "staff"};
    const PlayerProfile p = PlayerProfile::From(JsonView::Parse("{}"), &previous);
    EXPECT_EQ(p.UserId, "u1");
    EXPECT_EQ(p.Nickname, "Ann");
    EXPECT_EQ(p.GameSessionId, "s1");
    EXPECT_EQ(p.Roles, previous.Roles);
    // An empty string is passed over like a missing member.
    const PlayerProfile q = PlayerProfile::From(JsonView::Parse(R"({"me":{"nickname":"","roles":[]}})"), &previous);
    EXPECT_EQ(q.Nickname, "Ann");
    // An empty list is an answer, unlike an empty name: it replaces the two earlier roles. Keeping
    // them would leave a user with roles the server has withdrawn.
    EXPECT_TRUE(q.Roles.empty());
}

TEST(OfficialMapTest, ReadsLenientlyAndShortensTheHash) {
    const OfficialMap reef =
        OfficialMap::From(JsonView::Parse(R"({"id":"m","slug":"reef","sha256":"ABCDEF0123456789ABCD"})"));
    EXPECT_EQ(reef.MapId, "m");
    EXPECT_EQ(reef.Title, "reef");
    // Hashes are stored in lower case, so later comparisons do not depend on how the server wrote
    // them.
    EXPECT_EQ(reef.Sha256, "abcdef0123456789abcd");
    EXPECT_EQ(reef.ShortHash(), "abcdef012345");
    const OfficialMap bare = OfficialMap::From(JsonView::Parse("{}"));
    EXPECT_EQ(bare.Slug, "");
    EXPECT_EQ(bare.Title, "");
    EXPECT_EQ(bare.ShortHash(), "");
    // An object that was never filled from JSON shows a dash, while one read without a hash shows
    // nothing.
    EXPECT_EQ(OfficialMap().ShortHash(), "-");
    OfficialMap twelve;
    twelve.Sha256 = "0123456789ab";
    EXPECT_EQ(twelve.ShortHash(), "0123456789ab");

    DownloadedMap d;
    d.Info =
        OfficialMap::From(JsonView::Parse(R"({"slug":"reef","versionNo":3,"sha256":")" + std::string(64, 'f') + "\"}"));
    EXPECT_EQ(d.Label(), "reef v3 (ffffffffffff)");
}

TEST(RankingBoardTest, DefaultsWithoutMe) {
    // An empty rank code counts as none and falls back on trainee. The missing "me" still yields
    // an entry, with IsSelf false.
    const RankingBoard board = RankingBoard::From(JsonView::Parse(R"({"leaders":[{"rankCode":""},{"nickname":"B"}]})"));
    ASSERT_TRUE(board.Me.has_value());
    EXPECT_EQ(board.Me->Code, "trainee");
    EXPECT_FALSE(board.Me->IsSelf);
    EXPECT_EQ(board.Me->Label(), Loc::T("rank.trainee"));
    ASSERT_EQ(board.Leaders.size(), 2u);
    EXPECT_EQ(board.Leaders[0].Label(), Loc::T("rank.trainee"));
    EXPECT_EQ(board.Leaders[1].Nickname, "B");
    // A web page in place of JSON reads as a board with 0 players rather than throwing.
    EXPECT_EQ(RankingBoard::From(JsonView::Parse("<html>")).RegisteredPlayers, 0);
}

class TutorialCompletionTest : public OnlineTest {};

TEST_F(TutorialCompletionTest, AGuestCompletionIsPendingForEveryAccountUntilCleared) {
    // A missing id and an empty one share the guest key, so both kinds of caller see the same
    // mark.
    EXPECT_EQ(TutorialCompletion::Key(std::nullopt), "Tarvik.TutorialPending.guest");
    EXPECT_EQ(TutorialCompletion::Key(std::string("")), "Tarvik.TutorialPending.guest");
    EXPECT_FALSE(TutorialCompletion::Pending(std::string("u1")));
    TutorialCompletion::Mark(std::nullopt);
    EXPECT_TRUE(TutorialCompletion::Pending(std::string("u1")));
    TutorialCompletion::Mark(std::string("u2"));
    // u1 has no mark of its own and was pending through the guest's. Clearing u1 must therefore
    // remove the guest mark too, while u2 keeps its own.
    TutorialCompletion::Clear(std::string("u1"));
    EXPECT_FALSE(TutorialCompletion::Pending(std::string("u1")));
    EXPECT_TRUE(TutorialCompletion::Pending(std::string("u2")));
    // Saved at once: a fresh read of the file still has it.
    Preferences::Reload();
    EXPECT_TRUE(TutorialCompletion::Pending(std::string("u2")));
}

class GameApiTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Api = std::make_shared<GameApi>(Client());
    }
    std::shared_ptr<GameApi> Api;
};

TEST_F(GameApiTest, BootstrapSendsTheDeviceLabelAndReadsTheProfile) {
    const PlayerProfile p = Await(Api->BootstrapAsync(std::string("Box / Linux"), {}));
    EXPECT_EQ(p.UserId, "u-ann");
    EXPECT_EQ(p.Nickname, "Ann");
    EXPECT_EQ(p.GameSessionId, "gs-u-ann-1");
    const auto request = Server.LastRequest("/api/v1/sessions/bootstrap");
    ASSERT_TRUE(request.has_value());
    // The full text is compared, so an extra member or an escaped slash would fail.
    EXPECT_EQ(request->Body, R"({"deviceLabel":"Box / Linux"})");
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameApiTest, NicknameAnswersAreTakenAsTheyRead) {
    PlayerProfile previous;
    previous.UserId = "u-ann";
    previous.Nickname = "Old";
    struct Case {
        const char* Answer;
        const char* Expected;
    };
    // Three shapes of answer: an empty object means the requested name was accepted, a nickname in
    // the answer wins over it, and a user object without a name keeps the previous one.
    for (const Case& c : {Case{"{}", "New"}, Case{R"({"nickname":"B"})", "B"}, Case{R"({"user":{}})", "Old"}}) {
        test::TestServer raw;
        // The handler owns a copy of the answer, as it runs later, when a request comes in.
        raw.Route("PATCH", "/api/v1/me", [answer = std::string(c.Answer)](const test::ServerRequest&) {
            return test::ServerResponse::Json(200, answer);
        });
        auto api = std::make_shared<GameApi>(ClientOf(raw));
        const PlayerProfile p = Await(api->UpdateNicknameAsync("New", previous, {}));
        EXPECT_EQ(p.Nickname, c.Expected) << c.Answer;
        EXPECT_EQ(raw.LastRequest()->Body, R"({"nickname":"New"})");
    }
}

TEST_F(GameApiTest, TheMapListKeepsTheRulesetIds) {
    State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", "{}");
    State->AllowTestArsenal = true;
    std::vector<OfficialMap> maps = Await(Api->ListMapsAsync({}));
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].VersionId, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(Api->DefaultRulesetId, "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    EXPECT_EQ(Api->DisasterRulesetId, "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    EXPECT_EQ(Api->ClassicDrillRulesetId, "0b7a4c1e-92d3-4f0a-8e61-5c2d7b9a4f30");
    EXPECT_TRUE(Api->AllowTestArsenal);

    // A list without "rulesetId" and "rulesets" keeps the default and clears the others; a bare array is the maps.
    test::TestServer raw;
    raw.Route("GET", "/api/v1/maps", [](const test::ServerRequest&) {
        return test::ServerResponse::Json(200, R"([{"slug":"a"},{"slug":"b"}])");
    });
    auto sameApi = std::make_shared<GameApi>(ClientOf(raw));
    // Set beforehand to show what a list without these members does to each: the default id
    // survives, while the disaster id and the arsenal flag are reset.
    sameApi->DefaultRulesetId = Api->DefaultRulesetId;
    sameApi->DisasterRulesetId = Api->DisasterRulesetId;
    sameApi->AllowTestArsenal = true;
    Api = sameApi;
    maps = Await(Api->ListMapsAsync({}));
    EXPECT_EQ(maps.size(), 2u);
    EXPECT_EQ(Api->DefaultRulesetId, "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11");
    EXPECT_FALSE(Api->DisasterRulesetId.has_value());
    EXPECT_FALSE(Api->AllowTestArsenal);
}

TEST_F(GameApiTest, MapContentSendsTheTagAsGivenAndAllowsNotModified) {
    test::StandInMap& map = State->AddMap("reef", "0f8fad5b-d9cb-469f-a165-70867728950e", "{\"x\":1}");
    // The caller supplies the quotes, which belong to the entity tag; the client sends the text
    // unchanged.
    const std::string tag = "\"" + map.Sha256 + "\"";
    // An empty tag must leave the header out, so that the full content comes back.
    const HttpResult fresh = Await(Api->GetMapContentAsync(map.VersionId, std::string(""), {}));
    EXPECT_EQ(fresh.Status, 200);
    EXPECT_FALSE(Server.LastRequest("/api/v1/map-versions/")->Header("If-None-Match").has_value());
    const HttpResult same = Await(Api->GetMapContentAsync(map.VersionId, tag, {}));
    // 304 comes back as an ordinary result, not as an exception, because the caller has to tell it
    // from new content.
    EXPECT_EQ(same.Status, 304);
    EXPECT_EQ(Server.LastRequest("/api/v1/map-versions/")->Header("If-None-Match"), tag);
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameApiTest, IdsFromTheServerStayOneSegmentOfThePath) {
    Await(Api->LogoutSessionAsync("a/b?c", {}));
    const auto request = Server.LastRequest("/api/v1/sessions/");
    ASSERT_TRUE(request.has_value());
    // Unescaped, the slash would start another path segment and the question mark a query. The
    // server decodes the id back to its first form.
    EXPECT_EQ(request->Path, "/api/v1/sessions/a%2Fb%3Fc");
    EXPECT_EQ(State->EndedSessions, std::vector<std::string>{"a/b?c"});

    // A codex kind stays one query value: it cannot add members of its own to the query.
    Await(Api->GetArchiveEntriesAsync("shell&cursor=9", {}));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/entries")->Target,
              "/api/v1/me/archive/entries?kind=shell%26cursor%3D9&cursor=0");

    // "." and ".." would name another resource: refused before anything is sent.
    const size_t before = Server.RequestCount();
    // Percent-encoding does not help here: dots are unreserved characters, and URL resolution
    // removes these two segments from a path.
    for (const char* id : {".", ".."}) {
        try {
            Await(Api->LogoutSessionAsync(id, {}));
            ADD_FAILURE() << id;
        } catch (const ApiException& e) {
            EXPECT_EQ(e.Status(), 0);
        }
        try {
            Await(Api->GetMapContentAsync(std::string(id), std::nullopt, {}));
            ADD_FAILURE() << id;
        } catch (const ApiException&) {
        }
    }
    EXPECT_EQ(Server.RequestCount(), before);
}

TEST_F(GameApiTest, ArchiveCallsSendTheirPathsAndBodies) {
    State->Accounts[Token].Entries["shell"] = {{"standard", 3}, {"drill", 1}};
    const std::vector<ArchiveEntryView> entries = Await(Api->GetArchiveEntriesAsync("shell", {}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Code, "drill");
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/entries")->Target,
              "/api/v1/me/archive/entries?kind=shell&cursor=0");
    // Both entries came in the first answer, so no request for a later cursor follows.
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive/entries"), 1u);

    Await(Api->GetDiscoveriesAsync(std::nullopt, {}));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/discoveries")->Target, "/api/v1/me/archive/discoveries");
    // The plus sign must become %2B, since a bare plus in a query is commonly read as a space and
    // would spoil the offset.
    Await(Api->GetDiscoveriesAsync(std::string("2026-12-27T10:00:00.0000000+00:00"), {}));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/discoveries")->Target,
              "/api/v1/me/archive/discoveries?since=2026-12-27T10%3A00%3A00.0000000%2B00%3A00");

    // Absent values are written as null rather than left out, so the body names all four fields.
    const ArchiveShowcaseResult showcase =
        Await(Api->PutShowcaseAsync(std::nullopt, std::string("t"), std::nullopt, false, {}));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/showcase")->Body,
              R"({"medal":null,"title":"t","postcardId":null,"public":false})");
    EXPECT_EQ(showcase.Title, "t");

    ArchiveEntryView a;
    a.Kind = "shell";
    a.Code = "standard";
    a.Stamps = 5;
    ArchiveEntryView b;
    b.Kind = "persona";
    b.Code = "granny";
    b.Stamps = 1;
    Await(Api->TransferPracticeAsync({a, b}, {}));
    EXPECT_EQ(
        Server.LastRequest("/api/v1/me/archive/practice-transfer")->Body,
        R"({"entries":[{"kind":"shell","code":"standard","stamps":5},{"kind":"persona","code":"granny","stamps":1}]})");
    // An empty list still sends the entries array instead of skipping the request.
    Await(Api->TransferPracticeAsync({}, {}));
    EXPECT_EQ(Server.LastRequest("/api/v1/me/archive/practice-transfer")->Body, R"({"entries":[]})");
    EXPECT_EQ(Complaints(), "");
}

TEST_F(GameApiTest, ArchiveCallsAreNotRetried) {
    test::Misbehaviour unavailable;
    unavailable.PathPrefix = "/api/v1/me/archive";
    // Five failures are queued so that a retry would meet the same 503. The single recorded
    // request then shows that none was made.
    unavailable.Times = 5;
    unavailable.Answer = test::ServerResponse::Error(503, "DB_UNAVAILABLE");
    Server.Misbehave(unavailable);
    try {
        Await(Api->GetArchiveAsync({}));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.Status(), 503);
    }
    EXPECT_EQ(Server.RequestCount("/api/v1/me/archive"), 1u);
}

}  // namespace
}  // namespace tarvik

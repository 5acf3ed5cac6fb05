/*
 * Checks where MatchMapLoader takes a compiled map from: its own memory, the downloads of the
 * session, or a request whose bytes are then checked. The loader's memory is shared by all tests,
 * so the fixture resets it before and after each one. Session lists the map in its catalogue and
 * talks to Server, while OtherSession is given no catalogue entry and talks to Other, which
 * answers with Body and Etag. The tests compare failure codes, map pointers and request counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/net/api_exception.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/online_fixture.h"
#include "client/services/online/online_session.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/compiled_map.h"

namespace tarvik {
namespace {

constexpr const char* OfficialId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* CustomId = "c7d0a0f2-4b1e-4a55-9b1e-2f7f0b3c9d11";

// The map is compiled on the first call only; later calls copy the stored bytes.
std::string CanonicalBytes() {
    static const std::string bytes = [] {
        const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
        return std::string(raw.begin(), raw.end());
    }();
    return bytes;
}

// The span does not own the bytes, so they have to live until the hash is done.
std::string Sha(const std::string& bytes) {
    return CanonicalMap::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Upper(std::string text) {
    // The parameter is unsigned char because std::toupper is undefined for negative values other
    // than EOF, which a plain char could hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

class MatchMapLoaderTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // A map left over from another test would be returned without a request and upset the
        // request counts.
        MatchMapLoader::Reset();
        Published = &State->AddMap("three-islands", OfficialId, CanonicalBytes());
        Official.Slug = "three-islands";
        // The catalogue spells the id in upper case while tests ask in lower case, so a catalogue
        // hit also proves that letter case is ignored.
        Official.VersionId = Upper(OfficialId);
        Official.Sha256 = Published->Sha256;
        Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string(Token)));
        Session->Maps.push_back(Official);

        ServerConfig elsewhere;
        elsewhere.apiBaseUrl = Other.Origin();
        OtherSession = OnlineSession::Create(elsewhere, std::make_shared<test::FixedTokens>(std::string(Token)));
        // Body and Etag are read at each request, so a test can change them between loads.
        Other.Route("GET", "/api/v1/map-versions/{id}/content", [this](const test::ServerRequest&) {
            test::ServerResponse response = test::ServerResponse::Text(200, Body, "application/octet-stream");
            // An empty Etag sends no header at all, which is a case of its own in the entity tag
            // test.
            if (!Etag.empty()) {
                response.Headers.Set("ETag", Etag);
            }
            return response;
        });
    }

    void TearDown() override {
        MatchMapLoader::Reset();
        OnlineTest::TearDown();
    }

    // The failure code of a load, or "none".
    std::string LoadFailure(const std::shared_ptr<OnlineSession>& session, const std::string& id) {
        try {
            (void)Await(MatchMapLoader::LoadAsync(session, id));
        } catch (const ApiException& e) {
            return e.Code();
        }
        return "none";
    }

    test::TestServer Other;
    test::StandInMap* Published = nullptr;
    OfficialMap Official;
    std::shared_ptr<OnlineSession> Session;
    std::shared_ptr<OnlineSession> OtherSession;
    std::string Body = CanonicalBytes();
    std::string Etag;
};

// An empty id, a missing id and a null map must leave the memory as it was, so the first map is
// still found after them. The load returns that same pointer without a request, and an empty id
// fails before one is sent.
TEST_F(MatchMapLoaderTest, RememberedMapsAreFoundInAnyLetterCase) {
    auto map = std::make_shared<CompiledMap>();
    MatchMapLoader::Remember(std::string("abc-DEF"), map);
    EXPECT_EQ(MatchMapLoader::Peek(std::string("ABC-def")), map);
    MatchMapLoader::Remember(std::string(""), std::make_shared<CompiledMap>());
    MatchMapLoader::Remember(std::nullopt, std::make_shared<CompiledMap>());
    MatchMapLoader::Remember(std::string("abc-def"), nullptr);
    EXPECT_EQ(MatchMapLoader::Peek(std::string("abc-def")), map);
    EXPECT_EQ(MatchMapLoader::Peek(std::nullopt), nullptr);
    EXPECT_EQ(MatchMapLoader::Peek(std::string("")), nullptr);
    EXPECT_EQ(LoadFailure(Session, ""), "BAD_VERSION_ID");
    EXPECT_EQ(Await(MatchMapLoader::LoadAsync(Session, "ABC-DEF")), map);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(MatchMapLoaderTest, ACatalogueMapIsFetchedOnceThroughTheMapCache) {
    const std::shared_ptr<const CompiledMap> map = Await(MatchMapLoader::LoadAsync(Session, OfficialId));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/"), 1u);
    // The download is filed under the catalogue's upper-case spelling, although the load asked in
    // lower case.
    ASSERT_EQ(Session->Downloads.count(Upper(OfficialId)), 1u);
    EXPECT_EQ(Session->Downloads.at(Upper(OfficialId))->Map, map);
    // The same pointer and an unchanged count of 1 show that no second download was made.
    EXPECT_EQ(Await(MatchMapLoader::LoadAsync(Session, Upper(OfficialId))), map);
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/"), 1u);
}

TEST_F(MatchMapLoaderTest, AVerifiedDownloadOfTheSessionIsTakenWithoutARequest) {
    // CanonicalBytes returns a copy, and the temporary that the span points into lives until the
    // end of this statement. The span can be read during Verify but must not be kept.
    std::shared_ptr<DownloadedMap> download = MapCache::Verify(
        Official, std::span(reinterpret_cast<const uint8_t*>(CanonicalBytes().data()), CanonicalBytes().size()));
    Session->Downloads[*Official.VersionId] = download;
    EXPECT_EQ(Await(MatchMapLoader::LoadAsync(Session, OfficialId)), download->Map);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

// The tag is compared only if it holds a full hash. The W/ prefix, the quotes and upper case do
// not disturb the comparison, while a missing tag or "sha256:short" gives nothing to compare and
// the map loads anyway.
TEST_F(MatchMapLoaderTest, AMapOutsideTheCatalogueIsCheckedAgainstAFullLengthEntityTag) {
    struct Case {
        std::string Etag;
        std::string Failure;
    };
    std::string wrong = Sha(CanonicalBytes());
    // Changes one hex digit, so the tag keeps its full length but no longer matches.
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    const Case cases[] = {
        {"W/\"" + Upper(Sha(CanonicalBytes())) + "\"", "none"},
        {"\"" + Sha(CanonicalBytes()) + "\"", "none"},
        {"", "none"},
        {"\"sha256:short\"", "none"},
        {"\"" + wrong + "\"", "HASH_MISMATCH"},
    };
    for (const Case& c : cases) {
        // Without the reset the second case would find the map of the first, and its tag would not
        // be looked at.
        MatchMapLoader::Reset();
        Etag = c.Etag;
        EXPECT_EQ(LoadFailure(OtherSession, CustomId), c.Failure) << c.Etag;
        // A mismatch must leave nothing behind: the map can be peeked at only after a load that
        // succeeded.
        EXPECT_EQ(MatchMapLoader::Peek(std::string(CustomId)) != nullptr, c.Failure == "none") << c.Etag;
    }
}

// No tag is sent here, so the failure comes from reading the bytes and not from a hash. It is not
// remembered either: with good bytes the same id loads, and the count of 2 shows that the server
// was asked again.
TEST_F(MatchMapLoaderTest, AnUnreadableMapFailsAndIsNotCached) {
    Body = "{\"not\":\"a map\"}";
    EXPECT_EQ(LoadFailure(OtherSession, CustomId), "MAP_UNREADABLE");
    EXPECT_EQ(MatchMapLoader::Peek(std::string(CustomId)), nullptr);
    Body = CanonicalBytes();
    EXPECT_EQ(LoadFailure(OtherSession, CustomId), "none");
    EXPECT_EQ(Other.RequestCount(), 2u);
}

}  // namespace
}  // namespace tarvik

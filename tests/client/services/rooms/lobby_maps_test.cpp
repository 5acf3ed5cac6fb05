/*
 * Loads the lobby's map list from the test server and checks what happens to good, broken and
 * unfinished downloads. SetUp registers three maps, the second of which is served with the wrong
 * bytes. The tests then look at the returned entries, at the session's Downloads, which are keyed
 * by version id, and at MatchMapLoader, where a match would find a map already loaded. A broken
 * map spoils its own entry, while a failed list fails the whole load.
 */
#include <gtest/gtest.h>

#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/rooms/lobby_maps.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/compiled_map.h"
#include "rooms_fixture.h"

namespace tarvik {
namespace {

constexpr const char* IslandsVersion = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* BrokenVersion = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* OtherVersion = "16fd2706-8baf-433b-82eb-8c7fada847da";

std::string CanonicalBytes(std::string_view slug) {
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find(slug).get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
    // Built from a range, so a zero byte in the map data would not cut the string short.
    return std::string(raw.begin(), raw.end());
}

class LobbyMapsTest : public test::RoomsTest {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        // The loader's maps outlive a test, so they are dropped before and after each one;
        // otherwise Peek could find a map from an earlier test.
        MatchMapLoader::Reset();
        State->AddMap("three-islands", IslandsVersion, CanonicalBytes("three-islands"));
        // A server that sends the wrong file for this version.
        State->AddMap("broken", BrokenVersion, CanonicalBytes("three-islands")).ServedBytes = "{}";
        // Takes whichever map stands last in the catalog, which therefore must not be empty.
        OtherSlug = MapCatalog::Entries().back()->Slug;
        State->AddMap(OtherSlug, OtherVersion, CanonicalBytes(OtherSlug));
    }

    void TearDown() override {
        MatchMapLoader::Reset();
        RoomsTest::TearDown();
    }

    std::string OtherSlug;
};

TEST_F(LobbyMapsTest, EveryMapIsListedInOrderAndAFailedOneCarriesItsError) {
    SignIn();
    const std::vector<std::shared_ptr<const LobbyMap>> maps = Await(LobbyMaps::LoadAsync(Session, {}));
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0]->Info.Slug, "three-islands");
    EXPECT_TRUE(maps[0]->Ready());
    EXPECT_FALSE(maps[0]->Error.has_value());
    EXPECT_EQ(maps[1]->Info.Slug, "broken");
    EXPECT_FALSE(maps[1]->Ready());
    // The HTTP status is 0 because the request itself succeeded and the hash check failed on the
    // client.
    EXPECT_EQ(maps[1]->Error, ApiError::Local(0, "HASH_MISMATCH").Describe());
    EXPECT_EQ(maps[1]->SizeLabel(), "-");
    EXPECT_EQ(maps[2]->Info.Slug, OtherSlug);
    EXPECT_TRUE(maps[2]->Ready());
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] lobby.map ApiException http=0"))
        << (Logged.empty() ? "" : Logged.back().second);

    // The same object is compared, not an equal map: the lobby hands its map on to the loader.
    EXPECT_EQ(MatchMapLoader::Peek(std::string(IslandsVersion)), maps[0]->Map) << "a match on it needs no load";
    EXPECT_EQ(MatchMapLoader::Peek(std::string(BrokenVersion)), nullptr);
    // The downloads are kept by the account session: opening the lobby again costs the map list alone.
    EXPECT_EQ(Session->Downloads.count(IslandsVersion), 1u);
    EXPECT_EQ(Session->Downloads.count(BrokenVersion), 0u);
    // Cleared so that the counts below belong to the second load alone.
    Server.ClearRequests();
    const std::vector<std::shared_ptr<const LobbyMap>> again = Await(LobbyMaps::LoadAsync(Session, {}));
    EXPECT_EQ(again[0]->Map, maps[0]->Map);
    EXPECT_EQ(Server.RequestCount("/api/v1/map-versions/" + std::string(IslandsVersion)), 0u);
    EXPECT_EQ(Server.RequestCount("/api/v1/maps"), 1u);
}

TEST_F(LobbyMapsTest, AFailedMapListFailsTheLoad) {
    SignIn();
    // Without the list there are no entries to carry an error, so the load itself throws.
    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/maps", test::ServerResponse::Error(404, "NO_MAPS")));
    const Task<std::vector<std::shared_ptr<const LobbyMap>>> load = LobbyMaps::LoadAsync(Session, {});
    EXPECT_THROW((void)Await(load), ApiException);
}

TEST_F(LobbyMapsTest, CancellingEndsTheLoadButKeepsTheMapsAlreadyFetched) {
    SignIn();
    // The last download never answers, which keeps the load open until it is cancelled.
    Server.Misbehave(test::Misbehaviour::Hanging("/api/v1/map-versions/" + std::string(OtherVersion)));
    CancelSource cancel;
    const Task<std::vector<std::shared_ptr<const LobbyMap>>> load = LobbyMaps::LoadAsync(Session, cancel.Token());
    // Cancelling before this map has arrived would leave nothing to keep, and the check below
    // would depend on timing.
    ASSERT_TRUE(Until([&] { return Session->Downloads.count(IslandsVersion) == 1; }));
    cancel.Cancel();
    ASSERT_TRUE(Until([&] { return load.Done(); }));
    EXPECT_TRUE(load.Cancelled());
    EXPECT_EQ(Session->Downloads.count(IslandsVersion), 1u);
    EXPECT_EQ(Session->Downloads.count(OtherVersion), 0u);
}

}  // namespace
}  // namespace tarvik

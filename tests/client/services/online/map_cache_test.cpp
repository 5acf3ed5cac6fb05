#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/net/api_exception.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "core/maps/canonical/canonical_map.h"
#include "online_fixture.h"

namespace tarvik {
namespace {

// Both constants spell the same id. The upper-case, hyphenated form goes into the list entry and
// the request path; the cache names its file by the lower-case form without hyphens.
constexpr const char* VersionId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
constexpr const char* CompactId = "0f8fad5bd9cb469fa16570867728950e";

// Compiling is done once per run and the bytes are kept, because the tests ask for them many
// times, for the server's copy as well as for comparisons.
std::string CanonicalBytes() {
    static const std::string bytes = [] {
        const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
        return std::string(raw.begin(), raw.end());
    }();
    return bytes;
}

// A file that cannot be opened reads as an empty string, so comparing the result with the map's
// bytes also fails when the file is missing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder is created first because an output stream creates no directories. The unnamed stream
// closes at the end of its statement, so the file is complete when this returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class MapCacheTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Api = std::make_shared<GameApi>(Client());
        // Published points at the server's own record, so a test changes what is served by writing
        // through it. It needs the server's StateMutex for that.
        Published = &State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", CanonicalBytes());
        Info.Slug = "three-islands";
        Info.VersionId = VersionId;
        Info.VersionNo = 4;
        Info.Sha256 = Published->Sha256;
        // Put together by hand rather than with MapCache::FileFor, so that the first test can
        // check FileFor against it.
        CacheFile = MapCache::Folder() / (std::string(CompactId) + ".map");
    }

    std::shared_ptr<const DownloadedMap> Fetch(bool freshCatalog) {
        return Await(MapCache::FetchAsync(Api, Info, {}, freshCatalog));
    }

    // Turns a refused fetch into its code, and a successful one into "none". An exception of
    // another type passes through and fails the test.
    std::string FailureCode(bool freshCatalog) {
        try {
            Fetch(freshCatalog);
        } catch (const ApiException& e) {
            return e.Code();
        }
        return "none";
    }

    size_t ContentRequests() { return Server.RequestCount("/api/v1/map-versions/"); }

    bool LoggedWarning(std::string_view prefix) const {
        for (const auto& [level, line] : Logged) {
            if (level == LogLevel::Warning && line.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }

public:
    // Public because the case functions of BadFilesAreRefusedAndNeverStored take a MapCacheTest&,
    // and a derived test class cannot reach protected members through a reference to its base.
    std::shared_ptr<GameApi> Api;
    test::StandInMap* Published = nullptr;
    OfficialMap Info;
    std::filesystem::path CacheFile;
};

TEST_F(MapCacheTest, ADownloadIsVerifiedAndStoredUnderTheCompactId) {
    EXPECT_EQ(MapCache::FileFor(VersionId), CacheFile);
    const std::shared_ptr<const DownloadedMap> d = Fetch(false);
    EXPECT_FALSE(d->FromCache);
    EXPECT_EQ(d->Sha256, Published->Sha256);
    EXPECT_EQ(d->CoreHash, d->Sha256);
    EXPECT_EQ(d->Bytes, static_cast<int64_t>(CanonicalBytes().size()));
    ASSERT_NE(d->Map, nullptr);
    EXPECT_EQ(ReadFile(CacheFile), CanonicalBytes());
    // The bytes are written to this neighbour first; one left behind would mean that the write was
    // not completed or not tidied up.
    EXPECT_FALSE(std::filesystem::exists(CacheFile.string() + ".tmp"));
    EXPECT_EQ(Server.LastRequest("/api/v1/map-versions/")->Path,
              "/api/v1/map-versions/0F8FAD5B-D9CB-469F-A165-70867728950E/content");
    EXPECT_EQ(Complaints(), "");
}

TEST_F(MapCacheTest, AFreshCatalogTrustsAMatchingFileWithoutARequest) {
    WriteFile(CacheFile, CanonicalBytes());
    // The write time is taken before the fetch to prove that a cache hit does not write the file
    // again.
    const auto before = std::filesystem::last_write_time(CacheFile);
    const std::shared_ptr<const DownloadedMap> d = Fetch(true);
    EXPECT_TRUE(d->FromCache);
    EXPECT_EQ(ContentRequests(), 0u);
    EXPECT_EQ(std::filesystem::last_write_time(CacheFile), before);
}

TEST_F(MapCacheTest, AStaleCatalogRevalidatesWithTheQuotedHash) {
    WriteFile(CacheFile, CanonicalBytes());
    const std::shared_ptr<const DownloadedMap> d = Fetch(false);
    EXPECT_TRUE(d->FromCache);
    ASSERT_EQ(ContentRequests(), 1u);
    // An entity tag stands in quotes in HTTP, so the bare hash would not do. One request goes out,
    // and the file on disk is still the one used.
    EXPECT_EQ(Server.LastRequest("/api/v1/map-versions/")->Header("If-None-Match"), "\"" + Published->Sha256 + "\"");
}

TEST_F(MapCacheTest, AFileThatNoLongerMatchesIsReplaced) {
    WriteFile(CacheFile, "{\"old\":true}");
    const std::shared_ptr<const DownloadedMap> d = Fetch(false);
    EXPECT_FALSE(d->FromCache);
    // The request must be unconditional here: "not modified" would refer to bytes this device no
    // longer has.
    EXPECT_FALSE(Server.LastRequest("/api/v1/map-versions/")->Header("If-None-Match").has_value());
    EXPECT_EQ(ReadFile(CacheFile), CanonicalBytes());
}

TEST_F(MapCacheTest, TheCatalogHashIsComparedWithoutRegardToCase) {
    for (char& c : *Info.Sha256) {
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_FALSE(Fetch(false)->FromCache);
}

// The checks run in order: the id, the file's hash against the list, reading the map, then its
// canonical form. To reach a later check, a case must pass the earlier ones, so the last two also
// put the hash of their bad bytes into the entry.
TEST_F(MapCacheTest, BadFilesAreRefusedAndNeverStored) {
    struct Case {
        const char* Name;
        std::function<void(MapCacheTest&)> Arrange;
        const char* Code;
    };
    const std::vector<Case> cases = {
        {"version id not a GUID", [](MapCacheTest& t) { t.Info.VersionId = "rules-v13"; }, "BAD_VERSION_ID"},
        {"no version id", [](MapCacheTest& t) { t.Info.VersionId.reset(); }, "BAD_VERSION_ID"},
        {"wrong file", [](MapCacheTest& t) { t.Published->ServedBytes = "{\"format\":1}"; }, "HASH_MISMATCH"},
        {"no catalogue hash", [](MapCacheTest& t) { t.Info.Sha256 = ""; }, "HASH_MISMATCH"},
        {"not a map",
         [](MapCacheTest& t) {
             t.Published->ServedBytes = "not json";
             t.Info.Sha256 = CanonicalMap::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>("not json"), 8));
         },
         "MAP_UNREADABLE"},
        {"not canonical",
         [](MapCacheTest& t) {
             // A leading space leaves the JSON readable but makes it one byte longer than the
             // canonical form, so only the last check can refuse it.
             const std::string spaced = " " + CanonicalBytes();
             t.Published->ServedBytes = spaced;
             t.Info.Sha256 =
                 CanonicalMap::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(spaced.data()), spaced.size()));
         },
         "CORE_HASH_MISMATCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both records are copied and put back at the end of the round, so no case sees the
        // changes of the one before.
        const test::StandInMap saved = *Published;
        const OfficialMap savedInfo = Info;
        {
            std::lock_guard<std::mutex> lock(Server.StateMutex());
            c.Arrange(*this);
        }
        EXPECT_EQ(FailureCode(false), c.Code);
        EXPECT_FALSE(std::filesystem::exists(CacheFile));
        EXPECT_FALSE(std::filesystem::exists(CacheFile.string() + ".tmp"));
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        *Published = saved;
        Info = savedInfo;
    }
    // Six cases, of which two stop at the id, leave four requests. A refused file is therefore not
    // asked for a second time either.
    EXPECT_EQ(ContentRequests(), 4u) << "the id checks send nothing";
}

// The list announces each file's size: an answer far past it is refused as it arrives (by name, once, nothing
// stored), while the file itself, and one a little off its announced size, still come through.
TEST_F(MapCacheTest, AnAnswerFarPastTheAnnouncedSizeIsRefusedAsItArrives) {
    const auto size = static_cast<int64_t>(CanonicalBytes().size());
    Info.SizeBytes = size;
    ASSERT_TRUE(Info.DownloadLimit());
    // The limit is the announced size, an eighth more, and a fixed slack. An announced 8,000 bytes
    // would allow 9,000 plus the slack.
    EXPECT_EQ(*Info.DownloadLimit(), size + size / 8 + OfficialMap::DownloadSlackBytes);
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        // The padding alone is one byte over the limit, so the answer is refused before the real
        // map begins.
        Published->ServedBytes = std::string(static_cast<size_t>(*Info.DownloadLimit()) + 1, ' ') + CanonicalBytes();
    }
    EXPECT_EQ(FailureCode(false), "RESPONSE_TOO_LARGE");
    EXPECT_EQ(ContentRequests(), 1u) << "a refused answer is not asked for again";
    EXPECT_FALSE(std::filesystem::exists(CacheFile));
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        Published->ServedBytes.reset();
    }
    Info.SizeBytes = size - 100;
    EXPECT_EQ(Fetch(false)->Bytes, size);
    EXPECT_EQ(ReadFile(CacheFile), CanonicalBytes());
    // Without an announced size the REST client's own limit holds; an absurd one is no licence either.
    EXPECT_FALSE(OfficialMap().DownloadLimit());
    OfficialMap absurd;
    // With the largest int64 the sum of size and an eighth would not fit, so the fixed cap is
    // expected instead.
    absurd.SizeBytes = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(absurd.DownloadLimit(), OfficialMap::MaxDownloadBytes);
}

TEST_F(MapCacheTest, AFullDiskGivesTheMapUncachedAndLeavesNoFile) {
    // The temporary file leads to a device that is always full.
    std::filesystem::create_directories(MapCache::Folder());
    // Opening /dev/full works and writing to it fails for lack of space, so the failure comes in
    // the middle of storing, not at the start.
    std::filesystem::create_symlink("/dev/full", CacheFile.string() + ".tmp");
    const std::shared_ptr<const DownloadedMap> d = Fetch(false);
    EXPECT_FALSE(d->FromCache);
    EXPECT_TRUE(LoggedWarning("[Online] map.cache.write IOError"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile));
    // Asks for the link itself, because exists() follows links and would report on the device.
    EXPECT_FALSE(std::filesystem::is_symlink(CacheFile.string() + ".tmp"));
    // Nothing was kept, so the next fetch downloads again, and stores it this time.
    EXPECT_FALSE(Fetch(true)->FromCache);
    EXPECT_EQ(ContentRequests(), 2u);
    EXPECT_EQ(ReadFile(CacheFile), CanonicalBytes());
}

TEST_F(MapCacheTest, ADownloadCutMidBodyIsFetchedAgainWhole) {
    test::Misbehaviour cut;
    cut.PathPrefix = "/api/v1/map-versions/";
    // Only the first answer is cut. Unlike a whole file with a wrong hash, a broken transfer is
    // worth a second request.
    cut.CutAfterBodyBytes = 100;
    Server.Misbehave(cut);
    const std::shared_ptr<const DownloadedMap> d = Fetch(false);
    EXPECT_EQ(ContentRequests(), 2u);
    EXPECT_EQ(ReadFile(CacheFile), CanonicalBytes());
    EXPECT_EQ(d->Sha256, Published->Sha256);
}

TEST_F(MapCacheTest, ACancelledFetchTouchesNothing) {
    CancelSource cancel;
    cancel.Cancel();
    const Task<std::shared_ptr<const DownloadedMap>> task = MapCache::FetchAsync(Api, Info, cancel.Token(), false);
    // Waits with Until and asks the task for its state, because Await would go on to take a result
    // that a cancelled task does not have.
    ASSERT_TRUE(Until([&] { return task.Done(); }));
    EXPECT_TRUE(task.Cancelled());
    EXPECT_EQ(Server.RequestCount(), 0u);
}

}  // namespace
}  // namespace tarvik

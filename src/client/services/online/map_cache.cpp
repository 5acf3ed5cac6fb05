/*
 * Obtains an official map version, from a file on the device where possible, and hands it out only
 * after its bytes have been proven. `FetchAsync` derives the file path from the version id and
 * looks for a file matching the catalogue's hash. It then uses that file directly, asks the server
 * whether it is still current, or downloads. Whichever way the bytes come, `Verify` runs before
 * they are returned or stored. Cache file errors are logged and cost at most a download, while a
 * bad id or bad content ends in an ApiException.
 */
#include "client/services/online/map_cache.h"

#include <algorithm>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/http_result.h"
#include "client/services/online/cache_file.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_log.h"
#include "client/services/online/version_guid.h"
#include "core/contracts/errors.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "host/async/main_thread.h"
#include "host/system/folders.h"

namespace tarvik::MapCache {

namespace {

constexpr int64_t NotModified = 304;

[[noreturn]] void FailLocal(const char* code) {
    throw ApiException(ApiError::Local(0, code));
}

// Folds ASCII letters only, so the result does not depend on the locale. Texts of different length
// are unequal: "AB12" matches "ab12" but not "ab1".
bool SameHash(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Resumes after the work already queued on the main thread.
Task<> NextTurn() {
    auto source = std::make_shared<TaskSource<>>();
    Task<> turn = source->GetTask();
    // The posted lambda holds its own reference to the source, which must outlive this function
    // until the queue reaches it.
    MainThread::Post([source] { source->SetResult(); });
    return turn;
}

}  // namespace

std::filesystem::path Folder() {
    return Folders::Data() / "maps";
}

std::optional<std::filesystem::path> FileFor(std::string_view versionId) {
    // The raw text never becomes part of the path; only the compact form of a parsed id does.
    const std::optional<VersionGuid> id = VersionGuid::Parse(versionId);
    if (!id.has_value()) {
        return std::nullopt;
    }
    return Folder() / (id->Compact() + ".map");
}

Task<std::shared_ptr<const DownloadedMap>> FetchAsync(std::shared_ptr<GameApi> api, OfficialMap info, CancelToken ct,
                                                      bool freshCatalog) {
    ct.ThrowIfCancelled();
    const std::optional<std::filesystem::path> path =
        info.VersionId.has_value() ? FileFor(*info.VersionId) : std::nullopt;
    if (!path.has_value()) {
        FailLocal("BAD_VERSION_ID");
    }
    const std::string catalogHash = info.Sha256.value_or("");
    const std::optional<std::vector<uint8_t>> cached = ReadIfMatches(*path, catalogHash);

    std::optional<std::string> tag;
    if (freshCatalog) {
        if (cached.has_value()) {
            // A list just read from the server vouches for the file: no request at all.
            co_await NextTurn();
            // The turn takes no token, so a cancellation that came during the wait is noticed
            // here.
            ct.ThrowIfCancelled();
            std::shared_ptr<DownloadedMap> d = Verify(info, *cached);
            d->FromCache = true;
            co_return d;
        }
    } else if (cached.has_value()) {
        // HTTP entity tags carry their double quotes, so they are part of the value sent.
        tag = "\"" + catalogHash + "\"";
    }

    // The list announced the file's size: an answer far past it is refused as it arrives, not held and hashed.
    HttpResult r = co_await api->GetMapContentAsync(info.VersionId, tag, ct, info.DownloadLimit());
    std::vector<uint8_t> bytes;
    bool fromCache = false;
    if (r.Status == NotModified) {
        if (cached.has_value()) {
            bytes = *cached;
            fromCache = true;
        } else {
            // A 304 to a request without a tag says nothing about this device: ask once more, plainly.
            HttpResult again = co_await api->GetMapContentAsync(info.VersionId, std::nullopt, ct, info.DownloadLimit());
            // The second answer's status is not looked at; if its body is empty, `Verify` ends the
            // fetch with EMPTY_MAP.
            bytes = std::move(again.Body);
        }
    } else {
        bytes = std::move(r.Body);
    }
    // Throws before `Store` is reached, so a rejected download is not written to the cache.
    std::shared_ptr<DownloadedMap> d = Verify(info, bytes);
    d->FromCache = fromCache;
    if (!fromCache) {
        Store(*path, bytes);
    }
    co_return d;
}

std::shared_ptr<DownloadedMap> Verify(const OfficialMap& info, std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        FailLocal("EMPTY_MAP");
    }
    const std::string sha = CanonicalMap::Sha256Hex(bytes);
    if (!SameHash(sha, info.Sha256.value_or(""))) {
        FailLocal("HASH_MISMATCH");
    }
    std::shared_ptr<CompiledMap> map;
    // Only a FormatError becomes MAP_UNREADABLE; other exceptions pass through unchanged.
    try {
        map = CanonicalMapReader::FromBytes(bytes);
    } catch (const FormatError& error) {
        OnlineLog::Failure("map.decode", error);
        FailLocal("MAP_UNREADABLE");
    }
    const std::string core = CanonicalMap::Hash(*map);
    // Only the canonical rendering of its own content passes: the same map written any other way is refused.
    if (core != sha) {
        FailLocal("CORE_HASH_MISMATCH");
    }
    auto d = std::make_shared<DownloadedMap>();
    d->Info = info;
    d->Map = std::move(map);
    d->Sha256 = sha;
    d->CoreHash = core;
    d->Bytes = static_cast<int64_t>(bytes.size());
    // A starting value: `FetchAsync` sets the flag once it knows where the bytes came from.
    d->FromCache = false;
    return d;
}

std::optional<std::vector<uint8_t>> ReadIfMatches(const std::filesystem::path& path, std::string_view sha) {
    try {
        std::optional<std::vector<uint8_t>> bytes = CacheFile::Read(path);
        if (!bytes.has_value()) {
            return std::nullopt;
        }
        if (SameHash(CanonicalMap::Sha256Hex(*bytes), sha)) {
            return bytes;
        }
        // A file with the wrong hash is removed, so later fetches need not read and hash it again.
        // If the removal throws a CacheFileError, the handler below still reports that nothing is
        // cached.
        CacheFile::Delete(path);
        return std::nullopt;
    } catch (const CacheFileError& error) {
        OnlineLog::Failure("map.cache.read", error);
        return std::nullopt;
    }
}

void Store(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // The bytes are already verified in memory, so a failed write is logged and the caller still
    // gets the map.
    try {
        CacheFile::Replace(path, bytes);
    } catch (const CacheFileError& error) {
        OnlineLog::Failure("map.cache.write", error);
    }
}

}  // namespace tarvik::MapCache

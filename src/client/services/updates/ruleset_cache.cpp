/*
 * Keeps a text file and a hash file per ruleset id and refreshes them with a conditional request.
 * FetchAsync sends the stored hash as an entity tag, then either keeps the copy on a 304 or checks
 * the new answer and stores the body before the hash. TryLoad reads the body alone and does not
 * look at the hash. A CacheFileError while writing ends in Store as a logged false, but one while
 * reading the hash fails the whole fetch.
 */
#include "client/services/updates/ruleset_cache.h"

#include <span>

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/http_result.h"
#include "client/net/white_space.h"
#include "client/services/online/cache_file.h"
#include "host/app/log.h"
#include "host/async/cancel.h"
#include "host/system/folders.h"

namespace tarvik::RulesetCache {

namespace {

constexpr int64_t NotModified = 304;

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The stored hash counts only beside its body: either file alone is no cached copy. A file that cannot be read
// fails the fetch (CacheFileError).
std::optional<std::string> CachedHash(const std::filesystem::path& body, const std::filesystem::path& hashFile) {
    // This overload reports trouble through the code and returns false, so the code is tested
    // first; otherwise a folder that cannot be read would pass for an empty cache. A file that is
    // simply absent sets no code.
    std::error_code code;
    const bool hasBody = std::filesystem::exists(body, code);
    if (code) {
        throw CacheFileError("cannot look for the file", body, code);
    }
    if (!hasBody) {
        return std::nullopt;
    }
    const std::optional<std::vector<uint8_t>> hash = CacheFile::Read(hashFile);
    if (!hash.has_value()) {
        return std::nullopt;
    }
    return WhiteSpace::Trim(std::string_view(reinterpret_cast<const char*>(hash->data()), hash->size()));
}

}  // namespace

std::filesystem::path Folder() {
    return Folders::Data() / "rulesets";
}

// Takes a parsed id, so a caller's raw text never becomes part of the file name; ext brings its
// own dot.
std::filesystem::path PathFor(const VersionGuid& id, std::string_view ext) {
    return Folder() / (id.Compact() + std::string(ext));
}

Task<bool> FetchAsync(std::shared_ptr<ApiClient> api, std::string rulesetId, CancelToken ct) {
    const std::optional<VersionGuid> id = VersionGuid::Parse(std::string_view(rulesetId));
    if (!id.has_value()) {
        throw ApiException(ApiError::Local(0, "BAD_RULESET_ID"));
    }
    const std::filesystem::path body = PathFor(*id, ".json");
    const std::filesystem::path hashFile = PathFor(*id, ".hash");
    const std::optional<std::string> cachedHash = CachedHash(body, hashFile);

    ApiCall call = ApiCall::Get("/api/v1/rulesets/" + ApiPath::Segment(id->Hyphenated()));
    call.RetryTransient = true;
    call.AllowNotModified = true;
    call.MaxBodyBytes = MaxBodyBytes;
    // Without a usable hash no condition is sent, which asks the server for the full ruleset.
    if (cachedHash.has_value() && !cachedHash->empty()) {
        call.Headers.Set("If-None-Match", ApiClient::QuoteEtag(*cachedHash));
    }
    const HttpResult answer = co_await api->SendAsync(std::move(call), ct);
    // A 304 is of use only with a stored copy; without one it goes on to the content check below.
    if (answer.Status == NotModified && cachedHash.has_value()) {
        co_return true;
    }
    const JsonView json = answer.Json();
    const std::optional<std::string> contentHash = json["contentHash"].Str(std::nullopt);
    const JsonView catalog = json["catalog"];
    // Checked before anything is stored, so an unusable answer throws while the earlier body and
    // hash are still in place.
    if (!contentHash.has_value() || contentHash->empty() || !(catalog.IsObject() || catalog.IsArray())) {
        throw ApiException(ApiError::Local(0, "RULESET_INVALID"));
    }
    // The hash is the stored body's tag: it is written only once that body is in place, and an older hash is
    // dropped when it cannot be replaced, so a tag never vouches for a body it does not belong to.
    if (Store(body, answer.Text()) && !Store(hashFile, *contentHash)) {
        std::error_code ignored;
        std::filesystem::remove(hashFile, ignored);
    }
    // When the body could not be stored, the hash was not touched either, so the old pair stays
    // together for the next fetch.
    co_return false;
}

// A bad id and an unreadable file both give none here, where FetchAsync would throw.
std::optional<std::string> TryLoad(std::string_view rulesetId) {
    const std::optional<VersionGuid> id = VersionGuid::Parse(std::string_view(rulesetId));
    if (!id.has_value()) {
        return std::nullopt;
    }
    try {
        const std::optional<std::vector<uint8_t>> bytes = CacheFile::Read(PathFor(*id, ".json"));
        if (!bytes.has_value()) {
            return std::nullopt;
        }
        return std::string(bytes->begin(), bytes->end());
    } catch (const CacheFileError&) {
        return std::nullopt;
    }
}

bool Store(const std::filesystem::path& path, std::string_view text) {
    try {
        CacheFile::Replace(path, BytesOf(text));
        return true;
    } catch (const CacheFileError& error) {
        Log::Warning(std::string("[RulesetCache] write failed: ") + error.what());
        return false;
    }
}

}  // namespace tarvik::RulesetCache

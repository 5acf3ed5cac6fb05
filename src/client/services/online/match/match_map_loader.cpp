/*
 * Finds the compiled map of a version by trying the cheapest source first and remembers it for
 * later calls. LoadAsync looks in the process-wide table through Peek, then for an official map in
 * the session's downloads and the map cache, and otherwise asks the server and checks the answer
 * in ReadContent. Both download paths end in Remember, which is reached only once a map has been
 * obtained, so a failed load can simply be tried again.
 */
#include "client/services/online/match/match_map_loader.h"

#include <map>
#include <span>
#include <utility>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/http_result.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/online_session.h"
#include "client/services/online/wire/ordinal_text.h"
#include "core/contracts/errors.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/canonical/canonical_map_reader.h"

namespace tarvik::MatchMapLoader {

namespace {

constexpr size_t Sha256HexLength = 64;

// Version ids are compared without regard to the case of A to Z: the key is the id in upper case.
std::string KeyOf(std::string_view versionId) {
    std::string key(versionId);
    for (char& c : key) {
        // Only ASCII letters are folded, independent of the locale: "ab-1f" and "AB-1F" share the
        // key "AB-1F".
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

std::map<std::string, std::shared_ptr<const CompiledMap>>& Loaded() {
    // Created on first use and kept until the process ends. There is no lock, and entries leave
    // only through Reset.
    static std::map<std::string, std::shared_ptr<const CompiledMap>> loaded;
    return loaded;
}

[[noreturn]] void Fail(std::string code) {
    throw ApiException(ApiError::Local(0, std::move(code)));
}

// The entity tag as a bare digest: every "W/" removed, double quotes trimmed from both ends.
std::string BareEtag(std::string etag) {
    // The search resumes where the text was cut, so repeated prefixes go too. W/"abc" becomes
    // "abc" in quotes here, and abc after the trim below.
    for (size_t at = etag.find("W/"); at != std::string::npos; at = etag.find("W/", at)) {
        etag.erase(at, 2);
    }
    size_t begin = etag.find_first_not_of('"');
    // An empty tag, or one of quotes only, yields an empty digest, which ReadContent then does not
    // compare.
    if (begin == std::string::npos) {
        return {};
    }
    size_t end = etag.find_last_not_of('"');
    return etag.substr(begin, end - begin + 1);
}

std::shared_ptr<const CompiledMap> ReadContent(const HttpResult& answer) {
    std::string etag = BareEtag(answer.Header("ETag").value_or(""));
    std::span<const uint8_t> body(answer.Body);
    // An entity tag that is not a SHA-256 is not a promise about the bytes, so it is not compared.
    if (etag.size() == Sha256HexLength && !OrdinalText::EqualsIgnoreCase(etag, CanonicalMap::Sha256Hex(body))) {
        Fail("HASH_MISMATCH");
    }
    // Both exceptions a malformed map can raise become one local code, so callers handle a single
    // failure; others pass through.
    try {
        return CanonicalMapReader::FromBytes(body);
    } catch (const FormatError&) {
        Fail("MAP_UNREADABLE");
    } catch (const ArgumentError&) {
        Fail("MAP_UNREADABLE");
    }
}

}  // namespace

Task<std::shared_ptr<const CompiledMap>> LoadAsync(std::shared_ptr<OnlineSession> session, std::string versionId,
                                                   CancelToken ct) {
    if (versionId.empty()) {
        Fail("BAD_VERSION_ID");
    }
    // Comes before the session check, so a map already loaded is served even without a session.
    if (std::shared_ptr<const CompiledMap> cached = Peek(versionId)) {
        co_return cached;
    }
    if (session == nullptr || session->Api == nullptr) {
        throw ArgumentError("A match map is loaded through a signed-in session");
    }
    const OfficialMap* official = nullptr;
    for (const OfficialMap& map : session->Maps) {
        if (map.VersionId.has_value() && OrdinalText::EqualsIgnoreCase(*map.VersionId, versionId)) {
            official = &map;
            break;
        }
    }
    if (official != nullptr) {
        // A copy: the session's list may be replaced while the download runs.
        OfficialMap info = *official;
        std::shared_ptr<const DownloadedMap> download = session->DownloadFor(info);
        if (download == nullptr) {
            // The session's catalogue may have been listed long ago, so it is not passed as fresh
            // and a cached file is revalidated.
            download = co_await MapCache::FetchAsync(session->Api, info, ct, false);
        }
        if (download == nullptr || download->Map == nullptr) {
            Fail("MAP_UNREADABLE");
        }
        // Keyed by the catalogue's spelling of the id, which can differ in letter case from the
        // one asked for; Remember folds the case itself.
        session->Downloads.insert_or_assign(info.VersionId.value_or(versionId), download);
        Remember(versionId, download->Map);
        co_return download->Map;
    }
    std::shared_ptr<GameApi> api = session->Api;
    const HttpResult answer = co_await api->GetMapContentAsync(versionId, std::nullopt, ct);
    std::shared_ptr<const CompiledMap> map = ReadContent(answer);
    Remember(versionId, map);
    co_return map;
}

std::shared_ptr<const CompiledMap> Peek(const std::optional<std::string>& versionId) {
    if (!versionId.has_value()) {
        return nullptr;
    }
    auto found = Loaded().find(KeyOf(*versionId));
    return found != Loaded().end() ? found->second : nullptr;
}

void Remember(const std::optional<std::string>& versionId, std::shared_ptr<const CompiledMap> map) {
    if (!versionId.has_value() || versionId->empty() || map == nullptr) {
        return;
    }
    // Two loads of one id may overlap, both having missed the cache. The later result replaces the
    // earlier, and whoever holds the earlier map keeps it through its shared pointer.
    Loaded().insert_or_assign(KeyOf(*versionId), std::move(map));
}

void Reset() {
    // Drops the cache's references only; a map still held by a match lives on.
    Loaded().clear();
}

}  // namespace tarvik::MatchMapLoader

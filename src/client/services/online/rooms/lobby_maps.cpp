/*
 * Loads the lobby's official maps: the list comes first, then LobbyDownloads runs FetchAsync for
 * its items a few at a time and keeps their order. FetchAsync turns a map's failure into text on
 * its entry, so one bad map does not fail the list, while cancellation still ends the whole load.
 */
#include "client/services/online/rooms/lobby_maps.h"

#include <exception>

#include "client/net/api_error.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/services/online/request_outcome.h"
#include "client/services/online/rooms/lobby_downloads.h"
#include "client/ui/loc/loc.h"

namespace tarvik::LobbyMaps {

namespace {

// Fetches run against the catalogue just listed: a cached file with the listed hash needs no request.
constexpr bool FreshCatalog = true;

}  // namespace

Task<std::vector<std::shared_ptr<const LobbyMap>>> LoadAsync(std::shared_ptr<OnlineSession> session, CancelToken ct) {
    std::shared_ptr<GameApi> api = session->Api;
    std::vector<OfficialMap> list = co_await api->ListMapsAsync(ct);
    // Spelled out as a std::function because LobbyDownloads::LoadAsync deduces its item and result
    // types from it; a bare lambda would not match.
    std::function<Task<std::shared_ptr<const LobbyMap>>(OfficialMap, CancelToken)> fetch =
        [session](OfficialMap info, CancelToken t) { return FetchAsync(session, std::move(info), std::move(t)); };
    Task<std::vector<std::shared_ptr<const LobbyMap>>> loading =
        LobbyDownloads::LoadAsync(std::move(list), std::move(fetch), ct);
    co_return co_await loading;
}

Task<std::shared_ptr<const LobbyMap>> FetchAsync(std::shared_ptr<OnlineSession> session, OfficialMap info,
                                                 CancelToken ct) {
    auto entry = std::make_shared<LobbyMap>();
    // Filled before the attempt, so an entry whose download fails can still show its title.
    entry->Info = info;
    RequestFailure failure;
    try {
        std::shared_ptr<const DownloadedMap> download = session->DownloadFor(info);
        if (download == nullptr) {
            download = co_await MapCache::FetchAsync(session->Api, info, ct, FreshCatalog);
        }
        // Checked after the wait and before the stores, so a cancelled load leaves nothing in the
        // session's downloads or the match map cache.
        ct.ThrowIfCancelled();
        session->Downloads.insert_or_assign(info.VersionId.value_or(""), download);
        entry->Map = download->Map;
        MatchMapLoader::Remember(info.VersionId, download->Map);
    } catch (...) {
        failure = RequestFailure(std::current_exception());
    }
    // Rethrown so that the download worker stops instead of claiming the next map; an ordinary
    // failure lets it go on.
    if (failure.Cancelled()) {
        failure.Rethrow();
    }
    if (failure.Failed()) {
        OnlineLog::Failure("lobby.map", failure.Exception());
        // A failure from outside the REST client has no server text and is shown as an invalid
        // map.
        entry->Error = failure.Api().has_value() ? failure.Api()->Describe() : Loc::T("error.map_invalid");
    }
    co_return entry;
}

}  // namespace tarvik::LobbyMaps

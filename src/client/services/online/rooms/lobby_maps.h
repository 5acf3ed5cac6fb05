#pragma once

#include <memory>
#include <vector>

#include "client/services/online/rooms/lobby_map.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class OnlineSession;

/// The lobby's official maps, each fetched and verified on the device.
namespace LobbyMaps {

/// The official map list, one entry per map in the server's order, with at most three maps fetched at once
/// through the verified map cache (a map already in the account session's downloads needs no request). Each
/// fetched map is kept in the session's downloads and the match map cache. A single map's failure only marks its
/// entry; fails when the list itself cannot be fetched, or by cancellation.
[[nodiscard]] Task<std::vector<std::shared_ptr<const LobbyMap>>> LoadAsync(std::shared_ptr<OnlineSession> session,
                                                                           CancelToken ct);

/// One map of the list: never fails but by cancellation; a failure leaves the entry without a map and with
/// the failure's text in Error.
[[nodiscard]] Task<std::shared_ptr<const LobbyMap>> FetchAsync(std::shared_ptr<OnlineSession> session, OfficialMap info,
                                                               CancelToken ct);

}  // namespace LobbyMaps
}  // namespace tarvik

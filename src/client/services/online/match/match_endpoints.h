#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/net/json_view.h"
#include "client/services/online/match/match_sync.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;

/// What opens the realtime socket: a short-lived ticket and the socket's path on the server.
struct SocketTicket {
    std::string Ticket;
    /// The "url" the server named (a string, or an integer as digits); "/rt/v1" when it named none. The channel
    /// uses it only when it begins with "/".
    std::string Path;
};

/// The four calls of a match's resource on the game server, over the shared REST client. Match ids are
/// percent-encoded into the path. Failures of the REST client pass through as ApiException; answers that break
/// the protocol fail with FormatError; a cancellation ends a call with TaskCancelled. One per match; main thread.
class MatchHttp {
public:
    /// The socket path used when the ticket answer names none.
    static constexpr const char* DefaultSocketPath = "/rt/v1";
    static constexpr const char* MissingControlEpoch = "Missing control epoch";
    static constexpr const char* MissingSocketTicket = "Missing socket ticket";

    explicit MatchHttp(std::shared_ptr<ApiClient> api);

    [[nodiscard]] const std::shared_ptr<ApiClient>& Api() const { return _api; }

    /// GET .../sync?after=N, one attempt; the validated and read sync (after 0 asks for a snapshot).
    [[nodiscard]] Task<MatchSync> SyncAsync(std::string matchId, std::int64_t after, CancelToken ct = {});
    /// POST .../commands with the envelope text unchanged, one attempt; the receipt, unread.
    [[nodiscard]] Task<JsonView> CommandAsync(std::string matchId, std::string body, CancelToken ct = {});
    /// POST .../claim-control with transient retries; the new control epoch (0 to 2^31 - 1), else FormatError
    /// "Missing control epoch".
    [[nodiscard]] Task<std::int32_t> ClaimControlAsync(std::string matchId, CancelToken ct = {});
    /// POST .../ws-ticket, one attempt; FormatError "Missing socket ticket" for a missing or blank ticket.
    [[nodiscard]] Task<SocketTicket> TicketAsync(std::string matchId, CancelToken ct = {});

    /// "/api/v1/matches/" and the encoded id; throws ApiException "BAD_PATH_SEGMENT" for "." and "..".
    [[nodiscard]] static std::string MatchPath(std::string_view matchId);
    /// The claim answer's epoch; throws FormatError "Missing control epoch".
    [[nodiscard]] static std::int32_t ReadControlEpoch(const JsonView& body);
    /// The ticket answer's ticket and path; throws FormatError "Missing socket ticket".
    [[nodiscard]] static SocketTicket ReadTicket(const JsonView& body);

private:
    std::shared_ptr<ApiClient> _api;
};

}  // namespace tarvik

/*
 * Builds the requests for one match, sends them through the shared ApiClient and turns the JSON
 * answers into typed results. Each call derives its address from MatchPath and awaits
 * SendJsonAsync; all but CommandAsync then check the body before returning it. The static readers
 * hold the checks for the epoch and the ticket, so they work without a client.
 */
#include "client/services/online/match/match_endpoints.h"

#include <utility>

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_path.h"
#include "client/net/white_space.h"
#include "client/services/online/match/match_sync_protocol.h"
#include "client/services/online/wire/wire_json.h"
#include "core/contracts/errors.h"

namespace tarvik {

namespace {

// The first value past a signed 32-bit integer: 2147483647 is still accepted, 2147483648 is not.
constexpr std::int64_t EpochLimit = std::int64_t{1} << 31;

}  // namespace

MatchHttp::MatchHttp(std::shared_ptr<ApiClient> api) : _api(std::move(api)) {}

std::string MatchHttp::MatchPath(std::string_view matchId) {
    return "/api/v1/matches/" + ApiPath::Segment(matchId);
}

Task<MatchSync> MatchHttp::SyncAsync(std::string matchId, std::int64_t after, CancelToken ct) {
    // The coroutine holds its own reference, so the client outlives the suspension even if this
    // MatchHttp is destroyed meanwhile.
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Get(MatchPath(matchId) + "/sync?after=" + std::to_string(after));
    const JsonView body = co_await api->SendJsonAsync(std::move(call), ct);
    // Checked against the id and version that were asked for, before From reads any of it.
    MatchProtocol::ValidateSync(body, matchId, after);
    co_return MatchSync::From(body);
}

Task<JsonView> MatchHttp::CommandAsync(std::string matchId, std::string body, CancelToken ct) {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Json("POST", MatchPath(matchId) + "/commands", std::move(body));
    co_return co_await api->SendJsonAsync(std::move(call), ct);
}

Task<std::int32_t> MatchHttp::ClaimControlAsync(std::string matchId, CancelToken ct) {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Json("POST", MatchPath(matchId) + "/claim-control", "{}");
    call.RetryTransient = true;
    const JsonView body = co_await api->SendJsonAsync(std::move(call), ct);
    co_return ReadControlEpoch(body);
}

Task<SocketTicket> MatchHttp::TicketAsync(std::string matchId, CancelToken ct) {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Json("POST", MatchPath(matchId) + "/ws-ticket", "{}");
    const JsonView body = co_await api->SendJsonAsync(std::move(call), ct);
    co_return ReadTicket(body);
}

std::int32_t MatchHttp::ReadControlEpoch(const JsonView& body) {
    JsonView epoch = body["controlEpoch"];
    // A missing or non-numeric epoch reads as -1 and fails the first test. The range is tested on
    // the 64-bit value, so the 32-bit read below cannot lose digits.
    if (epoch.Long(-1) < 0 || epoch.Long(0) >= EpochLimit) {
        throw FormatError(MissingControlEpoch);
    }
    return WireJson::Int(epoch, 0);
}

SocketTicket MatchHttp::ReadTicket(const JsonView& body) {
    std::optional<std::string> ticket = body["ticket"].Str(std::nullopt);
    // Trimming serves the blank test only; an accepted ticket is passed on exactly as received.
    if (!ticket.has_value() || WhiteSpace::Trim(*ticket).empty()) {
        throw FormatError(MissingSocketTicket);
    }
    SocketTicket answer;
    answer.Ticket = std::move(*ticket);
    answer.Path = body["url"].Str(DefaultSocketPath);
    return answer;
}

}  // namespace tarvik

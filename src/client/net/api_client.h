#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/api_auth_mode.h"
#include "client/net/api_call.h"
#include "client/net/api_error.h"
#include "client/net/http_request_spec.h"
#include "client/net/http_result.h"
#include "client/net/json_view.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"
#include "host/net/http_headers.h"

namespace tarvik {

class IAccessTokenSource;

/// The road to the game server: turns an ApiCall into a request with the identity headers, authenticates it,
/// retries transient failures with back-off, and turns every failure into an ApiException, after raising the
/// event that concerns the whole application (sign-in lost, forbidden, conflict, client too old).
/// Made through Create: calls in flight keep the client (and its token source) alive, so a session may be
/// replaced while they run. Main thread.
class ApiClient : public std::enable_shared_from_this<ApiClient> {
    struct Passkey {};

public:
    /// `apiBase` loses every trailing "/"; in Bearer mode a missing token source counts as no token.
    [[nodiscard]] static std::shared_ptr<ApiClient> Create(std::string_view apiBase, ApiAuthMode mode,
                                                           std::shared_ptr<IAccessTokenSource> tokens);
    ApiClient(Passkey, std::string_view apiBase, ApiAuthMode mode, std::shared_ptr<IAccessTokenSource> tokens);
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    [[nodiscard]] ApiAuthMode Mode() const { return _mode; }
    [[nodiscard]] const std::string& Base() const { return _base; }
    /// Cookie mode: sent as "X-CSRF-Token" on mutating calls while neither absent nor empty.
    [[nodiscard]] const std::optional<std::string>& CsrfToken() const { return _csrfToken; }
    void SetCsrfToken(std::optional<std::string> token) { _csrfToken = std::move(token); }

    /// Raised for a failed call with status 401.
    [[nodiscard]] Event<ApiError>& LoginRequired() { return _loginRequired; }
    /// Status 403.
    [[nodiscard]] Event<ApiError>& Forbidden() { return _forbidden; }
    /// Status 409 or 412.
    [[nodiscard]] Event<ApiError>& Conflict() { return _conflict; }
    /// Status 426 from any client.
    [[nodiscard]] static Event<ApiError>& UpgradeRequired();
    /// Headers on every request of every client (the client identity); names without regard to case.
    [[nodiscard]] static HttpHeaders& GlobalHeaders();

    /// Base + path.
    [[nodiscard]] std::string Url(std::string_view path) const;
    /// The call as a request: "Accept", the global headers, the body, the call's headers, the CSRF header.
    /// Throws ApiException (status 0) for a path that ApiPath::IsSafe refuses ("BAD_REQUEST_PATH") and for a
    /// header value holding CR or LF ("BAD_HEADER_VALUE").
    [[nodiscard]] HttpRequestSpec Build(const ApiCall& call) const;

    /// One attempt, with the bearer token and at most one forced refresh after a 401. Never throws for an
    /// HTTP status.
    [[nodiscard]] Task<HttpResult> SendWithAuthAsync(ApiCall call, CancelToken ct = {});
    /// The successful answer (2xx, or 304 when the call allows it); otherwise raises the status's event and
    /// throws ApiException. A cancellation passes through unchanged.
    [[nodiscard]] Task<HttpResult> SendAsync(ApiCall call, CancelToken ct = {});
    /// The successful answer's body as JSON (the empty view for an empty or unparsable body).
    [[nodiscard]] Task<JsonView> SendJsonAsync(ApiCall call, CancelToken ct = {});

    /// An answer made on the client: that status and the body {"code":code}.
    [[nodiscard]] static HttpResult LocalFailure(std::int64_t status, std::string_view code);
    /// Raises the event that belongs to the error's status, if any.
    void Raise(const ApiError& error);

    /// A new random GUID as 36 lower-case characters with hyphens.
    [[nodiscard]] static std::string NewIdempotencyKey();
    /// The entity tag in double quotes unless it is empty, already quoted or weak ("W/").
    [[nodiscard]] static std::string QuoteEtag(std::string_view value);

private:
    std::string _base;
    std::shared_ptr<IAccessTokenSource> _tokens;
    ApiAuthMode _mode;
    std::optional<std::string> _csrfToken;
    Event<ApiError> _loginRequired;
    Event<ApiError> _forbidden;
    Event<ApiError> _conflict;
};

}  // namespace tarvik

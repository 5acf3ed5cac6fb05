/*
 * Turns an ApiCall into an HTTP request and its answer into a result or an ApiException.
 * SendJsonAsync uses SendAsync, which owns the retry loop; each attempt runs SendWithAuthAsync,
 * which builds the request and, in bearer mode, attaches a token and tries once more with a fresh
 * one after a 401. A final failed answer raises the event for its status, if there is one, and is
 * then thrown. The global headers and the upgrade event are shared by all clients.
 */
#include "client/net/api_client.h"

#include <algorithm>

#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/backoff.h"
#include "client/net/guid.h"
#include "client/net/http_send.h"
#include "client/net/i_access_token_source.h"
#include "host/net/http_client.h"

namespace tarvik {

namespace {

bool IsTransient(std::int64_t status) {
    return status == 0 || status == 429 || status == 502 || status == 503 || status == 504;
}

// A line break in a header would let its value write further headers of its own.
void RefuseUnsafeHeaders(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (!HttpClient::IsSafeHeaderValue(name) || !HttpClient::IsSafeHeaderValue(value)) {
            throw ApiException(ApiError::Local(0, "BAD_HEADER_VALUE"));
        }
    }
}

void SetBearer(HttpRequestSpec& spec, const std::string& token) {
    // Checked here because the token is added after Build has already tested the other headers.
    if (!HttpClient::IsSafeHeaderValue(token)) {
        throw ApiException(ApiError::Local(0, "BAD_HEADER_VALUE"));
    }
    spec.Headers.Set("Authorization", "Bearer " + token);
}

}  // namespace

std::shared_ptr<ApiClient> ApiClient::Create(std::string_view apiBase, ApiAuthMode mode,
                                             std::shared_ptr<IAccessTokenSource> tokens) {
    // The client must be owned by a shared_ptr, since the send methods call shared_from_this.
    return std::make_shared<ApiClient>(Passkey{}, apiBase, mode, std::move(tokens));
}

ApiClient::ApiClient(Passkey, std::string_view apiBase, ApiAuthMode mode, std::shared_ptr<IAccessTokenSource> tokens)
    : _base(ApiPath::WithoutTrailingSlashes(apiBase)), _tokens(std::move(tokens)), _mode(mode) {}

Event<ApiError>& ApiClient::UpgradeRequired() {
    static Event<ApiError> upgradeRequired;
    return upgradeRequired;
}

HttpHeaders& ApiClient::GlobalHeaders() {
    static HttpHeaders headers;
    return headers;
}

std::string ApiClient::Url(std::string_view path) const {
    return _base + std::string(path);
}

HttpRequestSpec ApiClient::Build(const ApiCall& call) const {
    // A refusal here throws straight to the awaiting caller: nothing is sent, retried or raised as
    // an event.
    if (!ApiPath::IsSafe(call.Path)) {
        throw ApiException(ApiError::Local(0, "BAD_REQUEST_PATH"));
    }
    HttpRequestSpec spec;
    spec.Method = call.Method;
    spec.Url = Url(call.Path);
    spec.MaxBodyBytes = call.MaxBodyBytes;
    // The order sets the precedence: this default, the global headers, the call's own, then the
    // CSRF token, with the bearer token set after Build.
    spec.Headers.Set("Accept", "application/json");
    for (const auto& [name, value] : GlobalHeaders()) {
        spec.Headers.Set(name, value);
    }
    if (call.JsonBody) {
        spec.Body = std::vector<std::uint8_t>(call.JsonBody->begin(), call.JsonBody->end());
        spec.ContentType = "application/json";
    } else if (call.RawBody) {
        spec.Body = *call.RawBody;
        spec.ContentType = "application/octet-stream";
    }
    for (const auto& [name, value] : call.Headers) {
        spec.Headers.Set(name, value);
    }
    if (_mode == ApiAuthMode::Cookie && call.IsMutating() && _csrfToken && !_csrfToken->empty()) {
        spec.Headers.Set("X-CSRF-Token", *_csrfToken);
    }
    // Runs last so that it covers headers from every source above.
    RefuseUnsafeHeaders(spec.Headers);
    return spec;
}

Task<HttpResult> ApiClient::SendWithAuthAsync(ApiCall call, CancelToken ct) {
    // Keeps the client alive while the coroutine is suspended, even if the caller drops its
    // reference.
    std::shared_ptr<ApiClient> self = shared_from_this();
    HttpRequestSpec spec = Build(call);
    if (_mode != ApiAuthMode::Bearer) {
        HttpResult result = co_await HttpSend::SendAsync(std::move(spec), ct);
        co_return result;
    }
    std::shared_ptr<IAccessTokenSource> tokens = _tokens;
    std::optional<std::string> token;
    if (tokens) {
        token = co_await tokens->GetAccessTokenAsync(false, ct);
    }
    if (!token) {
        // Shaped like a server's answer, so SendAsync treats it as any other failed result
        // although no request was sent.
        co_return LocalFailure(401, "LOGIN_REQUIRED");
    }
    SetBearer(spec, *token);
    HttpResult first = co_await HttpSend::SendAsync(std::move(spec), ct);
    if (first.Status != 401) {
        co_return first;
    }
    std::optional<std::string> fresh = co_await tokens->GetAccessTokenAsync(true, ct);
    // The same token would meet the same refusal, so the first 401 is returned instead of sending
    // again.
    if (!fresh || *fresh == *token) {
        co_return first;
    }
    // Built again, so that the global headers are read anew.
    HttpRequestSpec again = Build(call);
    SetBearer(again, *fresh);
    HttpResult second = co_await HttpSend::SendAsync(std::move(again), ct);
    co_return second;
}

Task<HttpResult> ApiClient::SendAsync(ApiCall call, CancelToken ct) {
    std::shared_ptr<ApiClient> self = shared_from_this();
    for (int attempt = 0;; ++attempt) {
        // The call is copied for each attempt because a retry needs it intact; the token is also
        // asked for anew.
        HttpResult result = co_await SendWithAuthAsync(call, ct);
        if (result.IsSuccess() || (result.Status == 304 && call.AllowNotModified)) {
            co_return result;
        }
        ApiError error = ApiError::From(result);
        // An answer over its limit would only be as large again.
        if (call.RetryTransient && IsTransient(error.Status) && !error.IsTooLarge() && attempt + 1 < call.MaxAttempts) {
            // The server's wait is honoured only up to the cap; without one, the delay follows the
            // attempt number.
            double wait = error.RetryAfterSeconds ? std::min(Backoff::CapSeconds, double(*error.RetryAfterSeconds))
                                                  : Backoff::DelaySeconds(attempt);
            co_await Backoff::Delay(wait, ct);
            continue;
        }
        // Raised before the throw, which moves the error's contents away.
        Raise(error);
        throw ApiException(std::move(error));
    }
}

Task<JsonView> ApiClient::SendJsonAsync(ApiCall call, CancelToken ct) {
    std::shared_ptr<ApiClient> self = shared_from_this();
    HttpResult result = co_await SendAsync(std::move(call), ct);
    co_return result.Json();
}

HttpResult ApiClient::LocalFailure(std::int64_t status, std::string_view code) {
    HttpResult result;
    result.Status = status;
    // The code is inserted without JSON escaping, so it must contain no quotes or backslashes.
    std::string body = "{\"code\":\"" + std::string(code) + "\"}";
    result.Body.assign(body.begin(), body.end());
    return result;
}

void ApiClient::Raise(const ApiError& error) {
    switch (error.Status) {
        case 401:
            _loginRequired.Raise(error);
            break;
        case 403:
            _forbidden.Raise(error);
            break;
        case 409:
        case 412:
            _conflict.Raise(error);
            break;
        case 426:
            UpgradeRequired().Raise(error);
            break;
        default:
            break;
    }
}

std::string ApiClient::NewIdempotencyKey() {
    return Guid::NewText();
}

std::string ApiClient::QuoteEtag(std::string_view value) {
    // A bare abc gains quotes, while an already quoted or weak W/ tag and an empty value pass
    // unchanged.
    if (value.empty() || value.front() == '"' || value.starts_with("W/")) {
        return std::string(value);
    }
    return "\"" + std::string(value) + "\"";
}

}  // namespace tarvik

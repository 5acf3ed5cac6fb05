/*
 * Sends form posts to the identity provider and turns the answers into tokens or exceptions. The
 * code exchange and the refresh only fill in their grant's fields and share one post, which checks
 * for a transport failure first, then the status, then the tokens themselves. Ending a session
 * takes its own path and reports success as a bool without reading the body.
 */
#include "client/net/auth/token_client.h"

#include <algorithm>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/http_request_spec.h"
#include "client/net/http_send.h"
#include "host/app/time.h"
#include "host/net/http_client.h"

namespace tarvik::TokenClient {
namespace {

constexpr std::int64_t DefaultExpiresSeconds = 60;
constexpr std::int64_t MinimumExpiresSeconds = 5;

bool Present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

Task<TokenSet> PostTokenAsync(Endpoints e, QueryString::Fields fields, CancelToken ct) {
    HttpRequestSpec spec = HttpRequestSpec::Form(e->Token.value_or(""), fields);
    spec.Headers.Set("Accept", "application/json");
    HttpResult r = co_await HttpSend::SendAsync(std::move(spec), ct);
    // Whatever part of a broken-off answer arrived is not read: the failure is the transport's.
    if (r.NetworkError) {
        throw ApiException(ApiError::From(r));
    }
    JsonView body = r.Json();
    if (!r.IsSuccess()) {
        std::optional<std::string> err = body["error"].Str(std::nullopt);
        // Among failed statuses only a 4xx that names an error counts as the provider's refusal.
        // The session drops its tokens when a refresh is refused but keeps them on server
        // failures, so a 503 must not end up here.
        if (r.Status >= 400 && r.Status <= 499 && err) {
            throw OidcGrantException(*err);
        }
        throw ApiException(ApiError::Local(r.Status, "TOKEN_ENDPOINT_" + std::to_string(r.Status)));
    }
    std::int64_t expires = body["expires_in"].Long(DefaultExpiresSeconds);
    TokenSet t;
    t.AccessToken = body["access_token"].Str(std::nullopt);
    t.RefreshToken = body["refresh_token"].Str(std::nullopt);
    t.IdToken = body["id_token"].Str(std::nullopt);
    // Far beyond any real lifetime, so the sum below cannot overflow.
    constexpr std::int64_t Longest = std::int64_t{100} * 365 * 24 * 3600;
    // Counted from the arrival of the answer: 300 gives now + 300000 ms, a missing lifetime counts
    // as 60 s, and zero or a negative one as 5 s.
    t.AccessExpiresUtc = Time::UtcMillis() + std::clamp(expires, MinimumExpiresSeconds, Longest) * 1000;
    // Every call to the game server carries the access token in a header, where a line break cannot go.
    if (!Present(t.AccessToken) || !HttpClient::IsSafeHeaderValue(*t.AccessToken)) {
        throw OidcGrantException("no_access_token");
    }
    // An absent refresh token passes; an oversized token of either kind refuses the whole set, the
    // other token included.
    if (TokenSet::TooLong(t.AccessToken) || TokenSet::TooLong(t.RefreshToken)) {
        throw OidcGrantException(std::string(TokenTooLargeCode));
    }
    co_return t;
}

Task<TokenSet> ExchangeCodeAsync(Endpoints e, std::string clientId, std::string code, std::string redirectUri,
                                 std::string verifier, CancelToken ct) {
    QueryString::Fields fields = {{"grant_type", "authorization_code"},
                                  {"client_id", std::move(clientId)},
                                  {"code", std::move(code)},
                                  {"redirect_uri", std::move(redirectUri)},
                                  {"code_verifier", std::move(verifier)}};
    // This isn't a coroutine itself: everything is moved into the post's own parameters, so the
    // task doesn't refer to locals of this call.
    return PostTokenAsync(std::move(e), std::move(fields), std::move(ct));
}

Task<TokenSet> RefreshAsync(Endpoints e, std::string clientId, std::string refreshToken, CancelToken ct) {
    QueryString::Fields fields = {{"grant_type", "refresh_token"},
                                  {"client_id", std::move(clientId)},
                                  {"refresh_token", std::move(refreshToken)}};
    return PostTokenAsync(std::move(e), std::move(fields), std::move(ct));
}

Task<bool> EndSessionAsync(Endpoints e, std::string clientId, std::optional<std::string> refreshToken, CancelToken ct) {
    if (!Present(refreshToken)) {
        co_return false;
    }
    // Ending the session is preferred; an empty end-session address counts as absent and falls
    // back to revocation.
    std::optional<std::string> url = Present(e->EndSession) ? e->EndSession : e->Revocation;
    if (!Present(url)) {
        co_return false;
    }
    QueryString::Fields fields;
    fields.emplace_back("client_id", std::move(clientId));
    // The two requests carry the refresh token under different names. With the same address for
    // both, the revocation form is sent.
    if (url == e->Revocation) {
        fields.emplace_back("token", *refreshToken);
        fields.emplace_back("token_type_hint", "refresh_token");
    } else {
        fields.emplace_back("refresh_token", *refreshToken);
    }
    HttpRequestSpec spec = HttpRequestSpec::Form(*url, fields);
    HttpResult r = co_await HttpSend::SendAsync(std::move(spec), ct);
    co_return r.IsSuccess();
}

}  // namespace tarvik::TokenClient

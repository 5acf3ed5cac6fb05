#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/auth/oidc_endpoints.h"
#include "client/net/auth/query_string.h"
#include "client/net/auth/token_set.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// The identity provider's token, end-session and revocation endpoints, as a public client (no secret). Every
/// request is sent once; the callers decide about repeating. Main thread.
namespace TokenClient {

using Endpoints = std::shared_ptr<const OidcEndpoints>;

/// The authorization code grant with its PKCE verifier.
[[nodiscard]] Task<TokenSet> ExchangeCodeAsync(Endpoints e, std::string clientId, std::string code,
                                               std::string redirectUri, std::string verifier, CancelToken ct);
/// The refresh grant.
[[nodiscard]] Task<TokenSet> RefreshAsync(Endpoints e, std::string clientId, std::string refreshToken, CancelToken ct);
/// Ends the provider's session (or revokes the refresh token where only revocation is offered). True when the
/// provider answered 2xx; false, with nothing sent, without a refresh token or either endpoint. Only a
/// cancellation fails it.
[[nodiscard]] Task<bool> EndSessionAsync(Endpoints e, std::string clientId, std::optional<std::string> refreshToken,
                                         CancelToken ct);
/// The refusal of an answer whose access or refresh token is longer than TokenSet::MaxTokenBytes.
inline constexpr std::string_view TokenTooLargeCode = "token_too_large";

/// One form POST to the token endpoint. A 4xx with "error", a 2xx without a usable access token ("no_access_token":
/// none, empty, or holding CR, LF or NUL) and a 2xx with a token past the size bound (TokenTooLargeCode) fail with
/// OidcGrantException; no answer, other statuses fail with ApiException ("NETWORK", "TOKEN_ENDPOINT_<status>").
[[nodiscard]] Task<TokenSet> PostTokenAsync(Endpoints e, QueryString::Fields fields, CancelToken ct);

}  // namespace TokenClient
}  // namespace tarvik

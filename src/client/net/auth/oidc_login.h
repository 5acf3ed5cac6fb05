#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/net/auth/oidc_endpoints.h"
#include "client/net/auth/query_string.h"
#include "client/net/auth/token_set.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class IRedirectReceiver;

/// One browser sign-in: the authorization-code request with PKCE (S256), the wait for the redirect, its checks,
/// the code exchange and the ID token's nonce. Stores nothing. Main thread.
namespace OidcLogin {

using OpenBrowser = std::function<void(const std::string& url)>;

/// Starts the receiver (the caller disposes it afterwards), opens the browser at the authorization URL and waits
/// at most max(30, timeoutSeconds) seconds for the redirect. Fails with OidcGrantException ("login_timeout",
/// "state_mismatch", the provider's error, "issuer_mismatch", "missing_code", "nonce_mismatch", or a refusal of the
/// code exchange), ApiException (transport and server failures of the exchange) or the cancellation of ct.
[[nodiscard]] Task<TokenSet> LoginAsync(std::shared_ptr<const OidcEndpoints> e, std::string clientId, std::string scope,
                                        std::shared_ptr<IRedirectReceiver> receiver, bool forceLogin,
                                        int timeoutSeconds, OpenBrowser openBrowser, CancelToken ct);

/// The authorization URL of a request (the parameters after "?" or, when the endpoint has a query, "&").
[[nodiscard]] std::string AuthorizationUrl(const OidcEndpoints& e, const std::string& clientId,
                                           const std::string& scope, const std::string& redirectUri,
                                           const std::string& state, const std::string& nonce,
                                           const std::string& verifier, bool forceLogin);

/// The checks of a redirect's query, in order: state first (a redirect that does not carry this sign-in's state
/// is nobody's to report), then the provider's "error", the issuer and the code. The failing code, or none.
[[nodiscard]] std::optional<std::string> CheckRedirect(const QueryString::Map& q, const std::string& state,
                                                       const std::optional<std::string>& issuer);

}  // namespace OidcLogin
}  // namespace tarvik

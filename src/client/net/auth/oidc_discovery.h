#pragma once

#include <memory>
#include <string>

#include "client/net/auth/oidc_endpoints.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// Fetches the identity provider's discovery document and keeps the endpoints of the last issuer it fetched for
/// the rest of the run. Main thread.
namespace OidcDiscovery {

/// The endpoints of the issuer (trailing "/" ignored): at once from memory when this issuer was fetched before;
/// otherwise from "/.well-known/openid-configuration", with up to four tries on transient failures (an answer over
/// the size cap is final). Fails with ApiException ("NETWORK", "RESPONSE_TOO_LARGE", the HTTP status,
/// "ISSUER_MISMATCH", "DISCOVERY_INVALID", or ApiError::InsecureEndpointCode when the issuer is https and an endpoint
/// the sign-in, refresh or sign-out would talk to is not) or the cancellation.
[[nodiscard]] Task<std::shared_ptr<const OidcEndpoints>> GetAsync(std::string issuer, CancelToken ct);

/// What is remembered; none before the first success.
[[nodiscard]] std::shared_ptr<const OidcEndpoints> Cached();
/// Forgets the remembered endpoints, as at start-up (tests).
void Reset();

}  // namespace OidcDiscovery
}  // namespace tarvik

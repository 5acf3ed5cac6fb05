#include "client/net/auth/oidc_discovery.h"

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/backoff.h"
#include "client/net/http_send.h"
#include "core/text/ascii_case.h"
#include "host/net/url_check.h"

namespace tarvik::OidcDiscovery {
namespace {

constexpr int MaxTries = 4;

std::shared_ptr<const OidcEndpoints>& Memory() {
    static std::shared_ptr<const OidcEndpoints> cached;
    return cached;
}

bool Transient(const ApiError& err) {
    // An answer over the size cap would only be as large again.
    return err.IsRetryable() && !err.IsTooLarge();
}

// The code and the PKCE verifier go to the token endpoint, the refresh token to the token, end-session and
// revocation endpoints: behind an https issuer none of them may travel in clear. A plain http issuer (a provider on
// the developer's machine) sends its document in clear already, so its endpoints are taken as they stand.
bool AllSecure(const OidcEndpoints& e, const std::string& issuer) {
    if (!AsciiCase::StartsWith(issuer, "https:")) {
        return true;
    }
    for (const std::optional<std::string>* endpoint : {&e.Authorization, &e.Token, &e.EndSession, &e.Revocation}) {
        if (*endpoint && !(*endpoint)->empty() && !NetDetail::IsAbsoluteUrl(**endpoint, "https", "https")) {
            return false;
        }
    }
    return true;
}

}  // namespace

Task<std::shared_ptr<const OidcEndpoints>> GetAsync(std::string issuer, CancelToken ct) {
    std::string iss = ApiPath::WithoutTrailingSlashes(issuer);
    if (std::shared_ptr<const OidcEndpoints> cached = Memory(); cached && cached->Issuer == iss) {
        co_return cached;
    }
    HttpRequestSpec spec;
    spec.Method = "GET";
    spec.Url = iss + "/.well-known/openid-configuration";
    spec.Headers.Set("Accept", "application/json");
    HttpResult r;
    for (int attempt = 0;;) {
        r = co_await HttpSend::SendAsync(spec, ct);
        if (r.IsSuccess()) {
            break;
        }
        ApiError err = ApiError::From(r);
        if (!Transient(err)) {
            throw ApiException(err);
        }
        // The wait comes after every transient failure, the last one included.
        co_await Backoff::Delay(Backoff::DelaySeconds(attempt), ct);
        ++attempt;
        if (attempt >= MaxTries) {
            throw ApiException(err);
        }
    }
    JsonView document = r.Json();
    auto e = std::make_shared<OidcEndpoints>();
    e->Issuer = ApiPath::WithoutTrailingSlashes(document["issuer"].Str(""));
    e->Authorization = document["authorization_endpoint"].Str(std::nullopt);
    e->Token = document["token_endpoint"].Str(std::nullopt);
    e->EndSession = document["end_session_endpoint"].Str(std::nullopt);
    e->Revocation = document["revocation_endpoint"].Str(std::nullopt);
    if (e->Issuer != iss) {
        throw ApiException(ApiError::Local(0, "ISSUER_MISMATCH"));
    }
    if (!e->Authorization || e->Authorization->empty() || !e->Token || e->Token->empty()) {
        throw ApiException(ApiError::Local(0, "DISCOVERY_INVALID"));
    }
    if (!AllSecure(*e, iss)) {
        throw ApiException(ApiError::Local(0, std::string(ApiError::InsecureEndpointCode)));
    }
    Memory() = e;
    co_return e;
}

std::shared_ptr<const OidcEndpoints> Cached() {
    return Memory();
}

void Reset() {
    Memory().reset();
}

}  // namespace tarvik::OidcDiscovery

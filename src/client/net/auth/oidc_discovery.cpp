#include "client/net/auth/oidc_discovery.h"

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/backoff.h"
#include "client/net/http_send.h"

namespace tarvik::OidcDiscovery {
namespace {

constexpr int MaxTries = 4;

std::shared_ptr<const OidcEndpoints>& Memory() {
    static std::shared_ptr<const OidcEndpoints> cached;
    return cached;
}

bool Transient(std::int64_t status) {
    return status == 0 || status == 429 || status == 502 || status == 503 || status == 504;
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
        if (!Transient(err.Status)) {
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

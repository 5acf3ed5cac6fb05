/*
 * Carries one authorization-code sign-in from fresh random values to a token set. LoginAsync sends
 * the browser off, waits through AwaitRedirect, puts the answer through CheckRedirect and trades
 * the code for tokens. Three random values tie these steps together: the state is compared on the
 * redirect, the verifier is spent in the exchange and the nonce is looked up in the ID token. They
 * live in the coroutine alone, so each sign-in has its own.
 */
#include "client/net/auth/oidc_login.h"

#include <algorithm>

#include "client/net/api_path.h"
#include "client/net/auth/i_redirect_receiver.h"
#include "client/net/auth/jwt_peek.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/pkce.h"
#include "client/net/auth/token_client.h"

namespace tarvik::OidcLogin {
namespace {

constexpr int VerifierBytes = 48;
constexpr int StateBytes = 24;
constexpr int NonceBytes = 24;
constexpr int ShortestTimeoutSeconds = 30;

/// The redirect, or "login_timeout" when the player took too long; the caller's own cancellation passes through.
Task<QueryString::Map> AwaitRedirect(std::shared_ptr<IRedirectReceiver> receiver, int timeoutSeconds, CancelToken ct) {
    // The linked source fires for the caller's ct or for the clock, so the receiver needs just one
    // token. A timeoutSeconds of 10 is raised to 30; 120 stays 120.
    CancelSource timeout = CancelSource::LinkedTo(ct);
    // The clock starts only now, after the browser was asked to open.
    timeout.CancelAfter(static_cast<double>(std::max(ShortestTimeoutSeconds, timeoutSeconds)));
    bool timedOut = false;
    QueryString::Map q;
    try {
        Task<QueryString::Map> wait = receiver->WaitAsync(timeout.Token());
        q = co_await wait;
    } catch (const TaskCancelled&) {
        // Both causes arrive as TaskCancelled, and ct tells them apart. When both have fired, the
        // caller's cancellation wins over the timeout.
        if (ct.Cancelled()) {
            throw;
        }
        timedOut = true;
    }
    if (timedOut) {
        throw OidcGrantException("login_timeout");
    }
    co_return q;
}

}  // namespace

std::string AuthorizationUrl(const OidcEndpoints& e, const std::string& clientId, const std::string& scope,
                             const std::string& redirectUri, const std::string& state, const std::string& nonce,
                             const std::string& verifier, bool forceLogin) {
    // The URL carries only the challenge derived from the verifier. The verifier itself goes out
    // with the code exchange, where the provider compares the two.
    QueryString::Fields parameters = {
        {"client_id", clientId},
        {"response_type", "code"},
        {"scope", scope.empty() ? std::string("openid") : scope},
        {"redirect_uri", redirectUri},
        {"state", state},
        {"nonce", nonce},
        {"code_challenge", Pkce::Challenge(verifier)},
        {"code_challenge_method", "S256"},
        {"prompt", forceLogin ? std::optional<std::string>("login") : std::nullopt},
    };
    // value_or returns a temporary, which the const reference keeps alive to the end of the
    // function.
    const std::string& authorization = e.Authorization.value_or("");
    // An endpoint ending in "/auth?x=1" already has a query and gets "&"; one ending in "/auth"
    // gets "?".
    std::string separator = authorization.find('?') != std::string::npos ? "&" : "?";
    return authorization + separator + QueryString::Build(parameters);
}

std::optional<std::string> CheckRedirect(const QueryString::Map& q, const std::string& state,
                                         const std::optional<std::string>& issuer) {
    // The state comes first: anything on this machine can send the browser's return, and only a return that
    // carries this sign-in's state may speak for the provider.
    if (!Pkce::SameValue(QueryString::Find(q, "state"), state)) {
        return "state_mismatch";
    }
    // Looked at before the code: an error answer carries no code, and would otherwise be reported
    // as "missing_code" with the provider's reason lost.
    if (std::optional<std::string> error = QueryString::Find(q, "error")) {
        return error;
    }
    // A redirect without "iss" passes. Trailing slashes are cut from the redirect's value only, so
    // the issuer handed in has to come without them, as OidcDiscovery stores it.
    if (std::optional<std::string> iss = QueryString::Find(q, "iss");
        iss && ApiPath::WithoutTrailingSlashes(*iss) != issuer.value_or("")) {
        return "issuer_mismatch";
    }
    if (std::optional<std::string> code = QueryString::Find(q, "code"); !code || code->empty()) {
        return "missing_code";
    }
    return std::nullopt;
}

Task<TokenSet> LoginAsync(std::shared_ptr<const OidcEndpoints> e, std::string clientId, std::string scope,
                          std::shared_ptr<IRedirectReceiver> receiver, bool forceLogin, int timeoutSeconds,
                          OpenBrowser openBrowser, CancelToken ct) {
    std::string verifier = Pkce::RandomToken(VerifierBytes);
    std::string state = Pkce::RandomToken(StateBytes);
    std::string nonce = Pkce::RandomToken(NonceBytes);
    // Neither the endpoints nor the receiver may be null here. Listening begins before the browser
    // opens, or a quick return would find nobody there.
    receiver->Start();
    // Read after Start, so that a loopback receiver already knows its port.
    std::string redirectUri = receiver->RedirectUri();
    receiver->ExpectState(state);
    std::string url = AuthorizationUrl(*e, clientId, scope, redirectUri, state, nonce, verifier, forceLogin);
    if (openBrowser) {
        openBrowser(url);
    }
    QueryString::Map q = co_await AwaitRedirect(receiver, timeoutSeconds, ct);
    if (std::optional<std::string> refusal = CheckRedirect(q, state, e->Issuer)) {
        throw OidcGrantException(*refusal);
    }
    // CheckRedirect returned no refusal, so the code is present and not empty.
    std::string code = *QueryString::Find(q, "code");
    // The redirect URI has to be the very string sent in the authorization request, or the
    // provider refuses the code.
    TokenSet t = co_await TokenClient::ExchangeCodeAsync(e, clientId, code, redirectUri, verifier, ct);
    if (t.IdToken && !t.IdToken->empty()) {
        // The provider copies the request's nonce into the ID token, so another value means that
        // the token was issued for a different request.
        std::optional<std::string> n = JwtPeek::Claims(t.IdToken)["nonce"].Str(std::nullopt);
        if (!Pkce::SameValue(n, nonce)) {
            throw OidcGrantException("nonce_mismatch");
        }
    }
    co_return t;
}

}  // namespace tarvik::OidcLogin

/*
 * Plays a small OpenID Connect provider inside the test server: discovery, authorization-code
 * sign-in with PKCE, token refresh, end-session and revocation. A sign-in starts at the authorize
 * route, which stores a pending code, and ends at the token route, which consumes it and issues
 * tokens. The handlers share one IdentityState, which holds pending codes, live refresh tokens and
 * the switches that shape the answers.
 */
#include "server/identity_routes.h"

#include <cctype>
#include <utility>

#include "host/net/crypto.h"

namespace tarvik::test {
namespace {

// Turns standard Base64 into the unpadded URL alphabet: the single byte 0xFB encodes as "+w==" and
// comes out as "-w". PKCE challenges and JWT parts both use this form.
std::string Base64Url(std::span<const std::uint8_t> bytes) {
    std::string text = Crypto::Base64(bytes);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Without the cast a byte above 127 could be negative, which std::isalnum does not accept
        // and which would index Digits out of range. '/' is 0x2F, so its halves 2 and 15 give
        // "%2F".
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            static constexpr std::string_view Digits = "0123456789ABCDEF";
            out += '%';
            out += Digits[byte >> 4];
            out += Digits[byte & 15];
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

ServerResponse OAuthError(int status, std::string_view error) {
    return ServerResponse::Json(status, "{\"error\":" + Quoted(error) + "}");
}

// Appends with '&' when the URI already has a query, so its own parameters survive. The query must
// arrive already escaped.
ServerResponse RedirectTo(const std::string& uri, const std::string& query) {
    ServerResponse response = ServerResponse::Empty(302);
    response.Headers.Set("Location", uri + (uri.find('?') == std::string::npos ? "?" : "&") + query);
    return response;
}

// The counter keeps tokens distinct within one state; the 12 random bytes add 16 characters with
// no padding.
std::string NewToken(IdentityState& state, std::string_view kind) {
    return std::string(kind) + "-" + std::to_string(++state.Counter) + "-" + Base64Url(Crypto::RandomBytes(12));
}

// Builds the token answer for both grants. The counter goes into the access token's claims, so two
// tokens for the same subject still differ.
ServerResponse Tokens(IdentityState& state, const std::optional<std::string>& nonce, bool withRefresh) {
    std::string access =
        UnsignedJwt("{\"sub\":" + Quoted(state.Subject) + ",\"n\":" + std::to_string(++state.Counter) + "}");
    std::string body = "{\"access_token\":" + Quoted(access) +
                       ",\"token_type\":\"Bearer\",\"expires_in\":" + std::to_string(state.ExpiresIn);
    if (withRefresh) {
        std::string refresh = NewToken(state, "refresh");
        // A refresh token works only while it is in this set; rotation, end-session and revocation
        // take it out.
        state.LiveRefreshTokens.insert(refresh);
        body += ",\"refresh_token\":" + Quoted(refresh);
    }
    if (state.IssueIdToken && nonce) {
        std::string idToken = UnsignedJwt("{\"sub\":" + Quoted(state.Subject) + ",\"nonce\":" + Quoted(*nonce) + "}");
        body += ",\"id_token\":" + Quoted(idToken);
    }
    return ServerResponse::Json(200, body + "}");
}

ServerResponse Authorize(IdentityState& state, const ServerRequest& request) {
    std::optional<std::string> redirect = request.QueryParam("redirect_uri");
    // Until the client and redirect URI are known to match, the answer is a plain 400: redirecting
    // would send the browser to an unregistered address. Later refusals go back through the
    // redirect with the client's state.
    if (request.QueryParam("client_id") != state.ClientId || !redirect || !state.RedirectUris.contains(*redirect)) {
        return ServerResponse::Text(400, "unknown client or redirect URI");
    }
    std::string clientState = request.QueryParam("state").value_or("");
    auto refuse = [&](std::string_view error) {
        return RedirectTo(*redirect, "error=" + Escape(error) + "&state=" + Escape(clientState));
    };
    if (request.QueryParam("response_type") != "code") {
        return refuse("unsupported_response_type");
    }
    std::optional<std::string> challenge = request.QueryParam("code_challenge");
    // A SHA-256 digest is 32 bytes, which is 44 Base64 characters with one '=' and so 43 without
    // it; another length cannot be an S256 challenge.
    if (request.QueryParam("code_challenge_method") != "S256" || !challenge || challenge->size() != 43) {
        return refuse("invalid_request");
    }
    std::string scope = request.QueryParam("scope").value_or("");
    if (scope.find("openid") == std::string::npos) {
        return refuse("invalid_scope");
    }
    std::string code = NewToken(state, "code");
    // The token request is checked against these values. A missing nonce is stored as "", which
    // later means no ID token.
    state.Codes[code] = {state.ClientId, *redirect, *challenge, request.QueryParam("nonce").value_or("")};
    std::string query = "code=" + Escape(code) + "&state=" + Escape(clientState);
    if (state.SendIssInRedirect) {
        query += "&iss=" + Escape(state.Issuer);
    }
    return RedirectTo(*redirect, query);
}

ServerResponse Token(IdentityState& state, const ServerRequest& request) {
    if (request.Header("Content-Type") != "application/x-www-form-urlencoded") {
        return OAuthError(400, "invalid_request");
    }
    if (request.FormField("client_id") != state.ClientId) {
        return OAuthError(401, "invalid_client");
    }
    std::optional<std::string> grant = request.FormField("grant_type");
    if (grant == "authorization_code") {
        std::string code = request.FormField("code").value_or("");
        auto it = state.Codes.find(code);
        if (it == state.Codes.end()) {
            return OAuthError(400, "invalid_grant");
        }
        // Copied before the erase, which invalidates the iterator. As the erase comes before the
        // checks below, a wrong verifier or redirect URI also uses up the code.
        IdentityState::PendingCode pending = it->second;
        state.Codes.erase(it);  // a code is good once
        std::string verifier = request.FormField("code_verifier").value_or("");
        if (request.FormField("redirect_uri") != pending.RedirectUri ||
            Base64Url(Crypto::Sha256(Crypto::AsBytes(verifier))) != pending.Challenge) {
            return OAuthError(400, "invalid_grant");
        }
        return Tokens(state, pending.Nonce.empty() ? std::nullopt : std::optional(pending.Nonce), true);
    }
    if (grant == "refresh_token") {
        if (state.RefuseRefreshStatus != 0) {
            // The refusal works once: the exchange resets the status to 0, so the next refresh is
            // handled normally. The refresh token stays live, since nothing has been erased yet.
            int status = std::exchange(state.RefuseRefreshStatus, 0);
            return OAuthError(status, state.RefuseError);
        }
        std::string refresh = request.FormField("refresh_token").value_or("");
        if (!state.LiveRefreshTokens.contains(refresh)) {
            return OAuthError(400, "invalid_grant");
        }
        if (state.RotateRefreshTokens) {
            state.LiveRefreshTokens.erase(refresh);
        }
        // With rotation the old token is gone and the answer carries a new one; without it the
        // answer has no refresh token and the client keeps using the old one. No nonce is passed,
        // so a refresh never yields an ID token.
        return Tokens(state, std::nullopt, state.RotateRefreshTokens);
    }
    return OAuthError(400, "unsupported_grant_type");
}

}  // namespace

// The signature part is empty, but the final dot stays so that the token still has three parts.
std::string UnsignedJwt(std::string_view claimsJson) {
    return Base64Url(Crypto::AsBytes("{\"alg\":\"none\"}")) + "." + Base64Url(Crypto::AsBytes(claimsJson)) + ".";
}

// The handlers keep a reference to the state, so it must outlive the server's use of these routes.
// They read its fields on each request, so a switch changed between requests affects the next
// answer.
void AddIdentityRoutes(TestServer& server, IdentityState& state, const std::string& basePath) {
    state.Issuer = server.Url(basePath);
    server.Route("GET", basePath + "/.well-known/openid-configuration", [&state](const ServerRequest&) {
        std::string body = "{\"issuer\":" + Quoted(state.Issuer) +
                           ",\"authorization_endpoint\":" + Quoted(state.Issuer + "/authorize") +
                           ",\"token_endpoint\":" + Quoted(state.Issuer + "/token");
        if (state.OfferEndSession) {
            body += ",\"end_session_endpoint\":" + Quoted(state.Issuer + "/end-session");
        }
        if (state.OfferRevocation) {
            body += ",\"revocation_endpoint\":" + Quoted(state.Issuer + "/revoke");
        }
        return ServerResponse::Json(200, body + "}");
    });
    server.Route("GET", basePath + "/authorize", [&state](const ServerRequest& r) { return Authorize(state, r); });
    server.Route("POST", basePath + "/token", [&state](const ServerRequest& r) { return Token(state, r); });
    server.Route("POST", basePath + "/end-session", [&state](const ServerRequest& r) {
        if (r.FormField("client_id") != state.ClientId) {
            return OAuthError(400, "invalid_client");
        }
        std::string refresh = r.FormField("refresh_token").value_or("");
        state.LiveRefreshTokens.erase(refresh);
        // Recorded even when the token was not live, and as "" when the field was missing, so a
        // test sees what the client sent.
        state.EndedSessions.push_back(refresh);
        return ServerResponse::Empty(204);
    });
    server.Route("POST", basePath + "/revoke", [&state](const ServerRequest& r) {
        if (r.FormField("client_id") != state.ClientId || r.FormField("token_type_hint") != "refresh_token") {
            return OAuthError(400, "invalid_request");
        }
        std::string token = r.FormField("token").value_or("");
        state.LiveRefreshTokens.erase(token);
        state.RevokedTokens.push_back(token);
        return ServerResponse::Empty(200);
    });
}

}  // namespace tarvik::test

#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/test_server.h"

namespace tarvik::test {

/// The stand-in identity provider's memory. Tests read and change it under the server's StateMutex.
struct IdentityState {
    /// One authorization code waiting for its exchange.
    struct PendingCode {
        std::string ClientId;
        std::string RedirectUri;
        std::string Challenge;
        std::string Nonce;
    };

    /// Set by AddIdentityRoutes: the server's origin and the base path.
    std::string Issuer;
    /// The one public client it knows, and the redirect URIs it accepts for it.
    std::string ClientId = "game-android";
    std::set<std::string> RedirectUris = {"com.tarvik.game:/oauth2redirect"};
    std::string Subject = "player-1";
    /// What discovery names besides the two required endpoints.
    bool OfferEndSession = true;
    bool OfferRevocation = true;
    /// Sent as "iss" with the redirect.
    bool SendIssInRedirect = true;
    bool IssueIdToken = true;
    /// "expires_in" of each answer.
    long long ExpiresIn = 3600;
    /// Each refresh answers with a new refresh token and retires the old one.
    bool RotateRefreshTokens = true;
    /// The next refresh grant is answered with this status and {"error": RefuseError} (0: answer normally).
    int RefuseRefreshStatus = 0;
    std::string RefuseError = "invalid_grant";

    std::map<std::string, PendingCode> Codes;
    std::set<std::string> LiveRefreshTokens;
    std::vector<std::string> EndedSessions;
    std::vector<std::string> RevokedTokens;
    int Counter = 0;
};

/// Adds the stand-in identity provider under `basePath`: discovery, "authorize" (302 to the redirect URI with
/// code, state and iss, or with "error"), "token" (authorization_code with S256, refresh_token, rotation),
/// "end-session" and "revoke". Every request is checked as a provider would; refusals are 4xx {"error": ...}.
void AddIdentityRoutes(TestServer& server, IdentityState& state, const std::string& basePath = "/idp");

/// An unsigned compact JWT with these claims (a JSON object text) for the stand-in's tokens.
[[nodiscard]] std::string UnsignedJwt(std::string_view claimsJson);

}  // namespace tarvik::test

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/net/auth/oidc_login.h"
#include "client/net/auth/token_set.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class IRedirectReceiver;
class IRefreshTokenStore;

/// The player's session with the identity provider on this device: browser sign-in, the tokens, a valid access
/// token for every call to the game server, refresh before expiry, silent resume after a restart from the stored
/// refresh token, and sign-out here and at the provider. Only the refresh token is stored (through the store); the
/// rest lives in memory. Always owned by a shared_ptr: its operations keep it alive until they end. Main thread.
class OidcSession final : public IAccessTokenSource, public std::enable_shared_from_this<OidcSession> {
public:
    using ReceiverFactory = std::function<std::shared_ptr<IRedirectReceiver>()>;

    /// An access token is no longer handed out once less than this remains before it expires.
    static constexpr double MarginSeconds = 30.0;

    OidcSession(ServerConfig config, std::string clientId, std::shared_ptr<IRefreshTokenStore> store,
                ReceiverFactory receiverFactory);
    ~OidcSession() override;
    OidcSession(const OidcSession&) = delete;
    OidcSession& operator=(const OidcSession&) = delete;

    /// A deep-link receiver on the configuration's redirect URI.
    [[nodiscard]] static std::shared_ptr<IRedirectReceiver> DefaultReceiver(const ServerConfig& config);

    [[nodiscard]] const std::string& ClientId() const { return _clientId; }
    /// How the stored login is protected, for the player.
    [[nodiscard]] std::string StoreProtection() const;
    [[nodiscard]] bool HasTokens() const { return _tokens.has_value(); }
    /// Tokens in memory, or a refresh token in the store (read again on every call without tokens).
    [[nodiscard]] bool HasStoredLogin() const;
    /// The access token's "sub" claim, unverified; none without tokens or when it is not a readable JWT.
    [[nodiscard]] std::optional<std::string> Subject() const;
    /// The access token's expiry in UTC milliseconds; TokenSet::NoTime without tokens.
    [[nodiscard]] std::int64_t AccessExpiresUtc() const;

    /// Signs in through the browser. Fails with ApiException, OidcGrantException or the cancellation; tokens and
    /// store then keep what they held.
    [[nodiscard]] Task<> LoginAsync(bool forceLogin, CancelToken ct);
    /// Silent sign-in: true at once while the access token is good, else a forced refresh; false when there is no
    /// login or the refresh token was refused. Transport and server failures pass through, tokens kept.
    [[nodiscard]] Task<bool> TryResumeAsync(CancelToken ct);
    /// The access token, refreshed when it runs out (or when forced); none without a session. A refresh token past
    /// TokenSet::MaxTokenBytes (from the store) is no session: it is dropped unsent. Callers that ask during a
    /// refresh share it.
    [[nodiscard]] Task<std::optional<std::string>> GetAccessTokenAsync(bool forceRefresh, CancelToken ct) override;
    /// Signs out here at once, then tries up to three times to end the provider's session (none with a refresh token
    /// past TokenSet::MaxTokenBytes).
    [[nodiscard]] Task<> LogoutAsync(CancelToken ct);

    /// One refresh with this refresh token; none when the provider refused it (the tokens are dropped then). A
    /// refresh that ends after the tokens were dropped (sign-out) is discarded: it stores nothing, gives none, and
    /// later token requests (of a new sign-in) do not join it.
    [[nodiscard]] Task<std::optional<std::string>> RefreshAsync(std::string refreshToken, CancelToken ct);
    /// Takes the set; its refresh token, when it has one, goes to the store.
    void Accept(TokenSet t);
    /// Forgets the tokens here and in the store; raises SignedOut when there was a login.
    void DropTokens();

    /// Opens the authorization URL; by default the system's browser.
    OidcLogin::OpenBrowser OpenBrowser;
    /// Raised when the tokens are dropped while there was a login.
    Event<> SignedOut;

private:
    [[nodiscard]] std::optional<std::string> StoredRefreshToken() const;

    ServerConfig _config;
    std::string _clientId;
    std::shared_ptr<IRefreshTokenStore> _store;
    ReceiverFactory _receiverFactory;
    std::optional<TokenSet> _tokens;
    std::optional<Task<std::optional<std::string>>> _refreshing;
    /// Counts DropTokens: a refresh begun before a drop must not bring the tokens back.
    std::uint64_t _drops = 0;
};

}  // namespace tarvik

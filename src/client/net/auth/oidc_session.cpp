/*
 * Holds the tokens of one login and keeps the access token fresh. Login and refresh both end in
 * Accept, which fills _tokens and the store; a refused refresh and a sign-out both end in
 * DropTokens, which empties them. GetAccessTokenAsync lets concurrent callers share one refresh
 * through _refreshing, and the counter _drops lets a refresh notice that its login was dropped
 * while it waited. The coroutines hold a shared pointer to the session, so it has to be owned by a
 * std::shared_ptr before they are started.
 */
#include "client/net/auth/oidc_session.h"

#include <optional>

#include "client/net/api_exception.h"
#include "client/net/auth/deep_link_redirect_receiver.h"
#include "client/net/auth/i_redirect_receiver.h"
#include "client/net/auth/i_refresh_token_store.h"
#include "client/net/auth/jwt_peek.h"
#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/token_client.h"
#include "client/net/backoff.h"
#include "host/net/url_opener.h"

namespace tarvik {
namespace {

constexpr int LogoutTries = 3;

bool Present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

/// Disposes the receiver however the sign-in ends.
struct ReceiverLease {
    std::shared_ptr<IRedirectReceiver> Receiver;
    explicit ReceiverLease(std::shared_ptr<IRedirectReceiver> receiver) : Receiver(std::move(receiver)) {}
    // A copy would dispose the same receiver a second time.
    ReceiverLease(const ReceiverLease&) = delete;
    ReceiverLease& operator=(const ReceiverLease&) = delete;
    ~ReceiverLease() {
        if (Receiver) {
            Receiver->Dispose();
        }
    }
};

// Works on copies of the configuration and the factory. The session is touched only in Accept at
// the very end, so a sign-in that fails or is cancelled on the way leaves the earlier tokens in
// place.
Task<> Login(std::shared_ptr<OidcSession> self, ServerConfig config, std::string clientId,
             OidcSession::ReceiverFactory receiverFactory, OidcLogin::OpenBrowser openBrowser, bool forceLogin,
             CancelToken ct) {
    std::shared_ptr<const OidcEndpoints> e = co_await OidcDiscovery::GetAsync(config.Issuer(), ct);
    std::shared_ptr<IRedirectReceiver> receiver = receiverFactory ? receiverFactory() : nullptr;
    // Covers an empty factory as well as one that returns null.
    if (!receiver) {
        throw OidcGrantException("no_redirect_receiver");
    }
    // Taken before LoginAsync starts the receiver, so that a failing Start is followed by Dispose
    // too.
    ReceiverLease lease(receiver);
    TokenSet t = co_await OidcLogin::LoginAsync(e, clientId, config.scope, receiver, forceLogin,
                                                config.loginTimeoutSeconds, std::move(openBrowser), ct);
    self->Accept(std::move(t));
}

Task<bool> Resume(std::shared_ptr<OidcSession> self, CancelToken ct) {
    // Forced, because TryResumeAsync has already found no access token that is valid for long
    // enough. A refused refresh gives no token and so false; a transport failure comes out as an
    // exception.
    std::optional<std::string> token = co_await self->GetAccessTokenAsync(true, ct);
    co_return token.has_value();
}

// Tells the provider about a sign-out that has already happened on the device. It gets the refresh
// token as a copy, since the session no longer has it. When every try fails the task still
// completes normally, for there is nothing left to undo.
Task<> Logout(std::shared_ptr<OidcSession> self, std::string issuer, std::string clientId,
              std::optional<std::string> refresh, CancelToken ct) {
    for (int attempt = 0; attempt < LogoutTries;) {
        // Each wait stays out of the try that handles its failure (see Task::Settled).
        Task<std::shared_ptr<const OidcEndpoints>> discovered = OidcDiscovery::GetAsync(issuer, ct);
        co_await discovered.Settled();
        std::optional<std::shared_ptr<const OidcEndpoints>> e;
        try {
            // An ApiException leaves e empty, and the try counts as failed. Other failures, such
            // as a cancellation, end the task. Once discovery has succeeded, later tries get the
            // endpoints from its memory.
            e = discovered.Result();
        } catch (const ApiException&) {
        }
        bool ok = false;
        if (e) {
            Task<bool> ended = TokenClient::EndSessionAsync(*e, clientId, refresh, ct);
            co_await ended.Settled();
            try {
                ok = ended.Result();
            } catch (const ApiException&) {
                ok = false;
            }
        }
        if (ok) {
            co_return;
        }
        // The wait follows every failed try, the last included.
        co_await Backoff::Delay(Backoff::DelaySeconds(attempt), ct);
        ++attempt;
    }
    // The session is not used here; holding the pointer keeps it alive while the coroutine runs.
    static_cast<void>(self);
}

}  // namespace

OidcSession::OidcSession(ServerConfig config, std::string clientId, std::shared_ptr<IRefreshTokenStore> store,
                         ReceiverFactory receiverFactory)
    : OpenBrowser([](const std::string& url) { UrlOpener::Open(url); }),
      _config(std::move(config)),
      _clientId(std::move(clientId)),
      _store(std::move(store)),
      _receiverFactory(std::move(receiverFactory)) {}

OidcSession::~OidcSession() = default;

std::shared_ptr<IRedirectReceiver> OidcSession::DefaultReceiver(const ServerConfig& config) {
    return std::make_shared<DeepLinkRedirectReceiver>(config.androidRedirectUri);
}

std::string OidcSession::StoreProtection() const {
    return _store->Protection();
}

// Tokens in memory count even when the access token has expired. Otherwise each call reads the
// store, which may mean opening a seal.
bool OidcSession::HasStoredLogin() const {
    if (_tokens) {
        return true;
    }
    return Present(_store->Load());
}

std::optional<std::string> OidcSession::Subject() const {
    if (!_tokens) {
        return std::nullopt;
    }
    return JwtPeek::Claims(_tokens->AccessToken)["sub"].Str(std::nullopt);
}

std::int64_t OidcSession::AccessExpiresUtc() const {
    return _tokens ? _tokens->AccessExpiresUtc : TokenSet::NoTime;
}

std::optional<std::string> OidcSession::StoredRefreshToken() const {
    // Memory goes before the store. Only presence is tested, so an empty token can be returned;
    // callers check the result with Present.
    if (_tokens && _tokens->RefreshToken) {
        return _tokens->RefreshToken;
    }
    return _store->Load();
}

Task<> OidcSession::LoginAsync(bool forceLogin, CancelToken ct) {
    return Login(shared_from_this(), _config, _clientId, _receiverFactory, OpenBrowser, forceLogin, std::move(ct));
}

// Answers without a request while the access token has more than the margin left; otherwise a
// refresh decides.
Task<bool> OidcSession::TryResumeAsync(CancelToken ct) {
    if (_tokens && _tokens->AccessValidFor(MarginSeconds)) {
        return Tasks::FromResult(true);
    }
    return Resume(shared_from_this(), std::move(ct));
}

// The order of the checks matters: a usable token first, then a refresh already under way, and
// only then a new one. Even a forced call joins the running refresh, because a provider that
// replaces the refresh token on each use may refuse a second request with the old one.
Task<std::optional<std::string>> OidcSession::GetAccessTokenAsync(bool forceRefresh, CancelToken ct) {
    if (!forceRefresh && _tokens && _tokens->AccessValidFor(MarginSeconds)) {
        return Tasks::FromResult(_tokens->AccessToken);
    }
    if (_refreshing) {
        // The shared refresh follows the ct of the call that started it; the ct of a call that
        // joins plays no part.
        return *_refreshing;
    }
    std::optional<std::string> refresh = StoredRefreshToken();
    if (!Present(refresh)) {
        return Tasks::FromResult(std::optional<std::string>());
    }
    // Past the bound that the token client holds every answer to (kept by an older version, or a damaged store): no
    // login, neither sent nor stored again.
    if (TokenSet::TooLong(refresh)) {
        DropTokens();
        return Tasks::FromResult(std::optional<std::string>());
    }
    Task<std::optional<std::string>> task = RefreshAsync(*refresh, std::move(ct));
    // A refresh that is already done has run its Ending, so nothing would clear _refreshing again.
    // Storing it would hand the same finished result to each later call that needs a refresh.
    if (!task.Done()) {
        _refreshing = task;
    }
    return task;
}

Task<std::optional<std::string>> OidcSession::RefreshAsync(std::string refreshToken, CancelToken ct) {
    std::shared_ptr<OidcSession> self = shared_from_this();
    // The value at the start marks the login this refresh belongs to. Say it is 0 and a sign-out
    // makes it 1 during the wait: the answer is then discarded, the result stays empty, and a
    // newer login's shared refresh is left alone.
    std::uint64_t drops = _drops;
    // Clears the shared refresh however it ends; the session is kept alive by `self`. After a drop the shared
    // refresh is no longer this one (DropTokens let it go), so it is left alone.
    struct Ending {
        OidcSession& Session;
        std::uint64_t Drops;
        Ending(OidcSession& session, std::uint64_t drops) : Session(session), Drops(drops) {}
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
        ~Ending() {
            if (Session._drops == Drops) {
                Session._refreshing.reset();
            }
        }
    } ending(*self, drops);
    std::optional<std::string> result;
    bool refused = false;
    try {
        std::shared_ptr<const OidcEndpoints> e = co_await OidcDiscovery::GetAsync(_config.Issuer(), ct);
        TokenSet t = co_await TokenClient::RefreshAsync(e, _clientId, refreshToken, ct);
        // A provider may leave the refresh token out of its answer, which means that the old one
        // stays in force. It is filled in so that the new token set remains complete.
        if (!Present(t.RefreshToken)) {
            t.RefreshToken = refreshToken;
        }
        // A sign-out while this refresh was on its way has the last word: its tokens are not brought back.
        if (_drops == drops) {
            // Copied before the move, which may leave t without its access token.
            result = t.AccessToken;
            Accept(std::move(t));
        }
    } catch (const OidcGrantException&) {
        // Only a refused grant costs the player the login. Transport and server failures pass
        // through to the callers and leave the tokens for a later try.
        refused = true;
    }
    if (refused && _drops == drops) {
        // Runs after the handler, so SignedOut is not raised while the exception is still being
        // handled. The drop raises _drops, so Ending then leaves alone whatever refresh a
        // subscriber may have started.
        DropTokens();
    }
    co_return result;
}

void OidcSession::Accept(TokenSet t) {
    // Copied first, because the next line moves t away.
    std::optional<std::string> refresh = t.RefreshToken;
    _tokens = std::move(t);
    if (Present(refresh)) {
        _store->Save(refresh);
    }
}

void OidcSession::DropTokens() {
    // Asked before anything is cleared, since afterwards the answer would be no. It keeps a second
    // drop in a row from raising SignedOut again.
    bool hadLogin = _tokens.has_value() || Present(_store->Load());
    _tokens.reset();
    _store->Clear();
    ++_drops;
    // A refresh still under way belongs to the login just dropped: nobody joins it any more.
    _refreshing.reset();
    // Raised last, so that subscribers find the session already empty and may begin a new login
    // from there.
    if (hadLogin && SignedOut.HasSubscribers()) {
        SignedOut.Raise();
    }
}

Task<> OidcSession::LogoutAsync(CancelToken ct) {
    // Has to be read before DropTokens, which empties both places it can come from.
    std::optional<std::string> refresh = StoredRefreshToken();
    // The device is signed out before anything is sent.
    DropTokens();
    // Without a usable refresh token the provider is not contacted; the sign-out on the device is
    // already complete.
    if (!Present(refresh) || TokenSet::TooLong(refresh)) {
        return Tasks::Completed();
    }
    return Logout(shared_from_this(), _config.Issuer(), _clientId, std::move(refresh), std::move(ct));
}

}  // namespace tarvik

/*
 * Runs an account's online session: it resumes or performs the sign-in, then loads the profile,
 * the maps and the ranking. Sign-in and resume go through Run, which allows one cancellable
 * operation at a time and turns its failure into the status line. The ranking loads detached
 * beside it, with its own flags. The REST client's events can clear the profile during any wait,
 * so code that resumes after one checks the profile again before it stores or reports results. A
 * null Oidc selects sign-in by the page's cookie instead of tokens.
 */
#include "client/services/online/online_session.h"

#include <fstream>

#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/oidc_session.h"
#include "client/net/auth/refresh_token_stores.h"
#include "client/net/named_failure.h"
#include "client/net/server_config.h"
#include "client/net/web_bridge.h"
#include "client/net/white_space.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/request_outcome.h"
#include "client/services/online/tutorial_completion.h"
#include "client/services/online/web_sign_in_return.h"
#include "client/ui/loc/loc.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// Background loads cannot be cancelled: they pass a token that never fires.
const CancelToken Background;
constexpr int64_t Unauthorized = 401;
constexpr int64_t FirstServerError = 500;
constexpr std::string_view ChatCodePrefix = "CHAT_";
// Where this desktop reports the machine's model.
constexpr const char* ModelFile = "/sys/class/dmi/id/product_name";

std::string PlatformName() {
    switch (Platform::Kind()) {
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::Web:
            return "WebGL";
        case PlatformKind::Desktop:
            break;
    }
    return "Linux";
}

std::string DeviceModel() {
    // If the file is missing or empty the model stays empty; DeviceLabelOf still gives a usable
    // label.
    std::ifstream file(ModelFile);
    std::string model;
    std::getline(file, model);
    return model;
}

}  // namespace

std::shared_ptr<OnlineSession> OnlineSession::Create(const ServerConfig& config) {
    // The session must already be owned by a shared_ptr when Wire runs, because weak_from_this
    // yields an empty pointer inside a constructor. That is why wiring is a separate step.
    auto session = std::make_shared<OnlineSession>(Passkey{}, config);
    std::shared_ptr<ApiClient> client;
    if (ServerConfig::UsesCookieSession()) {
        client = ApiClient::Create(config.ApiBase(), ApiAuthMode::Cookie, nullptr);
    } else {
        std::shared_ptr<IRefreshTokenStore> store =
            RefreshTokenStores::CreateDefault("game." + config.environment, config.environment);
        // The receiver is made later, when a login needs it, so the lambda holds its own copy and
        // not a reference to the caller's config.
        const ServerConfig receiverConfig = config;
        session->Oidc =
            std::make_shared<OidcSession>(config, config.androidClientId, std::move(store),
                                          [receiverConfig] { return OidcSession::DefaultReceiver(receiverConfig); });
        client = ApiClient::Create(config.ApiBase(), ApiAuthMode::Bearer, session->Oidc);
    }
    session->Wire(client);
    return session;
}

std::shared_ptr<OnlineSession> OnlineSession::Create(const ServerConfig& config,
                                                     std::shared_ptr<IAccessTokenSource> tokens) {
    auto session = std::make_shared<OnlineSession>(Passkey{}, config);
    session->Wire(ApiClient::Create(config.ApiBase(), ApiAuthMode::Bearer, std::move(tokens)));
    // Counts the screen as opened, so OnScreenOpened starts no resume; SignInWithTokens signs this
    // kind of session in.
    session->_opened = true;
    return session;
}

OnlineSession::OnlineSession(Passkey, const ServerConfig& config) : Config(std::make_unique<ServerConfig>(config)) {}

OnlineSession::~OnlineSession() = default;

void OnlineSession::Wire(const std::shared_ptr<ApiClient>& client) {
    Api = std::make_shared<GameApi>(client);
    // The session owns the presence and the subscriptions, so a strong pointer in their callbacks
    // would form a cycle and the session would never be freed.
    const std::weak_ptr<OnlineSession> weak = weak_from_this();
    Presence = std::make_shared<OnlinePresence>(
        [weak]() -> std::optional<std::string> {
            const std::shared_ptr<OnlineSession> self = weak.lock();
            if (self == nullptr || !self->Profile.has_value()) {
                return std::nullopt;
            }
            return self->Profile->UserId;
        },
        client);
    _loginRequired = client->LoginRequired().Subscribe([weak](const ApiError& e) {
        if (const std::shared_ptr<OnlineSession> self = weak.lock()) {
            self->OnLoginRequired(e);
        }
    });
    _forbidden = client->Forbidden().Subscribe([weak](const ApiError& e) {
        if (const std::shared_ptr<OnlineSession> self = weak.lock()) {
            self->OnForbidden(&e);
        }
    });
}

std::string OnlineSession::TokenProtection() const {
    if (Oidc != nullptr) {
        return Oidc->StoreProtection();
    }
    return Loc::T("net.session.web_cookie");
}

std::string OnlineSession::DeviceLabel() {
    return DeviceLabelOf(DeviceModel(), PlatformName());
}

std::string OnlineSession::DeviceLabelOf(std::string_view model, std::string_view platform) {
    std::string label(model);
    label += " / ";
    label += platform;
    // An empty model with platform Linux gives " / Linux", trimmed to "/ Linux".
    return WhiteSpace::Trim(label);
}

// Used after a wait to tell whether an answer still belongs to the signed-in account; false once
// signed out.
bool OnlineSession::SameAccount(const std::optional<std::string>& userId) const {
    return Profile.has_value() && Profile->UserId == userId;
}

// --- The busy runner -------------------------------------------------------------------------------------------

void OnlineSession::Run(LocMessage label, std::function<Task<>(CancelToken)> work) {
    // Work requested while another operation runs is dropped, not queued, and the caller is not
    // told.
    if (Busy) {
        return;
    }
    BusyLabel = label;
    Busy = true;
    Failed = false;
    // Each operation gets a fresh source, so an earlier Cancel cannot affect it.
    _cts = std::make_unique<CancelSource>();
    RunCore(shared_from_this(), std::move(label), std::move(work)).Detach();
}

Task<> OnlineSession::RunCore(std::shared_ptr<OnlineSession> self, LocMessage label,
                              std::function<Task<>(CancelToken)> work) {
    // Settle hands the exception back as a value, so the lines that clear Busy run however the
    // work ends. On success the status is left as the work set it.
    const RequestOutcome<> done = co_await Settle(work(self->_cts->Token()));
    if (done.Failure.Failed()) {
        // A cancellation gets a status text but does not count as failed.
        self->Failed = !done.Failure.Cancelled();
        self->Status = FailedStatus(label, done.Failure);
    }
    self->Busy = false;
    // Without a source, Cancel does nothing between operations.
    self->_cts.reset();
}

// The cases go from specific to general: cancellation, which is not logged, then a server error, a
// refused grant, and last everything else, shown by the failure's name alone.
LocMessage OnlineSession::FailedStatus(const LocMessage& label, const RequestFailure& failure) {
    if (failure.Cancelled()) {
        return LocMessage::Of("net.status.canceled", label);
    }
    if (const std::optional<ApiError>& error = failure.Api()) {
        OnlineLog::Failure("session.api", failure.Exception());
        LocMessage detail = error->Message();
        if (error->RequestId.has_value()) {
            // The request id follows the message in square brackets, so a player's report can be
            // matched to a request.
            detail = LocMessage::Joined({std::move(detail), LocMessage::Plain(" [" + *error->RequestId + "]")});
        }
        return LocMessage::Of("net.status.failed", label, detail);
    }
    try {
        // Rethrowing is how the stored exception's type is found; whatever is not a grant error is
        // swallowed here and reported below.
        failure.Rethrow();
    } catch (const OidcGrantException& ex) {
        OnlineLog::Failure("session.login", ex);
        return LocMessage::Of("net.status.failed", label, ex.OAuthError);
    } catch (...) {
    }
    OnlineLog::Failure("session.operation", failure.Exception());
    return LocMessage::Of("net.status.error", label, std::string(NamedFailure::NameOf(failure.Exception())));
}

void OnlineSession::Cancel() {
    if (_cts != nullptr) {
        _cts->Cancel();
    }
}

// --- Events of the REST client ---------------------------------------------------------------------------------

void OnlineSession::OnLoginRequired(const ApiError& e) {
    // Clearing the profile is what signs the account out: SameAccount turns false, so a ranking
    // still loading is discarded, and the presence finds no user and stops sending.
    Profile.reset();
    Ranking.reset();
    ResetArchive();
    Status = LocMessage::Of("net.session.sign_in_again", e.Message());
}

void OnlineSession::OnForbidden(const ApiError* e) {
    if (e == nullptr) {
        return;
    }
    // Chat refusals belong to the chat panel, not to the account's status line.
    if (e->Code.starts_with(ChatCodePrefix)) {
        return;
    }
    Status = e->Message();
}

// --- Resume and sign-in ----------------------------------------------------------------------------------------

void OnlineSession::SignInWithTokens() {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    Run(LocMessage::Of("net.session.label.dev_login"),
        [self](CancelToken ct) { return self->AfterLoginAsync(std::move(ct)); });
}

void OnlineSession::OnScreenOpened() {
    if (_opened) {
        return;
    }
    _opened = true;
    std::shared_ptr<OnlineSession> self = shared_from_this();
    Run(LocMessage::Of("net.session.label.resume"),
        [self](CancelToken ct) { return self->ResumeAsync(std::move(ct)); });
}

void OnlineSession::RetryResume() {
    // OnScreenOpened acts only once until this flag is cleared.
    _opened = false;
    OnScreenOpened();
}

// Tells whether trying the same resume again may help. Status 0 and 503 qualify, 401 and 404 do
// not; a refused grant or a cancellation does not either, while an unknown or absent exception
// does.
bool OnlineSession::IsTransient(const std::exception_ptr& ex) {
    if (!ex) {
        return true;
    }
    try {
        std::rethrow_exception(ex);
    } catch (const ApiException& api) {
        return api.Status() == 0 || api.Status() >= FirstServerError;
    } catch (const OidcGrantException&) {
        return false;
    } catch (const TaskCancelled&) {
        return false;
    } catch (...) {
        return true;
    }
}

Task<> OnlineSession::ResumeAsync(CancelToken ct) {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    self->CanRetryResume = false;
    const RequestOutcome<> resumed = co_await Settle(self->ResumeCoreAsync(ct));
    if (resumed.Failure.Failed()) {
        if (IsTransient(resumed.Failure.Exception())) {
            // Clearing the flag lets the next opening of the screen resume again by itself,
            // besides the retry offered through CanRetryResume.
            self->_opened = false;
            self->CanRetryResume = true;
        }
        // Passed on so that RunCore still sets the failed status.
        resumed.Failure.Rethrow();
    }
}

Task<> OnlineSession::ResumeCoreAsync(CancelToken ct) {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    std::shared_ptr<OidcSession> oidc = self->Oidc;
    if (oidc == nullptr) {
        bool signInNeeded = false;
        try {
            PlayerProfile profile = co_await self->Api->SessionContextAsync(ct);
            self->Profile = std::move(profile);
        } catch (const ApiException& ex) {
            // In cookie mode a 401 only means that nobody is signed in, so it becomes a prompt to
            // sign in; any other error fails the resume.
            if (ex.Status() != Unauthorized) {
                throw;
            }
            signInNeeded = true;
        }
        if (signInNeeded) {
            self->Status = LocMessage::Of("net.session.sign_in");
            co_return;
        }
        co_await self->LoadMapsAsync(ct);
        self->RefreshRanking();
        co_return;
    }
    // With no stored login there is nothing to resume, which is a normal first start and not an
    // error.
    if (!oidc->HasStoredLogin()) {
        self->Status = LocMessage::Of("net.session.sign_in");
        co_return;
    }
    // False means that the stored login no longer works; other trouble arrives as an exception and
    // goes through IsTransient.
    const bool resumed = co_await oidc->TryResumeAsync(ct);
    if (!resumed) {
        self->Status = LocMessage::Of("net.session.expired");
        co_return;
    }
    co_await self->AfterLoginAsync(ct);
}

void OnlineSession::Login(bool forceLogin) {
    // The cookie sign-in leaves the page, so it does not go through Run and has no result to wait
    // for here.
    if (Oidc == nullptr) {
        // The page's arguments come back with it: the language, the server, whatever the player opened it with;
        // and the new start of the game opens the hub again.
        WebSignInReturn::Leaving();
        WebBridge::Navigate("/auth/login?returnTo=" + ApiPath::Escape(WebBridge::ReturnAddress()));
        return;
    }
    std::shared_ptr<OnlineSession> self = shared_from_this();
    Run(LocMessage::Of("net.session.label.browser"),
        [self, forceLogin](CancelToken ct) { return LoginCore(self, forceLogin, std::move(ct)); });
}

Task<> OnlineSession::LoginCore(std::shared_ptr<OnlineSession> self, bool forceLogin, CancelToken ct) {
    std::shared_ptr<OidcSession> oidc = self->Oidc;
    // A stored login is tried first unless a fresh one is forced. If it does not resume, the
    // browser login follows; if the attempt throws, the whole login fails without opening the
    // browser.
    if (!forceLogin && oidc->HasStoredLogin()) {
        const bool resumed = co_await oidc->TryResumeAsync(ct);
        if (resumed) {
            self->CanRetryResume = false;
            co_await self->AfterLoginAsync(ct);
            co_return;
        }
    }
    co_await oidc->LoginAsync(forceLogin, ct);
    // Cleared only after the login succeeded, so a failed or cancelled one leaves the offer to
    // retry as it was.
    self->CanRetryResume = false;
    co_await self->AfterLoginAsync(ct);
}

// Common end of the token sign-ins: bootstrap the account, complete the nickname if needed, load
// the maps, then start the ranking. Each co_await lets other calls run, so the profile may be gone
// when it returns.
Task<> OnlineSession::AfterLoginAsync(CancelToken ct) {
    // Held in the coroutine's frame, so the session outlives the waits even if its owner drops it.
    std::shared_ptr<OnlineSession> self = shared_from_this();
    std::shared_ptr<GameApi> api = self->Api;
    PlayerProfile profile = co_await api->BootstrapAsync(DeviceLabel(), ct);
    self->Profile = std::move(profile);
    if (!self->Profile->Nickname.has_value() || self->Profile->Nickname->empty()) {
        PlayerProfile me = co_await api->GetMeAsync(self->Profile, ct);
        // A 401 of another call during the wait signed the account out: that status stands.
        if (!self->Profile.has_value()) {
            co_return;
        }
        self->Profile = std::move(me);
    }
    co_await self->LoadMapsAsync(ct);
    // Checked again because the profile is dereferenced below and could have been cleared while
    // the maps loaded.
    if (!self->Profile.has_value()) {
        co_return;
    }
    self->RefreshRanking();
    // Replaces the map count that LoadMapsAsync has just put on the status line; the cookie resume
    // keeps that count.
    self->Status = LocMessage::Of("net.session.signed_in", self->Profile->Nickname.value_or(""));
}

// --- Ranking and maps ------------------------------------------------------------------------------------------

void OnlineSession::RefreshRanking() {
    RankingCore(shared_from_this()).Detach();
}

Task<> OnlineSession::RankingCore(std::shared_ptr<OnlineSession> self) {
    if (!self->Profile.has_value()) {
        co_return;
    }
    // One load runs at a time. Requests during it are merged into a single further load: three
    // calls while one is running cause one more, not three.
    if (self->RankingLoading) {
        self->_rankingRefreshAgain = true;
        co_return;
    }
    // Remembered before the first wait, so that each result can be compared with the account
    // signed in when it arrives.
    const std::optional<std::string> userId = self->Profile->UserId;
    self->RankingLoading = true;
    self->RankingFailed = false;
    std::shared_ptr<GameApi> api = self->Api;
    std::exception_ptr failure;
    try {
        // A tutorial completion not yet reported goes out before the ranking is fetched. If the
        // report fails, the fetch is skipped and the mark stays, so the next refresh tries again.
        if (TutorialCompletion::Pending(userId)) {
            co_await api->CompleteTutorialAsync(Background);
            // If the account changed during the wait, the mark is kept and the completion is
            // reported again when that user returns.
            if (self->SameAccount(userId)) {
                TutorialCompletion::Clear(userId);
            }
        }
        RankingBoard board = co_await api->GetRankingAsync(Background);
        if (self->SameAccount(userId)) {
            self->Ranking = std::move(board);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnlineLog::Failure("ranking", failure);
        // The failure is logged in any case but shown only to the account it concerns.
        if (self->SameAccount(userId)) {
            self->RankingFailed = true;
        }
    }
    // Must be cleared before the repeat below, which would otherwise only set the flag for another
    // repeat and end.
    self->RankingLoading = false;
    if (self->_rankingRefreshAgain) {
        self->_rankingRefreshAgain = false;
        // The repeat reads the profile anew, so after a change of account during the load it
        // fetches the ranking for the new one.
        if (self->Profile.has_value()) {
            self->RefreshRanking();
        }
    }
}

Task<> OnlineSession::LoadMapsAsync(CancelToken ct) {
    std::shared_ptr<OnlineSession> self = shared_from_this();
    const bool wasSignedIn = self->SignedIn();
    std::vector<OfficialMap> maps = co_await self->Api->ListMapsAsync(ct);
    // Assigned only after the whole list has arrived; if the call throws, the earlier maps remain.
    self->Maps = std::move(maps);
    // Signed out by a 401 of another call meanwhile: the sign-in status stays on the line.
    if (wasSignedIn && !self->SignedIn()) {
        co_return;
    }
    self->Status = LocMessage::Of("net.session.maps", static_cast<int64_t>(self->Maps.size()));
}

}  // namespace tarvik

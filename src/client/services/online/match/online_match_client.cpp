/*
 * Keeps a local match model level with the server and queues the resulting steps for the battle
 * driver. Realtime notices, the poll timer in Update, app resume and manual retry all lead to
 * SyncNow, and SyncOnceAsync runs one request at a time, looping while more is known to be
 * missing. Each answer goes through ApplyAsync, which updates the model, then the header, then the
 * queue. Failures end in SyncFailed, which either schedules a later poll or sets one of the flags
 * behind Blocked. Coroutines take a shared pointer to the client, so it outlives their
 * suspensions.
 */
#include "client/services/online/match/online_match_client.h"

#include <algorithm>
#include <limits>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/backoff.h"
#include "client/net/named_failure.h"
#include "client/net/server_config.h"
#include "client/services/online/game_api.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync.h"
#include "client/services/online/match/match_sync_protocol.h"
#include "client/services/online/match/running_flag.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/services/online/request_outcome.h"
#include "client/services/online/wire/ordinal_text.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/errors.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

/// HTTP statuses that the match answers in its own way.
constexpr std::int64_t Unauthorized = 401;
constexpr std::int64_t NotFound = 404;
constexpr std::int64_t UpgradeNeeded = 426;
constexpr std::int64_t TooManyRequests = 429;
constexpr std::int64_t FirstServerError = 500;

// Poll and retry times use this clock. UTC is kept for comparison with server times and for
// measuring time in the background.
double Now() {
    return Time::RealSinceStartup();
}

UtcTime UtcNow() {
    return UtcFromMillis(Time::UtcMillis());
}

std::shared_ptr<ApiClient> ClientOf(const std::shared_ptr<OnlineSession>& session) {
    // A missing session or API gives a null client instead of a crash, so the constructor can
    // still build its parts.
    return session != nullptr && session->Api != nullptr ? session->Api->Client : nullptr;
}

std::optional<std::string> ApiBaseOf(const std::shared_ptr<OnlineSession>& session) {
    if (session == nullptr || session->Config == nullptr) {
        return std::nullopt;
    }
    return session->Config->ApiBase();
}

}  // namespace

std::shared_ptr<OnlineMatchClient> OnlineMatchClient::Create(std::shared_ptr<OnlineSession> session,
                                                             std::string matchId) {
    return std::make_shared<OnlineMatchClient>(Passkey{}, std::move(session), std::move(matchId));
}

OnlineMatchClient::OnlineMatchClient(Passkey, std::shared_ptr<OnlineSession> session, std::string matchId)
    : MatchId(std::move(matchId)), Session(std::move(session)) {
    _http = std::make_shared<MatchHttp>(ClientOf(Session));
    _rt = RealtimeChannel::Create(_http, ApiBaseOf(Session), MatchId);
    // The subscription dies with the client, so a channel kept alive by its own routines never calls a freed one.
    _notice = _rt->Notice().Subscribe([this](int64_t version, bool subscribed) { OnNotice(version, subscribed); });
}

OnlineMatchClient::~OnlineMatchClient() = default;

bool OnlineMatchClient::Active() const {
    return Status == "active";
}

bool OnlineMatchClient::Blocked() const {
    // Nothing in the sync path clears these once set, so a blocked client stops syncing.
    return LoginLost || UpgradeRequired || FatalError.has_value();
}

bool OnlineMatchClient::Ready() const {
    return Model != nullptr;
}

int32_t OnlineMatchClient::QueuedSteps() const {
    return static_cast<int32_t>(_steps.size());
}

std::optional<std::string> OnlineMatchClient::UserId() const {
    if (Session == nullptr || !Session->Profile) {
        return std::nullopt;
    }
    return Session->Profile->UserId;
}

bool OnlineMatchClient::Stopped() const {
    return _cts.Cancelled();
}

bool OnlineMatchClient::Fresh() const {
    return _rt->Fresh();
}

bool OnlineMatchClient::CanPoll() const {
    // _started holds back timer polls until StartCore has finished, so that Update does not
    // compete with the first sync.
    return _started && Active() && !Blocked();
}

// --- Lifecycle ---

void OnlineMatchClient::Start(bool resumed) {
    _afterFirstSync = true;
    // Read later by AfterFirstSync, so it must be set before the coroutine starts.
    _resumed = resumed;
    StartCore(shared_from_this()).Detach();
}

Task<> OnlineMatchClient::StartCore(std::shared_ptr<OnlineMatchClient> self) {
    RequestFailure failure;
    try {
        if (self->Session == nullptr || !self->Session->SignedIn()) {
            throw ApiException(ApiError::Local(Unauthorized, "LOGIN_REQUIRED"));
        }
        // The answer is not needed: the call proves that the sign-in is still valid.
        std::shared_ptr<GameApi> api = self->Session->Api;
        std::optional<PlayerProfile> previous = self->Session->Profile;
        (void)co_await api->GetMeAsync(previous, self->_cts.Token());
        // Stop may have been called during the wait; without this check the channel would be
        // started after it was stopped.
        self->_cts.Token().ThrowIfCancelled();
        // Opened before the first sync so that versions announced during the request can already
        // raise _knownHead, which the sync loop compares with what it applied.
        self->_rt->Start();
        co_await SyncOnceAsync(self);
    } catch (...) {
        failure = RequestFailure(std::current_exception());
    }
    self->SyncFailed(failure);
    if (self->Stopped()) {
        co_return;
    }
    // If the sign-in check failed for a passing reason, the start above was never reached, so an
    // idle channel is started here.
    if (!self->Blocked() && self->_rt->State() == ChannelState::Idle) {
        self->_rt->Start();
    }
    self->_started = true;
}

void OnlineMatchClient::Stop() {
    // Cancelling first makes Stopped true, so a sync that is still waiting ends without applying
    // its answer or reporting a failure.
    _cts.Cancel();
    _rt->Stop();
}

void OnlineMatchClient::Update() {
    // A handler raised from the channel may let the owner drop this client; it must last to the end of the update.
    std::shared_ptr<OnlineMatchClient> keep = shared_from_this();
    _rt->Update();
    if (_rt->SessionEnded()) {
        LoginLost = true;
    }

    // Failures outrank a live channel: while requests fail, the link shows Reconnecting even if
    // notices still arrive.
    if (_syncFailures > 0 || (Pending != nullptr && PendingFailures > 0)) {
        Link = LinkState::Reconnecting;
    } else if (_rt->State() == ChannelState::Live) {
        Link = LinkState::Live;
    } else if (Model != nullptr) {
        Link = LinkState::Polling;
    } else {
        Link = LinkState::Connecting;
    }

    if ((!Active() || Blocked()) && _rt->State() != ChannelState::Stopped) {
        _rt->Stop();
    }
    if (!CanPoll()) {
        return;
    }

    double now = Now();
    // A poll put off by a live channel comes forward as soon as the channel stops being fresh; a back-off after
    // failures is never shortened here.
    if (_syncFailures == 0 && !Fresh() && _pollAt > now + PollSeconds) {
        _pollAt = now + PollSeconds;
    }
    if (_syncing || now < _pollAt) {
        return;
    }
    // The next poll is set before SyncNow, which may return at once during a server-imposed wait;
    // otherwise each update would try again.
    _pollAt = now + (Fresh() ? LivePollSeconds : PollSeconds);
    SyncNow();
}

void OnlineMatchClient::OnAppPaused() {
    _pausedAt = UtcNow();
}

void OnlineMatchClient::OnAppResumed() {
    // Without a recorded pause this is false, so a stray resume nudges the channel but does not
    // ask to reopen it.
    bool reopen = _pausedAt && SecondsBetween(*_pausedAt, UtcNow()) > BackgroundReopenSeconds;
    _pausedAt.reset();
    if (!CanPoll()) {
        return;
    }
    _rt->Nudge(reopen);
    SyncNow();
    WakeResend();
}

void OnlineMatchClient::RetryNow() {
    if (Blocked() || !Active()) {
        return;
    }
    // Moves the timer so that Update does not poll right after this retry. A wait demanded by the
    // server still holds, since SyncNow refuses to run before _retryNotBefore.
    _pollAt = Now() + PollSeconds;
    _rt->Nudge(false);
    if (_rt->State() == ChannelState::Idle) {
        _rt->Start();
    }
    SyncNow();
}

// --- Steps ---

bool OnlineMatchClient::TryDequeue(MatchStep& step) {
    if (_steps.empty()) {
        // Clears the caller's step so that one from an earlier call cannot be played twice.
        step = MatchStep();
        return false;
    }
    step = std::move(_steps.front());
    _steps.pop_front();
    return true;
}

std::vector<MatchStep> OnlineMatchClient::DrainSteps() {
    std::vector<MatchStep> all(std::make_move_iterator(_steps.begin()), std::make_move_iterator(_steps.end()));
    _steps.clear();
    return all;
}

double OnlineMatchClient::SecondsUntil(const std::optional<UtcTime>& utc) const {
    if (!utc) {
        // NaN makes every ordered comparison false, so a missing deadline reads neither as passed
        // nor as ahead.
        return std::numeric_limits<double>::quiet_NaN();
    }
    // With the server 3 seconds ahead the offset is 3, so a deadline 20 seconds away by the local
    // clock leaves 17.
    return SecondsBetween(UtcNow(), *utc) - ServerOffsetSeconds;
}

const SeatInfo* OnlineMatchClient::SeatOf(int32_t seat) const {
    auto found = std::find_if(Seats.begin(), Seats.end(), [seat](const SeatInfo& s) { return s.Seat == seat; });
    // Points into Seats and is valid only until ApplyHeader replaces that list at the next sync.
    return found != Seats.end() ? &*found : nullptr;
}

void OnlineMatchClient::Say(const std::string& text) {
    if (Message.HasSubscribers()) {
        Message.Raise(text);
    }
}

// --- Sync ---

void OnlineMatchClient::OnNotice(int64_t version, bool subscribed) {
    // Notices may arrive late or twice; the maximum keeps an older one from lowering the known
    // head.
    HighestNotice = std::max(HighestNotice, version);
    _knownHead = std::max(_knownHead, version);
    if (Blocked() || !Active()) {
        return;
    }
    if (subscribed) {
        // Notices may have been missed before this subscription, so it asks for a sync whatever
        // the version. A request already under way may predate it, hence one more pass.
        if (_syncing) {
            _syncAgain = true;
        } else {
            SyncNow();
        }
        return;
    }
    // A plain notice during a sync needs no flag, because it has already raised _knownHead. If the
    // sync began with 7 announced, 8 arrives meanwhile and the answer brings 7, NeedsCatchUp asks
    // for another pass.
    if (_syncing || (Model != nullptr && Model->Version >= version)) {
        return;
    }
    SyncNow();
}

void OnlineMatchClient::SyncNow() {
    if (Blocked() || Stopped() || Now() < _retryNotBefore) {
        return;
    }
    if (_syncing) {
        _syncAgain = true;
        return;
    }
    SyncNowCore(shared_from_this()).Detach();
}

Task<> OnlineMatchClient::SyncNowCore(std::shared_ptr<OnlineMatchClient> self) {
    // The task is detached and nobody awaits it, so the failure is taken as a value and handled
    // here.
    const RequestOutcome<> synced = co_await Settle(SyncOnceAsync(self));
    self->SyncFailed(synced.Failure);
}

Task<> OnlineMatchClient::SyncOnceAsync(std::shared_ptr<OnlineMatchClient> self) {
    if (self->_syncing) {
        co_return;
    }
    // Marks the whole loop as running, waits included, so other callers set _syncAgain instead of
    // sending a second request.
    RunningFlag syncing(self->_syncing);
    do {
        // Cleared before the request, not after, so a wish for another pass raised during the wait
        // survives.
        self->_syncAgain = false;
        // This raw pointer is used only before the first wait; afterwards Model is read afresh,
        // since applying an answer may create it.
        const MatchModel* model = self->Model.get();
        int64_t after = model == nullptr || self->_forceSnapshot ? 0 : model->Version;
        // With -1 for "no model", even a first snapshot at version 0 counts as progress.
        int64_t before = model != nullptr ? model->Version : -1;
        int64_t announcedBefore = self->_knownHead;
        UtcTime sent = UtcNow();

        std::shared_ptr<MatchHttp> http = self->_http;
        CancelToken token = self->_cts.Token();
        MatchSync read = co_await http->SyncAsync(self->MatchId, after, token);
        token.ThrowIfCancelled();
        auto sync = std::make_shared<const MatchSync>(std::move(read));
        if (sync->ServerNow) {
            auto roundTrip = UtcNow() - sent;
            // Assumes that the server read its clock halfway through the round trip. Sent at 100.0
            // and answered at 100.4 gives 100.2; a server time of 103.2 then yields an offset of
            // 3.
            self->ServerOffsetSeconds = SecondsBetween(sent + roundTrip / 2, *sync->ServerNow);
        }
        co_await ApplyAsync(self, sync);

        self->PollAfterSync();
        if (self->Model != nullptr &&
            MatchProtocol::NeedsCatchUp(before, self->Model->Version, announcedBefore, self->_knownHead)) {
            self->_syncAgain = true;
        }
    } while (self->_syncAgain && !self->Stopped() && !self->Blocked());
}

void OnlineMatchClient::PollAfterSync() {
    _pollAt = Now() + (Fresh() ? LivePollSeconds : PollSeconds);
    _syncFailures = 0;
    _unexpectedFailures = 0;
    ++SyncCount;
    // Called after the failure counters are reset, and on every completed pass; it decides itself
    // whether anything is left to do.
    AfterFirstSync();
}

Task<> OnlineMatchClient::ApplyAsync(std::shared_ptr<OnlineMatchClient> self, std::shared_ptr<const MatchSync> s) {
    // The map is loaded once and kept. If loading throws, Map stays null and the next sync tries
    // again before it touches the model.
    if (self->Map == nullptr) {
        CancelToken token = self->_cts.Token();
        std::string versionId = s->MapVersionId.value_or(std::string());
        std::shared_ptr<const CompiledMap> map =
            co_await MatchMapLoader::LoadAsync(self->Session, std::move(versionId), token);
        token.ThrowIfCancelled();
        self->Map = std::move(map);
    }

    if (s->IsSnapshot()) {
        if (self->Model == nullptr) {
            self->Model = std::make_shared<MatchModel>(self->Map);
        }
        MatchStep reset = self->Model->ApplySnapshot(*s);
        self->ApplyHeader(*s);
        self->_forceSnapshot = false;
        // The snapshot makes queued playback obsolete, so the queue is reduced to its news before
        // the reset step is added. The other order would strip the reset of its state.
        self->ThinQueue();
        if (self->Model->HashMismatch && !self->_hashDrift) {
            Log::Warning("[Online] snapshot hash drift: event replays continue without resync");
        }
        // Remembers that even a fresh snapshot mismatches. Later mismatches after events then do
        // not request another snapshot, which could not cure them and would repeat on every sync.
        self->_hashDrift = self->Model->HashMismatch;
        self->_steps.push_back(std::move(reset));
        co_return;
    }

    // Without a model only a snapshot can help; the validation normally refuses such an answer already.
    std::optional<std::vector<MatchStep>> steps;
    if (self->Model != nullptr) {
        steps = self->Model->ApplyEvents(s->Events);
    }
    // Batches that do not apply or stop short of the head are dropped along with their header, and
    // the next pass asks for a snapshot by sending version 0.
    if (!steps || self->Model->Version != s->HeadVersion) {
        self->_syncAgain = true;
        self->_forceSnapshot = true;
        co_return;
    }
    self->ApplyHeader(*s);
    for (MatchStep& step : *steps) {
        self->_steps.push_back(std::move(step));
    }
    // The steps stay queued, but a first mismatch is answered with a snapshot. _hashDrift is left
    // alone here, as only the snapshot shows whether the mismatch persists.
    if (self->Model->HashMismatch && !self->_hashDrift) {
        self->_syncAgain = true;
        self->_forceSnapshot = true;
    }
}

void OnlineMatchClient::ApplyHeader(const MatchSync& s) {
    // An answer without a status keeps the last known one.
    if (s.Status) {
        Status = *s.Status;
    }
    ChatSeq = std::max(ChatSeq, s.ChatSeq);
    Seats = s.Seats;
    std::optional<std::string> user = UserId();
    if (!user) {
        return;
    }
    // If no seat belongs to the user, MySeat keeps its earlier value.
    for (const SeatInfo& seat : Seats) {
        if (seat.UserId && OrdinalText::EqualsIgnoreCase(*seat.UserId, *user)) {
            MySeat = seat.Seat;
            ObserveEpoch(seat.ControlEpoch);
            return;
        }
    }
}

void OnlineMatchClient::ThinQueue() {
    std::deque<MatchStep> kept;
    for (const MatchStep& step : _steps) {
        if (step.HasNews()) {
            kept.push_back(step.NewsOnly());
        }
    }
    // The remaining news keeps its order, so time-outs and results still appear in the sequence in
    // which they happened.
    _steps.swap(kept);
}

void OnlineMatchClient::AfterFirstSync() {
    // Stays armed until a model exists, because a pass may complete without one and ask for a
    // snapshot.
    if (!_afterFirstSync || Model == nullptr) {
        return;
    }
    _afterFirstSync = false;
    if (_resumed) {
        OfferClaimIfControlled();
    }
    std::shared_ptr<PendingCommand> stored = PendingCommandStore::Load(MatchId, UserId().value_or(std::string()));
    // A command already pending takes precedence over the stored one and is not replaced.
    if (stored != nullptr && Pending == nullptr) {
        Pending = std::move(stored);
        SendPending();
    }
}

void OnlineMatchClient::SyncFailed(const RequestFailure& failure) {
    // Cancellation is an expected end and must not count as a failure or block the client.
    if (!failure.Failed() || failure.Cancelled() || Stopped()) {
        return;
    }
    if (failure.Api().has_value()) {
        HandleSyncError(failure);
    } else {
        OnUnexpected(failure.Exception());
    }
}

void OnlineMatchClient::HandleSyncError(const RequestFailure& failure) {
    OnlineLog::Failure("match.sync", failure.Exception());
    ++_syncFailures;
    const ApiError& error = *failure.Api();
    const int64_t status = error.Status;
    // These statuses count as passing and are retried later; each of the other branches blocks the
    // client.
    if (status == 0 || status == TooManyRequests || status >= FirstServerError) {
        const std::optional<double> retryAfter = failure.RetryAfter();
        const double delay =
            retryAfter ? *retryAfter : Backoff::DelaySeconds(std::min(_syncFailures - 1, MaxBackoffAttempt));
        _pollAt = Now() + delay;
        if (retryAfter) {
            // Only a wait named by the server binds SyncNow. The client's own back-off delays just
            // the timer, so a notice or manual retry can still sync earlier.
            _retryNotBefore = _pollAt;
        }
    } else if (status == UpgradeNeeded) {
        UpgradeRequired = true;
    } else if (status == NotFound) {
        FatalError = Loc::T("error.lobby.match_missing");
    } else if (status == Unauthorized) {
        LoginLost = true;
    } else {
        FatalError = error.Describe();
    }
}

void OnlineMatchClient::OnUnexpected(const std::exception_ptr& failure) {
    OnlineLog::Failure("match.sync", failure);
    // The exception may have struck while the model was being changed, so the next sync replaces
    // its state instead of building on it.
    _forceSnapshot = true;
    ++_syncFailures;
    ++_unexpectedFailures;
    // This count is cleared only by a completed pass, so API errors in between do not reset it.
    if (_unexpectedFailures >= MaxUnexpectedFailures) {
        FatalError = Loc::F("net.match.state_failed", std::string(NamedFailure::NameOf(failure)));
        return;
    }
    _pollAt = Now() + Backoff::DelaySeconds(std::min(_unexpectedFailures - 1, MaxBackoffAttempt));
}

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/match/match_step.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/pending_command.h"
#include "client/services/online/wire/utc_time.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiException;
class GameCommand;
class MatchHttp;
class MatchModel;
class OnlineSession;
class RealtimeChannel;
class RequestFailure;
struct CompiledMap;
struct MatchSync;

/// What the connection to the match looks like to the player.
enum class LinkState : int32_t {
    /// Before the first model.
    Connecting = 0,
    /// The realtime channel is live.
    Live = 1,
    /// A model, and no live channel.
    Polling = 2,
    /// Syncs are failing, or a pending command has failed to go through.
    Reconnecting = 3,
};

/// The client side of one server-authoritative online match. It keeps a replica (MatchModel) that it brings up to
/// date by version, polling on its own timer (slowly while the realtime channel is live and fresh) and sooner on
/// the channel's notices and on receipts; it queues the outcome as match steps for the battle driver, sends the
/// seat's commands in envelopes that survive restarts, and guards which device controls the seat.
///
/// Never throws to its callers: outcomes become state (FatalError, LoginLost, UpgradeRequired, NeedsClaim) and
/// events (Message, Rejected). Made only through Create: its routines keep it alive, so its owner may drop it right
/// after Stop while requests are still in flight. Main thread.
class OnlineMatchClient final : public std::enable_shared_from_this<OnlineMatchClient> {
    struct Passkey {};

public:
    /// Seconds between polls while the channel is not fresh, and while it is.
    static constexpr double PollSeconds = 2.0;
    static constexpr double LivePollSeconds = 15.0;
    /// A pause longer than this reopens the socket at once on resume.
    static constexpr double BackgroundReopenSeconds = 5.0;
    /// Consecutive failures that are not server answers before the match is given up.
    static constexpr int32_t MaxUnexpectedFailures = 5;
    /// Consecutive bad receipts of one command before the match is given up.
    static constexpr int32_t MaxReceiptFailures = 5;
    /// The longest Retry-After a command resend honours, in seconds.
    static constexpr double MaxRetryAfterSeconds = 86400.0;
    /// Retries back off as this attempt does at the most (its wait is the backoff's cap).
    static constexpr int MaxBackoffAttempt = 4;

    /// Nothing is sent yet.
    [[nodiscard]] static std::shared_ptr<OnlineMatchClient> Create(std::shared_ptr<OnlineSession> session,
                                                                   std::string matchId);
    OnlineMatchClient(Passkey, std::shared_ptr<OnlineSession> session, std::string matchId);
    ~OnlineMatchClient();
    OnlineMatchClient(const OnlineMatchClient&) = delete;
    OnlineMatchClient& operator=(const OnlineMatchClient&) = delete;

    // --- Public state, read by the app shell, the battle driver and the online screens ---

    /// Fixed at construction.
    std::string MatchId;
    std::shared_ptr<OnlineSession> Session;
    /// The replica; none until the first snapshot is applied.
    std::shared_ptr<MatchModel> Model;
    /// The match's compiled map, loaded once.
    std::shared_ptr<const CompiledMap> Map;
    /// The seats of the last applied sync.
    std::vector<SeatInfo> Seats;
    /// This player's seat; -1 until a seat with the player's user id is seen.
    int32_t MySeat = -1;
    /// The match status from the server.
    std::string Status = "active";
    /// Set each frame.
    LinkState Link = LinkState::Connecting;
    /// A localised message that ends the match for this client.
    std::optional<std::string> FatalError;
    /// The server demands a newer client.
    bool UpgradeRequired = false;
    /// The sign-in is no longer valid.
    bool LoginLost = false;
    /// Server clock minus local UTC clock, in seconds; 0 until measured.
    double ServerOffsetSeconds = 0.0;
    /// Successful syncs.
    int32_t SyncCount = 0;
    /// The highest version a realtime notice announced.
    int64_t HighestNotice = 0;
    /// The highest chat sequence number a sync header reported (never lowered).
    int64_t ChatSeq = 0;
    /// A localised status text for the player.
    Event<std::string> Message;

    // Command submission.
    /// The command in flight; none when nothing awaits a receipt.
    std::shared_ptr<PendingCommand> Pending;
    /// Consecutive failed sends of the pending command.
    int32_t PendingFailures = 0;
    /// Test hook: the next received confirmation is treated as lost.
    bool DropNextAck = false;
    /// Confirmations discarded through DropNextAck.
    int32_t AcksDropped = 0;
    /// Sends that repeated an earlier send of the same command.
    int32_t Resends = 0;
    /// Command id and accepted version of the last confirmed receipt (0 before one).
    std::optional<std::string> LastReceiptCommandId;
    int64_t LastReceiptVersion = 0;
    /// The server refused a command for a reason this client does not handle itself: the code and the details'
    /// "detail" text.
    Event<std::string, std::optional<std::string>> Rejected;

    // Device control.
    /// The control epoch this device sends with its commands.
    int32_t MyEpoch = 0;
    /// This device has claimed control successfully in this client's life.
    bool ControlClaimed = false;
    /// Commands are refused until the player claims control.
    bool NeedsClaim = false;
    /// How many times a claim was required or offered; only grows.
    int32_t ClaimPrompts = 0;

    /// Status is exactly "active".
    [[nodiscard]] bool Active() const;
    /// LoginLost, UpgradeRequired or a FatalError.
    [[nodiscard]] bool Blocked() const;
    /// A model exists.
    [[nodiscard]] bool Ready() const;
    [[nodiscard]] int32_t QueuedSteps() const;
    /// The signed-in player's user id; none without a profile.
    [[nodiscard]] std::optional<std::string> UserId() const;
    /// Consecutive failed syncs, of any kind.
    [[nodiscard]] int32_t SyncFailures() const { return _syncFailures; }
    /// The match's realtime channel.
    [[nodiscard]] const std::shared_ptr<RealtimeChannel>& Realtime() const { return _rt; }
    /// A claim request is in flight.
    [[nodiscard]] bool Claiming() const { return _claiming; }
    /// Stop was called.
    [[nodiscard]] bool Stopped() const;

    // --- Lifecycle ---

    /// Starts the start-up sequence (sign-in check, channel, first sync) and returns at once. `resumed`: the
    /// match was rejoined rather than entered fresh, so the device claim is offered after the first sync.
    void Start(bool resumed);
    /// Cancels every request in flight and stops the channel. The owner discards the client afterwards.
    void Stop();
    /// Once per frame: the channel, the link state and the poll timer.
    void Update();
    void OnAppPaused();
    /// On resume and again when the app regains focus.
    void OnAppResumed();
    /// The player's request to retry at once; still respects the server's Retry-After.
    void RetryNow();

    // --- Steps for the battle driver ---

    /// Takes the oldest queued step; false when none.
    bool TryDequeue(MatchStep& step);
    /// Every queued step in order; empties the queue.
    [[nodiscard]] std::vector<MatchStep> DrainSteps();

    /// Seconds from now until that server time, corrected by the clock offset; not a number for no time.
    [[nodiscard]] double SecondsUntil(const std::optional<UtcTime>& utc) const;
    /// The first seat of Seats with that number, or none.
    [[nodiscard]] const SeatInfo* SeatOf(int32_t seat) const;
    /// The channel's notice handler: a version announced, or the channel subscribed.
    void OnNotice(int64_t version, bool subscribed);
    /// Raises Message when it has subscribers.
    void Say(const std::string& text);
    /// Starts a sync unless blocked, stopped or barred by Retry-After; marks a running one to repeat.
    void SyncNow();

    // --- Commands ---

    /// Wraps a copy of the command in an envelope (new command id, expected version, turn, control epoch), keeps
    /// it pending (also in the preferences) and sends it. False while a command is pending, without a model or
    /// battle, when a claim is needed, when blocked, inactive or stopped, or while the model is older than the
    /// last receipt.
    bool Submit(const GameCommand& cmd);
    /// The command this client sent that the server accepted as that version; none otherwise.
    [[nodiscard]] std::shared_ptr<const GameCommand> OwnCommandFor(int64_t version) const;
    /// Starts the send loop for Pending; nothing while it runs.
    void SendPending();
    /// Ends a resend wait early; starts the loop when a command is pending and no loop runs.
    void WakeResend();

    // --- Device control ---

    /// The control epoch of this player's seat, from each applied sync header.
    void ObserveEpoch(int32_t epoch);
    /// Demands a claim, with a message for the player (none: no message).
    void RequireClaim(const std::optional<std::string>& message);
    /// Offers the claim without a message, after the first sync of a rejoined match whose seat has an epoch.
    void OfferClaimIfControlled();
    /// Starts a claim of control for this device; nothing while one runs.
    void ClaimControl();

private:
    static Task<> StartCore(std::shared_ptr<OnlineMatchClient> self);
    static Task<> SyncNowCore(std::shared_ptr<OnlineMatchClient> self);
    static Task<> SyncOnceAsync(std::shared_ptr<OnlineMatchClient> self);
    static Task<> ApplyAsync(std::shared_ptr<OnlineMatchClient> self, std::shared_ptr<const MatchSync> s);
    static Task<> SendLoop(std::shared_ptr<OnlineMatchClient> self);
    static Task<> ResendDelay(std::shared_ptr<OnlineMatchClient> self, double seconds);
    static Task<> ClaimCore(std::shared_ptr<OnlineMatchClient> self);

    void ApplyHeader(const MatchSync& s);
    void ThinQueue();
    void AfterFirstSync();
    /// A failed start or sync: a server answer or transport failure, or an unexpected one; nothing once stopped.
    void SyncFailed(const RequestFailure& failure);
    void HandleSyncError(const RequestFailure& failure);
    void OnUnexpected(const std::exception_ptr& failure);
    void PollAfterSync();
    [[nodiscard]] bool Fresh() const;
    [[nodiscard]] bool CanPoll() const;

    void OnReceipt(const std::shared_ptr<PendingCommand>& p, int64_t acceptedVersion,
                   std::optional<std::string> commandId);
    void OnRefused(const std::shared_ptr<PendingCommand>& p, const ApiException& ex);
    void ClearPending();

    std::shared_ptr<MatchHttp> _http;
    std::shared_ptr<RealtimeChannel> _rt;
    Subscription _notice;
    std::deque<MatchStep> _steps;
    CancelSource _cts;
    bool _syncing = false;
    bool _syncAgain = false;
    bool _forceSnapshot = false;
    int32_t _syncFailures = 0;
    int32_t _unexpectedFailures = 0;
    int64_t _knownHead = 0;
    double _pollAt = 0.0;
    double _retryNotBefore = 0.0;
    bool _hashDrift = false;
    bool _resumed = false;
    bool _afterFirstSync = false;
    bool _started = false;
    std::optional<UtcTime> _pausedAt;

    std::map<int64_t, std::shared_ptr<const GameCommand>> _ownCommands;
    bool _sending = false;
    std::shared_ptr<CancelSource> _resendWake;

    bool _claiming = false;
    int32_t _baseEpoch = -1;
};

}  // namespace tarvik

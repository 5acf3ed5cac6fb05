#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/api_error.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_outbox.h"
#include "client/services/online/chat/chat_quick_presets.h"
#include "client/services/online/chat/chat_store.h"
#include "client/services/online/chat/chat_wire.h"
#include "client/services/online/wire/utc_time.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;
class ChatApi;
class JsonView;
class RequestFailure;

/// Orders user ids without regard to ASCII case.
struct ChatIdLess {
    bool operator()(const std::string& a, const std::string& b) const;
    /// The ids are the same without regard to ASCII case.
    [[nodiscard]] static bool Same(std::string_view a, std::string_view b);
};

/// The chat of one room or match at a time: loads the newest page, catches up on missed messages by sequence
/// number, applies live frames, sends through an outbox, gates sending with readable reasons, and keeps the
/// account-wide chat settings (display mode, mutes, reports). Never throws to its callers: outcomes become state
/// and 4-second notices. Times called "now" are the unscaled frame clock in seconds; ban times are UTC. Main thread;
/// made through Create, since its requests hold it weakly across their waits.
class ChatClient : public std::enable_shared_from_this<ChatClient> {
    struct Passkey {};

public:
    using IdSource = std::function<std::optional<std::string>()>;

    static constexpr int MaxPagesPerCatchUp = 20;
    static constexpr float ReadRetrySeconds = 5.0f;
    static constexpr float NoticeSeconds = 4.0f;
    static constexpr std::string_view ModePrefPrefix = "tarvik.chat.mode.";

    /// `myUserId` and `myNickname` give the signed-in user's id and nickname; a missing one gives none.
    [[nodiscard]] static std::shared_ptr<ChatClient> Create(std::shared_ptr<ApiClient> api, IdSource myUserId,
                                                            IdSource myNickname);
    ChatClient(Passkey, std::shared_ptr<ApiClient> api, IdSource myUserId, IdSource myNickname);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // ---- Identity and scope --------------------------------------------------------------------------------

    [[nodiscard]] std::optional<std::string> MyUserId() const;
    /// A scope is entered.
    [[nodiscard]] bool Active() const { return ScopeId.has_value(); }
    /// A match scope with a team channel and a team of the user's.
    [[nodiscard]] bool TeamAvailable() const;

    /// Enters a scope (cheap when it is the one entered: only the team channel is updated); none or an empty id
    /// leaves.
    void Enter(ChatScope scope, std::optional<std::string_view> scopeId, bool teams, int myTeam);
    void Leave();
    void SetTeam(bool teams, int myTeam);
    /// The scope's head seq reported by a room or match sync.
    void OnHeadHint(std::int64_t chatSeq);
    /// The realtime channel subscribed.
    void OnSubscribed();
    /// The application came back to the foreground.
    void OnResume();
    /// A realtime frame; true when it is a chat frame, applied or not.
    bool OnChatFrame(const JsonView& frame);
    bool OnChatFrame(std::string_view frameText);
    /// The single entry for every trigger that asks for newer messages.
    void CatchUp();

    // ---- State ---------------------------------------------------------------------------------------------

    ChatStore Store;
    ChatScope Scope = ChatScope::Match;
    std::optional<std::string> ScopeId;
    bool Teams = false;
    int MyTeam = -1;
    ChatMode Mode = ChatMode::All;
    bool Closed = false;
    bool Disabled = false;
    /// End of a chat ban.
    std::optional<UtcTime> BannedUntil;
    float CooldownUntil = 0.0f;
    /// Messages queued, receipts applied, live frames that added a message, catch-ups started.
    int Sent = 0;
    int Delivered = 0;
    int FramesApplied = 0;
    int CatchUps = 0;

    /// A text message failed; carries its text.
    [[nodiscard]] Event<const std::string&>& SendFailed() { return _sendFailed; }

    /// The current notice while it shows, else none.
    [[nodiscard]] std::optional<std::string> Notice() const;
    [[nodiscard]] bool Banned() const;
    [[nodiscard]] bool CanSend() const;
    [[nodiscard]] float CooldownLeft() const;
    /// The cooldown left in whole seconds, rounded up, as the player is told it; 0 without one. A float keeps the
    /// cooldown's end, so a remainder within a millisecond of whole seconds is read as those seconds.
    [[nodiscard]] int CooldownSecondsLeft() const;
    /// The outbox's items in flight; empty without a scope.
    [[nodiscard]] const std::vector<ChatOutbox::ItemPtr>& Pending() const;
    [[nodiscard]] const std::set<std::string, ChatIdLess>& Mutes() const { return _mutes; }
    [[nodiscard]] bool IsMuted(std::optional<std::string_view> userId) const;
    /// The first reason sending is refused, or none.
    [[nodiscard]] std::optional<std::string> BlockReason() const;

    // ---- Sending and account -------------------------------------------------------------------------------

    /// Queues a text; false with the text to show in `error`.
    bool Send(std::optional<std::string_view> raw, bool team, std::string& error);
    bool SendPreset(std::optional<std::string_view> presetId, bool team, std::string& error);
    /// Applies the display mode at once (kept per account) and saves it on the server.
    void SetMode(ChatMode mode);
    void SetMuted(std::optional<std::string_view> userId, bool muted);
    void Report(const ChatMessage* m, std::string reason, std::optional<std::string> note);
    [[nodiscard]] bool CanReport(const ChatMessage* m) const;
    /// The signed-in user changed: leaves, forgets the account state and the chat ban.
    void ResetAccount();
    /// The display filter installed in the store.
    [[nodiscard]] bool Shows(const ChatMessage& m) const;

    /// Shows a notice for that long; an empty text ends it.
    void SetNotice(std::optional<std::string> text, float seconds);
    /// "tarvik.chat.mode." and the user id in lower case; none without a user id.
    [[nodiscard]] std::optional<std::string> ModeKey() const;

private:
    [[nodiscard]] std::string Channel(bool team) const;
    void Queue(ChatOutbox::ItemPtr item);
    void OnDelivered(const ChatOutbox::ItemPtr& item, const ChatReceipt& receipt);
    void OnFailed(const ChatOutbox::ItemPtr& item, const ApiError& error);
    void ReadFailed(const RequestFailure& failure);
    void Apply(const ChatPage& page, bool live);
    void LoadAccountState();
    void ApplyMode(ChatMode mode);
    void StartLoadLatest();
    void StartCatchUp();
    /// The client while it lives and is still in the scope entered as generation `gen`, else null.
    [[nodiscard]] static std::shared_ptr<ChatClient> InScope(const std::weak_ptr<ChatClient>& self, int gen);
    /// The client while it lives and still serves the account of generation `gen`, else null.
    [[nodiscard]] static std::shared_ptr<ChatClient> ForAccount(const std::weak_ptr<ChatClient>& self, int gen);
    /// ForAccount once an account request succeeded; after a failure (logged) null, and the account state may load
    /// again.
    [[nodiscard]] static std::shared_ptr<ChatClient> AccountAnswered(const std::weak_ptr<ChatClient>& self, int gen,
                                                                     const RequestFailure& failure);
    static Task<> LoadLatest(std::weak_ptr<ChatClient> self, int gen);
    static Task<> CatchUpAsync(std::weak_ptr<ChatClient> self, int gen);
    // The account's requests run with the account generation they were started in.
    static Task<> LoadAccount(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen);
    static Task<> SaveMode(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen, ChatMode mode);
    static Task<> PutMutes(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen,
                           std::vector<std::string> list, std::set<std::string, ChatIdLess> before, bool muted);
    static Task<> SendReport(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen,
                             std::string messageId, std::string reason, std::optional<std::string> note);

    bool _accountLoaded = false;
    bool _mutesLoaded = false;
    bool _mutesBusy = false;
    int _accountGen = 0;
    bool _loaded = false;
    bool _loading = false;
    bool _catching = false;
    bool _catchAgain = false;
    bool _gone = false;
    float _readRetryAt = 0.0f;
    std::shared_ptr<ChatApi> _api;
    IdSource _myUserId;
    IdSource _myName;
    std::set<std::string, ChatIdLess> _mutes;
    std::unique_ptr<CancelSource> _scopeCts;
    std::shared_ptr<ChatOutbox> _outbox;
    Subscription _deliveredSub;
    Subscription _failedSub;
    int _generation = 0;
    std::optional<std::string> _notice;
    float _noticeUntil = 0.0f;
    Event<const std::string&> _sendFailed;
};

}  // namespace tarvik

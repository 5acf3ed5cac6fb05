/*
 * Runs the chat of the entered scope: pages, live frames and receipts meet in Store, and messages
 * leave through _outbox. Enter drops the previous scope and loads the newest page; later triggers
 * go through CatchUp, which fetches what lies after Store.Cursor. Frames, receipts and head hints
 * start it when the cursor lags. Send and SendPreset pass BlockReason before queueing, and the
 * outbox answers through OnDelivered or OnFailed, which turn the result into messages, flags and
 * notices. The coroutines hold the client weakly and compare _generation after each wait, so an
 * answer for a scope already left is dropped.
 */
#include "client/services/online/chat/chat_client.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/net/json_view.h"
#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/services/online/chat/chat_frame_parser.h"
#include "client/services/online/chat/chat_input_check.h"
#include "client/services/online/chat/chat_quick_presets.h"
#include "client/services/online/online_log.h"
#include "client/services/online/request_outcome.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// Stands in for the end of a ban whose error names none: sending stays blocked this long, then the
// next send asks the server again.
constexpr auto BanWithoutEnd = std::chrono::minutes(1);
constexpr std::int64_t NotFound = 404;
constexpr std::int64_t TooManyRequests = 429;
/// A rate limit holds sending back for at least this long, whatever the server says.
constexpr int MinCooldownSeconds = 1;
/// What storing a cooldown's end on the float clock may add to a cooldown of whole seconds, at least: the float step
/// at the end's size adds more once the clock has run for hours.
constexpr float CooldownRounding = 0.001f;

// Changes only A to Z, so the result does not depend on the locale and bytes outside ASCII compare
// exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

UtcTime UtcNow() {
    return UtcFromMillis(Time::UtcMillis());
}

}  // namespace

// Agrees with Same: "Ab" and "aB" are equivalent here, so a set ordered by this keeps just one of
// them.
bool ChatIdLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// The four-iterator form of std::equal also compares lengths, so an id is not the same as a longer
// one that starts with it.
bool ChatIdLess::Same(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// ---- Construction and scope -------------------------------------------------------------------------------

std::shared_ptr<ChatClient> ChatClient::Create(std::shared_ptr<ApiClient> api, IdSource myUserId, IdSource myNickname) {
    // The object must be owned by a shared_ptr: otherwise weak_from_this is empty and LoadLatest
    // and CatchUpAsync end at their first lock. Passkey is private, yet lets make_shared reach the
    // public constructor.
    return std::make_shared<ChatClient>(Passkey{}, std::move(api), std::move(myUserId), std::move(myNickname));
}

// Calling an empty std::function throws, so a missing source is replaced by one that returns no
// value.
ChatClient::ChatClient(Passkey, std::shared_ptr<ApiClient> api, IdSource myUserId, IdSource myNickname)
    : _api(std::make_shared<ChatApi>(std::move(api))),
      _myUserId(myUserId ? std::move(myUserId) : [] { return std::optional<std::string>(); }),
      _myName(myNickname ? std::move(myNickname) : [] { return std::optional<std::string>(); }) {
    // A bare this is enough because Store is a member. The filter reads Mode and _mutes, so code
    // that changes either calls Store.Touch afterwards.
    Store.Filter = [this](const ChatMessage& m) { return Shows(m); };
}

ChatClient::~ChatClient() {
    // Requests hold the client weakly and can outlast it, so they are cancelled here.
    if (_scopeCts) {
        _scopeCts->Cancel();
    }
}

std::optional<std::string> ChatClient::MyUserId() const {
    return _myUserId();
}

// Lower case makes the key agree with ChatIdLess: the ids "Ab1" and "aB1" both give
// "tarvik.chat.mode.ab1".
std::optional<std::string> ChatClient::ModeKey() const {
    std::optional<std::string> id = MyUserId();
    if (!id || id->empty()) {
        return std::nullopt;
    }
    std::string key(ModePrefPrefix);
    for (char c : *id) {
        key += LowerAscii(c);
    }
    return key;
}

bool ChatClient::TeamAvailable() const {
    return Active() && Scope == ChatScope::Match && Teams && MyTeam >= 0;
}

// Reads Scope, which must be set first. Without a team channel MyTeam is -1, the value
// TeamAvailable takes for no team.
void ChatClient::SetTeam(bool teams, int myTeam) {
    Teams = teams && Scope == ChatScope::Match;
    MyTeam = Teams ? myTeam : -1;
}

void ChatClient::Enter(ChatScope scope, std::optional<std::string_view> scopeId, bool teams, int myTeam) {
    if (!scopeId || scopeId->empty()) {
        Leave();
        return;
    }
    // Entering the same scope again keeps its messages, outbox, flags and cooldown; an id that
    // differs only in case counts as the same.
    if (ScopeId && Scope == scope && ChatIdLess::Same(*ScopeId, *scopeId)) {
        SetTeam(teams, myTeam);
        return;
    }
    // Must come before the new values are set, since it clears them and raises the generation that
    // the new requests will carry.
    Leave();
    Scope = scope;
    ScopeId = std::string(*scopeId);
    SetTeam(teams, myTeam);
    _scopeCts = std::make_unique<CancelSource>();
    _outbox = ChatOutbox::Make(_api, scope, *ScopeId, _scopeCts->Token());
    // Both handlers capture a bare this; Leave resets the subscriptions before it lets go of the
    // outbox.
    _deliveredSub = _outbox->Delivered().Subscribe(
        [this](const ChatOutbox::ItemPtr& item, const ChatReceipt& receipt) { OnDelivered(item, receipt); });
    _failedSub = _outbox->Failed().Subscribe(
        [this](const ChatOutbox::ItemPtr& item, const ApiError& error) { OnFailed(item, error); });
    Store.MyUserId = MyUserId();
    // Does nothing while the account state is loaded or loading, so entering a scope also retries
    // an account load that failed.
    LoadAccountState();
    StartLoadLatest();
}

// Clears what belongs to the scope, including the cooldown; Mode, the mutes, a ban and the current
// notice outlive it.
void ChatClient::Leave() {
    // Raised before the cancel, so a request of this scope finds itself outdated whenever it
    // resumes.
    ++_generation;
    if (_scopeCts) {
        _scopeCts->Cancel();
        _scopeCts.reset();
    }
    _deliveredSub.Reset();
    _failedSub.Reset();
    _outbox.reset();
    ScopeId.reset();
    Teams = false;
    MyTeam = -1;
    Closed = false;
    Disabled = false;
    CooldownUntil = 0.0f;
    _readRetryAt = 0.0f;
    // These flags must be reset here: a coroutine that finds its scope gone returns without
    // touching them, and a _loading or _catching left true would keep the next scope from reading.
    _loaded = false;
    _loading = false;
    _catching = false;
    _catchAgain = false;
    _gone = false;
    Store.Clear();
}

void ChatClient::OnSubscribed() {
    CatchUp();
}

void ChatClient::OnResume() {
    CatchUp();
}

void ChatClient::OnHeadHint(std::int64_t chatSeq) {
    if (!Active()) {
        return;
    }
    Store.NoteHead(chatSeq);
    // A head of 12 with the cursor at 9 starts a catch-up. While a read is running the hint is
    // only noted in the store.
    if (Store.Cursor < chatSeq && !_loading && !_catching) {
        CatchUp();
    }
}

bool ChatClient::OnChatFrame(std::string_view frameText) {
    return OnChatFrame(JsonView::Parse(std::optional<std::string_view>(frameText)));
}

// The result says whose frame it is, not whether it was used: a chat frame that does not parse, or
// one for another scope, still gives true.
bool ChatClient::OnChatFrame(const JsonView& frame) {
    ChatScope scope = ChatScope::Match;
    std::optional<std::string> scopeId;
    ChatMessage message;
    if (!ChatFrameParser::TryParse(frame, scope, scopeId, message)) {
        return ChatFrameParser::IsChatFrame(frame);
    }
    if (!Active() || scope != Scope) {
        return true;
    }
    // A frame without a scope id is taken as the current scope's.
    if (scopeId && !ChatIdLess::Same(*scopeId, *ScopeId)) {
        return true;
    }
    if (Store.Add(message, true)) {
        ++FramesApplied;
    }
    // A cursor still behind after the add means messages in between are missing: with the cursor
    // at 5 and LastSeq at 8, history after 5 is fetched.
    if (Store.Cursor < Store.LastSeq) {
        CatchUp();
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------------------

void ChatClient::CatchUp() {
    // A trigger that comes during the wait set by ReadFailed is dropped, not stored; a later one
    // starts the read. After _gone, reads stay off until the scope is left.
    if (!Active() || _gone || Now() < _readRetryAt) {
        return;
    }
    if (!_loaded) {
        if (_loading) {
            // The page under way may have been answered before the new message existed, so the
            // trigger is remembered and LoadLatest follows it up.
            _catchAgain = true;
        } else {
            // Neither loaded nor loading means the first load failed, so this trigger repeats it
            // instead of catching up from an unset cursor.
            StartLoadLatest();
        }
        return;
    }
    if (_catching) {
        // Only one catch-up runs at a time; the running one sees the flag and does another round.
        _catchAgain = true;
    } else {
        StartCatchUp();
    }
}

void ChatClient::StartLoadLatest() {
    LoadLatest(weak_from_this(), _generation).Detach();
}

void ChatClient::StartCatchUp() {
    CatchUpAsync(weak_from_this(), _generation).Detach();
}

// Leaving and entering the same id again still gives null for the older request, because Leave
// raised the generation.
std::shared_ptr<ChatClient> ChatClient::InScope(const std::weak_ptr<ChatClient>& self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    return client && client->_generation == gen ? client : nullptr;
}

Task<> ChatClient::LoadLatest(std::weak_ptr<ChatClient> self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client || !client->_scopeCts) {
        co_return;
    }
    client->_loading = true;
    const std::shared_ptr<ChatApi> api = client->_api;
    const ChatScope scope = client->Scope;
    const std::string scopeId = *client->ScopeId;
    const CancelToken ct = client->_scopeCts->Token();
    // The wait needs only the copies above. Holding the client across it would keep it alive for
    // as long as the request takes.
    client.reset();

    const RequestOutcome<ChatPage> page =
        co_await Settle(api->HistoryAsync(scope, scopeId, std::nullopt, ChatClientWire::PageSize, ct));
    client = InScope(self, gen);
    // _loading is left alone here: Leave has reset it, and it may by now belong to the next
    // scope's load.
    if (!client) {
        co_return;
    }
    client->_loading = false;
    if (!page.Value) {
        // A cancelled read is no failure: it sets no retry wait and shows no notice.
        if (!page.Failure.Cancelled()) {
            client->ReadFailed(page.Failure);
        }
        co_return;
    }
    client->Apply(*page.Value, false);
    // Older history is not fetched: everything up to the head counts as known.
    client->Store.Covered(page.Value->HeadSeq);
    // Must precede CatchUp, which would otherwise load the newest page a second time.
    client->_loaded = true;
    // A live frame can overtake the page: with a page head of 40 and a frame of 42 added during
    // the wait, the catch-up asks for what follows 40.
    if (client->Store.LastSeq > client->Store.Cursor) {
        client->_catchAgain = true;
        client->CatchUp();
    } else if (client->_catchAgain) {
        client->CatchUp();
    }
}

Task<> ChatClient::CatchUpAsync(std::weak_ptr<ChatClient> self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client || !client->_scopeCts) {
        co_return;
    }
    // Set before the first wait, so that CatchUp calls made meanwhile set _catchAgain instead of
    // starting a second coroutine.
    client->_catching = true;
    ++client->CatchUps;
    const std::shared_ptr<ChatApi> api = client->_api;
    const ChatScope scope = client->Scope;
    const std::string scopeId = *client->ScopeId;
    const CancelToken ct = client->_scopeCts->Token();

    bool again = true;
    while (again) {
        // Cleared before the request goes out: a trigger during the wait sets it again and earns
        // another round, since the answer may predate that trigger.
        client->_catchAgain = false;
        // Caps a round at 20 pages. A longer backlog leaves the cursor at the last message read,
        // and the next round or trigger goes on from there.
        for (int pages = 0; pages < MaxPagesPerCatchUp;) {
            // Read anew for each page, because Covered has moved the cursor since the last one.
            const std::int64_t after = client->Store.Cursor;
            client.reset();
            const RequestOutcome<ChatPage> page =
                co_await Settle(api->HistoryAsync(scope, scopeId, after, ChatClientWire::PageSize, ct));
            client = InScope(self, gen);
            if (!client) {
                co_return;
            }
            if (!page.Value) {
                client->_catching = false;
                if (!page.Failure.Cancelled()) {
                    client->ReadFailed(page.Failure);
                }
                co_return;
            }
            client->Apply(*page.Value, true);
            // An empty page ends the round even if it claims more: it has no last message to
            // continue from, and the same request would repeat.
            const bool more = page.Value->HasMore && !page.Value->Messages.empty();
            // With more to come, only the part up to this page's last message is known: a page
            // ending at 50 under a head of 120 covers 50. A last page ending at 118 covers all
            // 120, so numbers without a message do not hold the cursor back.
            client->Store.Covered(more ? page.Value->Messages.back().Seq : page.Value->HeadSeq);
            if (!more) {
                break;
            }
            ++pages;
        }
        again = client->_catchAgain;
    }
    client->_catching = false;
}

void ChatClient::Apply(const ChatPage& page, bool live) {
    for (const ChatMessage& m : page.Messages) {
        Store.Add(m, live);
    }
    // Noted even for a page without messages, which still reports the head.
    Store.NoteHead(page.HeadSeq);
}

void ChatClient::ReadFailed(const RequestFailure& failure) {
    OnlineLog::Failure("chat.read", failure.Exception());
    const ApiError error = failure.Error();
    // The server can lengthen the wait but not shorten it: 12 seconds gives 12, while 2 or no
    // value gives 5.
    const float wait = std::max(ReadRetrySeconds, static_cast<float>(error.RetryAfterSeconds.value_or(0)));
    _readRetryAt = Now() + wait;
    // The server no longer knows the scope: _gone stops reading and Closed stops sending, both
    // until Leave resets them.
    if (error.Status == NotFound) {
        _gone = true;
        Closed = true;
        SetNotice(ChatErrors::Describe(std::string_view(error.Code)), NoticeSeconds);
    }
}

// ---- State ------------------------------------------------------------------------------------------------

std::optional<std::string> ChatClient::Notice() const {
    // An expired text stays stored and is merely no longer returned, so no timer is needed to end
    // a notice.
    if (_notice && Now() < _noticeUntil) {
        return _notice;
    }
    return std::nullopt;
}

// There is one notice at a time: a new one replaces the text and the end time of the last. Passing
// none, as when an error has no description, ends the one showing.
void ChatClient::SetNotice(std::optional<std::string> text, float seconds) {
    if (!text || text->empty()) {
        _notice.reset();
        _noticeUntil = 0.0f;
        return;
    }
    _notice = std::move(text);
    _noticeUntil = Now() + seconds;
}

// A ban runs out by itself as UTC time passes its end; BannedUntil need not be cleared.
bool ChatClient::Banned() const {
    return BannedUntil && *BannedUntil > UtcNow();
}

// Leaves the cooldown out, so Send can still refuse while this is true; BlockReason includes it.
bool ChatClient::CanSend() const {
    return Active() && !Closed && !Disabled && !Banned() && Mode != ChatMode::Off;
}

float ChatClient::CooldownLeft() const {
    return std::max(0.0f, CooldownUntil - Now());
}

int ChatClient::CooldownSecondsLeft() const {
    const float left = CooldownLeft();
    if (left <= 0.0f) {
        return 0;
    }
    // Takes off the rounding error before rounding up, so 5.0004 seconds left reads as 5, not 6.
    // At a clock of 40000 seconds floats are about 0.004 apart, so the second term, about 0.0048,
    // takes over from the fixed 0.001.
    const float rounding = std::max(CooldownRounding, CooldownUntil * std::numeric_limits<float>::epsilon());
    // At least 1 while time remains: BlockReason takes 0 for no cooldown and would let a send
    // through early.
    return std::max(1, static_cast<int>(std::ceil(left - rounding)));
}

const std::vector<ChatOutbox::ItemPtr>& ChatClient::Pending() const {
    // Static, so the returned reference stays valid without an outbox. A reference into the outbox
    // must not be kept past Leave.
    static const std::vector<ChatOutbox::ItemPtr> none;
    return _outbox ? _outbox->Pending() : none;
}

bool ChatClient::IsMuted(std::optional<std::string_view> userId) const {
    // The set's comparator takes only std::string, hence the copy for the lookup.
    return userId && !userId->empty() && _mutes.contains(std::string(*userId));
}

std::optional<std::string> ChatClient::BlockReason() const {
    if (!Active()) {
        return Loc::T("net.chat.no_room");
    }
    if (Disabled) {
        return ChatErrors::Describe(ChatErrors::Disabled);
    }
    if (Banned()) {
        return ChatErrors::Describe(ChatErrors::Banned);
    }
    if (Closed) {
        return ChatErrors::Describe(ChatErrors::Closed);
    }
    if (Mode == ChatMode::Off) {
        return Loc::T("net.chat.off");
    }
    // Comes last, so that a player whose chat is closed or switched off is not told to retry in a
    // few seconds.
    if (const int cooldown = CooldownSecondsLeft(); cooldown > 0) {
        return Loc::F("error.chat.retry_in", cooldown);
    }
    return std::nullopt;
}

// The user's own messages pass the mute check and QuickOnly, but Off hides them too. A system
// message shows in every mode unless its sender is muted.
bool ChatClient::Shows(const ChatMessage& m) const {
    const bool mine = Store.IsMine(m);
    if (m.SenderId && IsMuted(*m.SenderId) && !mine) {
        return false;
    }
    switch (Mode) {
        case ChatMode::QuickOnly:
            return m.IsSystem() || m.IsQuick() || mine;
        case ChatMode::Off:
            return m.IsSystem();
        default:
            return true;
    }
}

// ---- Sending ----------------------------------------------------------------------------------------------

std::string ChatClient::Channel(bool team) const {
    // A team message goes to the all channel when no team channel is available.
    return std::string(team && TeamAvailable() ? ChatClientWire::ChannelTeam : ChatClientWire::ChannelAll);
}

bool ChatClient::Send(std::optional<std::string_view> raw, bool team, std::string& error) {
    error.clear();
    if (std::optional<std::string> reason = BlockReason()) {
        error = std::move(*reason);
        return false;
    }
    // Off was already refused by BlockReason, so this catches QuickOnly.
    if (Mode != ChatMode::All) {
        error = Loc::T("net.chat.quick_only");
        return false;
    }
    std::string code;
    const std::optional<std::string> text = ChatInputCheck::Normalize(raw, code);
    if (!text) {
        error = ChatErrors::Describe(std::string_view(code)).value_or("");
        return false;
    }
    Queue(ChatOutbox::Create(Channel(team), *text, std::nullopt));
    return true;
}

// Has no check for ChatMode::All, so presets can still be sent in QuickOnly.
bool ChatClient::SendPreset(std::optional<std::string_view> presetId, bool team, std::string& error) {
    error.clear();
    if (std::optional<std::string> reason = BlockReason()) {
        error = std::move(*reason);
        return false;
    }
    const ChatPreset* preset = ChatQuickPresets::Find(presetId);
    if (preset == nullptr) {
        error = ChatErrors::Describe(std::string_view("CHAT_PRESET_UNKNOWN")).value_or("");
        return false;
    }
    Queue(ChatOutbox::Create(Channel(team), preset->Text(), preset->Id));
    return true;
}

// Needs an entered scope, since _outbox exists only then; both callers make sure through
// BlockReason.
void ChatClient::Queue(ChatOutbox::ItemPtr item) {
    ++Sent;
    _outbox->Send(std::move(item));
    Store.Touch();
}

// Builds the user's own message from the receipt, so it appears without waiting for its live
// frame.
void ChatClient::OnDelivered(const ChatOutbox::ItemPtr& item, const ChatReceipt& receipt) {
    ++Delivered;
    auto m = std::make_shared<ChatMessage>();
    m->Id = receipt.MessageId;
    m->Seq = receipt.Seq;
    m->Kind = std::string(item->PresetId ? ChatClientWire::KindQuick : ChatClientWire::KindText);
    m->Channel = receipt.Channel.empty() ? item->Channel : receipt.Channel;
    m->Team = m->Channel == ChatClientWire::ChannelTeam ? MyTeam : -1;
    m->SenderId = _myUserId();
    m->SenderName = _myName();
    // The receipt's text wins because the server may have masked words; the text as sent is used
    // only when the receipt has none.
    m->Text = receipt.Text && !receipt.Text->empty() ? *receipt.Text : item->Text;
    m->PresetId = item->PresetId;
    m->CreatedAt = receipt.CreatedAt;
    // A copy that a live frame already brought is a duplicate and ignored.
    Store.Add(std::move(m), true);
    Store.Touch();
    if (receipt.Masked) {
        SetNotice(Loc::T("net.chat.masked"), NoticeSeconds);
    }
    // The receipt can run ahead of other people's messages: with the cursor at 20 and an own
    // message at 23, history after 20 is fetched.
    if (Store.Cursor < Store.LastSeq) {
        CatchUp();
    }
}

void ChatClient::OnFailed(const ChatOutbox::ItemPtr& item, const ApiError& error) {
    if (error.Code == ChatErrors::Banned) {
        BannedUntil = ChatErrors::BannedUntil(error);
        if (!BannedUntil) {
            BannedUntil = UtcNow() + BanWithoutEnd;
        }
    } else if (error.Code == ChatErrors::Closed) {
        Closed = true;
    } else if (error.Code == ChatErrors::Disabled) {
        Disabled = true;
    }
    // A 429 given for a duplicate message is not a rate limit and starts no cooldown.
    if (error.Status == TooManyRequests && !ChatErrors::DuplicateReason(error)) {
        const float wait = static_cast<float>(std::max(MinCooldownSeconds, ChatErrors::RetryAfterSeconds(error)));
        // A new limit never shortens a running one: with an end at 130, a 10 second wait received
        // at 100 leaves it at 130.
        CooldownUntil = std::max(CooldownUntil, Now() + wait);
    } else if (error.Status == NotFound) {
        // Stops sending only; _gone is left to the read path, which may go on.
        Closed = true;
    }
    SetNotice(ChatErrors::Describe(error), NoticeSeconds);
    Store.Touch();
    // Only typed text is handed back; a preset can simply be picked again.
    if (!item->PresetId) {
        _sendFailed.Raise(item->Text);
    }
}

}  // namespace tarvik

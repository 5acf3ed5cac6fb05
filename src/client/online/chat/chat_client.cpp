/*
 * Runs the player's side of one chat room at a time: history pages, live frames and delivery
 * receipts all end up in Store, and texts to send go through an outbox made for the room. Enter
 * opens a room and Leave tears it down; mode, mutes and bans belong to the account and last until
 * ResetAccount. Whenever Store.Cursor lies below the newest known number, CatchUp reads the
 * history in between. The coroutines hold the client weakly while they wait and carry a generation
 * number, _generation for the room and _accountGen for the account, so that an answer arriving
 * after a change is dropped.
 */
#include "client/online/chat/chat_client.h"

#include <algorithm>
#include <cmath>

#include "client/net/api_exception.h"
#include "client/net/json_view.h"
#include "client/online/chat/chat_api.h"
#include "client/online/chat/chat_errors.h"
#include "client/online/chat/chat_frame_parser.h"
#include "client/online/online_log.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/chat_text.h"
#include "core/contracts/chat_vocabulary.h"
#include "host/app/time.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

// How long a ban lasts here when the server's error carries no end time.
constexpr auto BanWithoutEnd = std::chrono::minutes(1);

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The four-iterator form also compares lengths, so an id never equals a longer one that starts
// with it.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

UtcTime UtcNow() {
    return UtcFromMillis(Time::UtcMillis());
}

bool IsCancellation(const std::exception_ptr& failure) {
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

/// The server's error of a failure; the network error for anything else (a malformed answer among them).
ApiError ErrorOf(const std::exception_ptr& failure) {
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const ApiException& e) {
        return e.Error();
    } catch (...) {
    }
    return ApiError::Network("");
}

std::string DescribeOr(std::optional<std::string> text) {
    return text.value_or(std::string());
}

}  // namespace

// Folds only ASCII letters, just as EqualIgnoringCase does, so a set ordered by it holds "AB12"
// and "ab12" as one entry.
bool ChatIdLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// ---- Input check and presets ------------------------------------------------------------------------------

std::optional<std::string> ChatInputCheck::Normalize(std::optional<std::string_view> raw, std::string& errorCode) {
    // Cleared first, so the code is set only when the result is none. Missing input is treated
    // like an empty text.
    errorCode.clear();
    std::string normalized;
    switch (ChatText::Normalize(raw.value_or(std::string_view()), ChatClientWire::MaxCodePoints,
                                ChatClientWire::MaxRawLength, normalized)) {
        case ChatTextStatus::Ok:
            return normalized;
        case ChatTextStatus::TooLong:
            errorCode = TooLong;
            return std::nullopt;
        // Every status other than Ok and TooLong is reported as an empty text.
        default:
            errorCode = Empty;
            return std::nullopt;
    }
}

int ChatInputCheck::CodePoints(std::string_view s) {
    return ChatText::ScalarCount(s);
}

// Looked up at each call; the list of presets stores only the key.
std::string ChatPreset::Text() const {
    return Loc::T(Key);
}

const std::vector<ChatPreset>& ChatQuickPresets::All() {
    // Built once, on the first call, and never changed afterwards, so the pointers that Find
    // returns into it stay valid.
    static const std::vector<ChatPreset> presets = [] {
        std::vector<ChatPreset> list;
        for (std::string_view id : ChatPresets::Ids) {
            if (ChatPresets::IsKnown(id)) {
                list.push_back(ChatPreset{.Id = std::string(id), .Key = ChatPresets::LocKey(id)});
            }
        }
        return list;
    }();
    return presets;
}

const ChatPreset* ChatQuickPresets::Find(std::optional<std::string_view> id) {
    if (!id) {
        return nullptr;
    }
    for (const ChatPreset& preset : All()) {
        if (preset.Id == *id) {
            return &preset;
        }
    }
    return nullptr;
}

// ---- Construction and scope -------------------------------------------------------------------------------

std::shared_ptr<ChatClient> ChatClient::Create(std::shared_ptr<ApiClient> api, IdSource myUserId, IdSource myNickname) {
    return std::make_shared<ChatClient>(Passkey{}, std::move(api), std::move(myUserId), std::move(myNickname));
}

// A missing source is replaced by one that returns no value, so that _myUserId and _myName can be
// called without a check.
ChatClient::ChatClient(Passkey, std::shared_ptr<ApiClient> api, IdSource myUserId, IdSource myNickname)
    : _api(std::make_shared<ChatApi>(std::move(api))),
      _myUserId(myUserId ? std::move(myUserId) : [] { return std::optional<std::string>(); }),
      _myName(myNickname ? std::move(myNickname) : [] { return std::optional<std::string>(); }) {
    Store.Filter = [this](const ChatMessage& m) { return Shows(m); };
}

// Waiting coroutines hold only weak pointers, so the client can be destroyed while a read is under
// way; the cancel tells that read to stop.
ChatClient::~ChatClient() {
    if (_scopeCts) {
        _scopeCts->Cancel();
    }
}

std::optional<std::string> ChatClient::MyUserId() const {
    return _myUserId();
}

bool ChatClient::TeamAvailable() const {
    // A team number below 0 means that the player has no team, as SetTeam stores for a room
    // without teams.
    return Active() && Scope == ChatScope::Match && Teams && MyTeam >= 0;
}

void ChatClient::SetTeam(bool teams, int myTeam) {
    // Reads Scope, so Enter must set the new scope before it calls this.
    Teams = teams && Scope == ChatScope::Match;
    MyTeam = Teams ? myTeam : -1;
}

void ChatClient::Enter(ChatScope scope, std::optional<std::string_view> scopeId, bool teams, int myTeam) {
    if (!scopeId || scopeId->empty()) {
        Leave();
        return;
    }
    // Entering the same room again refreshes only the team data; messages, outbox and running
    // reads are kept.
    if (ScopeId && Scope == scope && EqualIgnoringCase(*ScopeId, *scopeId)) {
        SetTeam(teams, myTeam);
        return;
    }
    // The old room goes first: its generation ends and its flags are reset before any field of the
    // new one is set.
    Leave();
    Scope = scope;
    ScopeId = std::string(*scopeId);
    SetTeam(teams, myTeam);
    // Must exist before the outbox takes its token and before StartLoadLatest, since LoadLatest
    // returns without reading when there is no source.
    _scopeCts = std::make_unique<CancelSource>();
    _outbox = ChatOutbox::Make(_api, scope, *ScopeId, _scopeCts->Token());
    // The handlers capture a plain `this`; Leave drops both subscriptions before it lets go of the
    // outbox.
    _deliveredSub = _outbox->Delivered().Subscribe(
        [this](const ChatOutbox::ItemPtr& item, const ChatReceipt& receipt) { OnDelivered(item, receipt); });
    _failedSub = _outbox->Failed().Subscribe(
        [this](const ChatOutbox::ItemPtr& item, const ApiError& error) { OnFailed(item, error); });
    Store.MyUserId = MyUserId();
    // Does nothing when the account's state is already loaded or on its way, so changing rooms
    // does not fetch it again.
    LoadAccountState();
    StartLoadLatest();
}

// Ends the room but not the account: mode, mutes and ban are kept, and a notice being shown runs
// on until its time is up.
void ChatClient::Leave() {
    // Comes before the cancel, so that even a read resumed from inside Cancel finds its generation
    // outdated and touches nothing.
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
    // A read dropped for its old generation returns without clearing its flags, so they are
    // cleared here. A _catching left true would keep the next room from ever starting a catch-up.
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
    // While a read is running the hint is only noted in the store; no further pass is requested.
    if (Store.Cursor < chatSeq && !_loading && !_catching) {
        CatchUp();
    }
}

bool ChatClient::OnChatFrame(std::string_view frameText) {
    return OnChatFrame(JsonView::Parse(std::optional<std::string_view>(frameText)));
}

// The result tells whether the frame was a chat frame, not whether it was applied: one for another
// room, or one that cannot be parsed but is still recognised as chat, also gives true.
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
    if (scopeId && !EqualIgnoringCase(*scopeId, *ScopeId)) {
        return true;
    }
    if (Store.Add(message, true)) {
        ++FramesApplied;
    }
    // With the cursor at 7 and LastSeq at 9, message 8 has not been seen, and the history after 7
    // is read to bring it in.
    if (Store.Cursor < Store.LastSeq) {
        CatchUp();
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------------------

void ChatClient::CatchUp() {
    // Requests made during the pause after a failed read are dropped, not queued; after a 404
    // nothing more is read until Leave.
    if (!Active() || _gone || Now() < _readRetryAt) {
        return;
    }
    // Without a first page there is no cursor to continue from, so the latest page is loaded
    // instead. If that load is already running, the request is remembered and LoadLatest acts on
    // it at its end.
    if (!_loaded) {
        if (_loading) {
            _catchAgain = true;
        } else {
            StartLoadLatest();
        }
        return;
    }
    // Only one catch-up runs at a time; a request made meanwhile becomes another pass of the
    // running one.
    if (_catching) {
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

// Copies what the request needs and then releases the client, so that a slow answer does not keep
// it alive. After the wait it locks the client again and compares the generation before touching
// any state.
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
    client.reset();

    std::optional<ChatPage> page;
    std::exception_ptr failure;
    try {
        page = co_await api->HistoryAsync(scope, scopeId, std::nullopt, ChatClientWire::PageSize, ct);
    } catch (...) {
        // Only kept here: whether the failure may touch the client is decided after the generation
        // check below.
        failure = std::current_exception();
    }
    client = self.lock();
    // _loading is left alone on this path, because by now it may belong to the read of the next
    // room.
    if (!client || client->_generation != gen) {
        co_return;
    }
    client->_loading = false;
    if (!page) {
        // A cancelled read is no fault of the server: it is not logged and starts no retry pause.
        if (!IsCancellation(failure)) {
            client->ReadFailed(failure);
        }
        co_return;
    }
    client->Apply(*page, false);
    // Older history is not fetched: everything up to the head counts as known.
    client->Store.Covered(page->HeadSeq);
    // Must be set before CatchUp is called below, which would otherwise load the latest page once
    // more.
    client->_loaded = true;
    // Live frames that came in while the page was on its way can lie above the page's head, which
    // leaves a gap to read.
    if (client->Store.LastSeq > client->Store.Cursor) {
        client->_catchAgain = true;
        client->CatchUp();
    } else if (client->_catchAgain) {
        client->CatchUp();
    }
}

// Reads forward from the cursor, page by page. With the cursor at 10 and the head at 25, a page
// that ends at 20 and has more moves the known part to 20; the next read asks for what follows,
// and the last page moves it to 25. The outer loop starts over when CatchUp was called in the
// meantime.
Task<> ChatClient::CatchUpAsync(std::weak_ptr<ChatClient> self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client || !client->_scopeCts) {
        co_return;
    }
    client->_catching = true;
    ++client->CatchUps;
    const std::shared_ptr<ChatApi> api = client->_api;
    const ChatScope scope = client->Scope;
    const std::string scopeId = *client->ScopeId;
    const CancelToken ct = client->_scopeCts->Token();

    bool again = true;
    while (again) {
        // Cleared before the pass reads anything, so that a request arriving during one of its
        // waits is still seen at the end.
        client->_catchAgain = false;
        // Bounds the pages of one pass. Whatever lies beyond the bound is left for a later pass,
        // which goes on from the cursor.
        for (int pages = 0; pages < MaxPagesPerCatchUp;) {
            // Read anew for each page, because frames and receipts may have changed the store
            // during the last wait.
            const std::int64_t after = client->Store.Cursor;
            // Released before every wait, for the same reason as in LoadLatest.
            client.reset();
            std::optional<ChatPage> page;
            std::exception_ptr failure;
            try {
                page = co_await api->HistoryAsync(scope, scopeId, after, ChatClientWire::PageSize, ct);
            } catch (...) {
                failure = std::current_exception();
            }
            client = self.lock();
            if (!client || client->_generation != gen) {
                co_return;
            }
            if (!page) {
                client->_catching = false;
                if (!IsCancellation(failure)) {
                    client->ReadFailed(failure);
                }
                co_return;
            }
            client->Apply(*page, true);
            // An empty page ends the pass even if it claims more: it has no last message to
            // advance to, so the same request would only repeat.
            const bool more = page->HasMore && !page->Messages.empty();
            // A page with more behind it vouches for the history only up to its last message; the
            // final one vouches for everything up to the head.
            client->Store.Covered(more ? page->Messages.back().Seq : page->HeadSeq);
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
    Store.NoteHead(page.HeadSeq);
}

// Sets the earliest time for the next read but schedules none; the next call of CatchUp after that
// time tries again.
void ChatClient::ReadFailed(const std::exception_ptr& failure) {
    OnlineLog::Failure("chat.read", failure);
    const ApiError error = ErrorOf(failure);
    // The longer of the client's own pause and the one the server asked for, where a missing value
    // counts as 0.
    const float wait = std::max(ReadRetrySeconds, static_cast<float>(error.RetryAfterSeconds.value_or(0)));
    _readRetryAt = Now() + wait;
    // The server no longer knows the room: _gone stops the reading and Closed the sending, until
    // Leave resets both.
    if (error.Status == 404) {
        _gone = true;
        Closed = true;
        SetNotice(ChatErrors::Describe(std::string_view(error.Code)), NoticeSeconds);
    }
}

// ---- State ------------------------------------------------------------------------------------------------

std::optional<std::string> ChatClient::Notice() const {
    // A notice expires when it is read too late; no timer clears it.
    if (_notice && Now() < _noticeUntil) {
        return _notice;
    }
    return std::nullopt;
}

void ChatClient::SetNotice(std::optional<std::string> text, float seconds) {
    if (!text || text->empty()) {
        _notice.reset();
        _noticeUntil = 0.0f;
        return;
    }
    _notice = std::move(text);
    _noticeUntil = Now() + seconds;
}

bool ChatClient::Banned() const {
    // Measured in UTC because the end can come from the server, whereas cooldowns and notices use
    // the local unscaled clock.
    return BannedUntil && *BannedUntil > UtcNow();
}

// Leaves out the cooldown, which BlockReason does check, so this can be true while Send is still
// refused.
bool ChatClient::CanSend() const {
    return Active() && !Closed && !Disabled && !Banned() && Mode != ChatMode::Off;
}

float ChatClient::CooldownLeft() const {
    return std::max(0.0f, CooldownUntil - Now());
}

const std::vector<ChatOutbox::ItemPtr>& ChatClient::Pending() const {
    // The method returns a reference, so without a room there must be a lasting empty list to
    // refer to.
    static const std::vector<ChatOutbox::ItemPtr> none;
    return _outbox ? _outbox->Pending() : none;
}

bool ChatClient::IsMuted(std::optional<std::string_view> userId) const {
    return userId && !userId->empty() && _mutes.contains(std::string(*userId));
}

// The first reason that applies is the one shown. The cooldown comes last, since it passes by
// itself within seconds and the player should see the lasting reasons before it.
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
    const float cooldown = CooldownLeft();
    if (cooldown > 0.0f) {
        // Rounded up, so 2.1 s left reads as 3 and the text never says 0 while sending is still
        // blocked.
        return Loc::F("error.chat.retry_in", static_cast<int>(std::ceil(cooldown)));
    }
    return std::nullopt;
}

// Installed as the store's filter. The player's own messages pass the mute list, and quick-only
// mode as well, but with chat off only system messages are left.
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
    // A request for the team channel goes to the all channel when the room has no team for this
    // player.
    return std::string(team && TeamAvailable() ? ChatClientWire::ChannelTeam : ChatClientWire::ChannelAll);
}

bool ChatClient::Send(std::optional<std::string_view> raw, bool team, std::string& error) {
    error.clear();
    // Also guards Queue, which uses _outbox without a check: no reason means that a room is
    // active.
    if (std::optional<std::string> reason = BlockReason()) {
        error = std::move(*reason);
        return false;
    }
    // Applies to typed text only; SendPreset has no such check, so presets still go out in
    // quick-only mode.
    if (Mode != ChatMode::All) {
        error = Loc::T("net.chat.quick_only");
        return false;
    }
    std::string code;
    const std::optional<std::string> text = ChatInputCheck::Normalize(raw, code);
    if (!text) {
        error = DescribeOr(ChatErrors::Describe(std::string_view(code)));
        return false;
    }
    Queue(ChatOutbox::Create(Channel(team), *text, std::nullopt));
    return true;
}

bool ChatClient::SendPreset(std::optional<std::string_view> presetId, bool team, std::string& error) {
    error.clear();
    if (std::optional<std::string> reason = BlockReason()) {
        error = std::move(*reason);
        return false;
    }
    const ChatPreset* preset = ChatQuickPresets::Find(presetId);
    if (preset == nullptr) {
        error = DescribeOr(ChatErrors::Describe(std::string_view("CHAT_PRESET_UNKNOWN")));
        return false;
    }
    // The wording in the player's current language is sent along with the id.
    Queue(ChatOutbox::Create(Channel(team), preset->Text(), preset->Id));
    return true;
}

// Sent counts the texts queued, Delivered the receipts. The item appears in Pending and not among
// the stored messages, so the store is touched although nothing was added to it.
void ChatClient::Queue(ChatOutbox::ItemPtr item) {
    ++Sent;
    _outbox->Send(std::move(item));
    Store.Touch();
}

// Builds the player's own message from the receipt, so that it shows without waiting for a live
// frame, and takes from the queued item what the receipt does not carry.
void ChatClient::OnDelivered(const ChatOutbox::ItemPtr& item, const ChatReceipt& receipt) {
    ++Delivered;
    auto m = std::make_shared<ChatMessage>();
    m->Id = receipt.MessageId;
    m->Seq = receipt.Seq;
    m->Kind = std::string(item->PresetId ? ChatClientWire::KindQuick : ChatClientWire::KindText);
    m->Channel = receipt.Channel.empty() ? item->Channel : receipt.Channel;
    // Only a message on the team channel has a team, and that is the player's own.
    m->Team = m->Channel == ChatClientWire::ChannelTeam ? MyTeam : -1;
    m->SenderId = _myUserId();
    m->SenderName = _myName();
    // The server's wording wins, since it may have masked words; the queued text is used when the
    // receipt has none or an empty one.
    m->Text = receipt.Text && !receipt.Text->empty() ? *receipt.Text : item->Text;
    m->PresetId = item->PresetId;
    m->CreatedAt = receipt.CreatedAt;
    // A copy that a live frame already brought is a duplicate and ignored.
    Store.Add(std::move(m), true);
    Store.Touch();
    if (receipt.Masked) {
        SetNotice(Loc::T("net.chat.masked"), NoticeSeconds);
    }
    // A receipt numbered 12 with the cursor at 10 shows that someone else's message 11 is still to
    // be read.
    if (Store.Cursor < Store.LastSeq) {
        CatchUp();
    }
}

// Turns the server's refusal into state that BlockReason reads, so that the next attempt is
// stopped before it is queued.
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
    // A 429 given for a repeated text concerns that text alone and starts no cooldown.
    if (error.Status == 429 && !ChatErrors::DuplicateReason(error)) {
        const float wait = static_cast<float>(std::max(1, ChatErrors::RetryAfterSeconds(error)));
        // Never shortens a running cooldown: at time 30 a wait of 5 gives 35, and a cooldown until
        // 50 stays at 50.
        CooldownUntil = std::max(CooldownUntil, Now() + wait);
    } else if (error.Status == 404) {
        Closed = true;
    }
    SetNotice(ChatErrors::Describe(error), NoticeSeconds);
    Store.Touch();
    // Typed text is handed back to the listeners so that it is not lost; a preset can simply be
    // picked again.
    if (!item->PresetId) {
        _sendFailed.Raise(item->Text);
    }
}

// ---- Account ----------------------------------------------------------------------------------------------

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

void ChatClient::LoadAccountState() {
    if (_accountLoaded) {
        return;
    }
    // Set before the answer is in, so that later calls do not start a second load. LoadAccount
    // clears it on failure, and the next Enter, or a SetMuted without a loaded list, tries again.
    _accountLoaded = true;
    // The cached mode applies at once and bridges the time until the server's answer arrives.
    if (std::optional<std::string> key = ModeKey()) {
        Mode = ChatClientWire::ParseMode(Preferences::GetString(*key, ChatClientWire::ModeName(ChatMode::All)),
                                         ChatMode::All);
    }
    Store.Touch();
    LoadAccount(weak_from_this(), _accountGen).Detach();
}

// Fetches the mutes and then the mode, checking the account's generation after each wait. It takes
// no room token, so leaving the room does not interrupt it. When only the mode fails, the mutes
// already taken over stay in use.
Task<> ChatClient::LoadAccount(std::weak_ptr<ChatClient> self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client) {
        co_return;
    }
    const std::shared_ptr<ChatApi> api = client->_api;
    client.reset();

    std::optional<std::vector<std::string>> mutes;
    std::exception_ptr failure;
    try {
        mutes = co_await api->GetMutesAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    client = self.lock();
    if (!client || client->_accountGen != gen) {
        co_return;
    }
    if (failure) {
        OnlineLog::Failure("chat.account", failure);
        client->_accountLoaded = false;
        co_return;
    }
    client->_mutes = std::set<std::string, ChatIdLess>(mutes->begin(), mutes->end());
    client->_mutesLoaded = true;
    client->Store.Touch();
    client.reset();

    std::optional<std::string> mode;
    try {
        mode = co_await api->GetModeAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    client = self.lock();
    if (!client || client->_accountGen != gen) {
        co_return;
    }
    if (failure) {
        OnlineLog::Failure("chat.account", failure);
        client->_accountLoaded = false;
        co_return;
    }
    if (mode) {
        // The mode in use is passed as the fallback for a name that cannot be parsed.
        client->ApplyMode(ChatClientWire::ParseMode(*mode, client->Mode));
    }
}

void ChatClient::ApplyMode(ChatMode mode) {
    Mode = mode;
    if (std::optional<std::string> key = ModeKey()) {
        // A failed write to the cache is only logged; the mode still applies for this run.
        try {
            Preferences::SetString(*key, ChatClientWire::ModeName(mode));
        } catch (const std::exception& e) {
            OnlineLog::Failure("chat.cache", e);
        }
    }
    Store.Touch();
}

// The mode changes at once and is saved in the background. If the save fails the player gets a
// notice, but the chosen mode is kept.
void ChatClient::SetMode(ChatMode mode) {
    if (mode == Mode) {
        return;
    }
    ApplyMode(mode);
    SaveMode(weak_from_this(), mode).Detach();
}

Task<> ChatClient::SaveMode(std::weak_ptr<ChatClient> self, ChatMode mode) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client) {
        co_return;
    }
    const std::shared_ptr<ChatApi> api = client->_api;
    const int gen = client->_accountGen;
    client.reset();
    std::exception_ptr failure;
    try {
        co_await api->SetModeAsync(mode);
    } catch (...) {
        failure = std::current_exception();
    }
    client = self.lock();
    // A successful save stays silent, and a failure that belongs to an earlier account is of no
    // interest to this one.
    if (!failure || !client || client->_accountGen != gen) {
        co_return;
    }
    OnlineLog::Failure("chat.mode", failure);
    client->SetNotice(Loc::T("net.chat.mode_save_failed"), NoticeSeconds);
}

void ChatClient::ResetAccount() {
    Leave();
    // Cleared here because a PutMutes of the old account returns at its generation check without
    // doing so, which would block every later change of the mutes.
    _mutesBusy = false;
    _accountLoaded = false;
    _mutesLoaded = false;
    ++_accountGen;
    _mutes.clear();
    Mode = ChatMode::All;
    // A ban belongs to the account that earned it.
    BannedUntil.reset();
    Store.Touch();
}

void ChatClient::SetMuted(std::optional<std::string_view> userId, bool muted) {
    // One change at a time: each request carries the whole list, and a failure puts back the set
    // from before it.
    if (!userId || userId->empty() || _mutesBusy) {
        return;
    }
    const std::optional<std::string> me = MyUserId();
    if ((me && EqualIgnoringCase(*me, *userId)) || IsMuted(userId) == muted) {
        return;
    }
    // The whole list is sent, so before it is loaded the request would hold this one change and
    // none of the account's other mutes.
    if (!_mutesLoaded) {
        SetNotice(Loc::T("net.chat.mutes_loading"), NoticeSeconds);
        LoadAccountState();
        return;
    }
    // The limit stops only additions; with a full list a user can still be unmuted.
    if (muted && _mutes.size() >= static_cast<size_t>(ChatClientWire::MaxMutes)) {
        SetNotice(ChatErrors::Describe(std::string_view("CHAT_MUTES_INVALID")), NoticeSeconds);
        return;
    }
    // Kept for PutMutes, which restores it when the server refuses the change already shown.
    std::set<std::string, ChatIdLess> before = _mutes;
    if (muted) {
        _mutes.insert(std::string(*userId));
    } else {
        _mutes.erase(std::string(*userId));
    }
    Store.Touch();
    _mutesBusy = true;
    PutMutes(weak_from_this(), _accountGen, std::vector<std::string>(_mutes.begin(), _mutes.end()), std::move(before),
             muted)
        .Detach();
}

Task<> ChatClient::PutMutes(std::weak_ptr<ChatClient> self, int gen, std::vector<std::string> list,
                            std::set<std::string, ChatIdLess> before, bool muted) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client) {
        co_return;
    }
    const std::shared_ptr<ChatApi> api = client->_api;
    client.reset();
    std::optional<std::vector<std::string>> returned;
    std::exception_ptr failure;
    try {
        returned = co_await api->PutMutesAsync(std::move(list));
    } catch (...) {
        failure = std::current_exception();
    }
    client = self.lock();
    if (!client || client->_accountGen != gen) {
        co_return;
    }
    if (returned) {
        // An empty answer never wipes a non-empty local set.
        if (!returned->empty() || client->_mutes.empty()) {
            // The server's list is the one that counts. After the last user is unmuted the local
            // set is empty too, and an empty answer is then accepted.
            client->_mutes = std::set<std::string, ChatIdLess>(returned->begin(), returned->end());
        }
        client->SetNotice(Loc::T(muted ? "net.chat.muted" : "net.chat.unmuted"), NoticeSeconds);
    } else {
        OnlineLog::Failure("chat.mutes", failure);
        client->_mutes = std::move(before);
        const ApiError error = ErrorOf(failure);
        client->SetNotice(Loc::F("net.chat.mute_failed", DescribeOr(ChatErrors::Describe(error))), NoticeSeconds);
    }
    // Reached after success and failure alike, so that the next change is possible again.
    client->_mutesBusy = false;
    client->Store.Touch();
}

// A report needs a message id and someone else's text, which rules out system messages, delete
// notices, messages already deleted and the player's own.
bool ChatClient::CanReport(const ChatMessage* m) const {
    return m != nullptr && m->Id && !m->Id->empty() && !m->IsSystem() && !m->IsDelete() && !m->Deleted &&
           !Store.IsMine(*m);
}

void ChatClient::Report(const ChatMessage* m, std::string reason, std::optional<std::string> note) {
    if (!CanReport(m)) {
        return;
    }
    // Passes on the id and not the message, so the pointer need not outlive this call.
    SendReport(weak_from_this(), *m->Id, std::move(reason), std::move(note)).Detach();
}

Task<> ChatClient::SendReport(std::weak_ptr<ChatClient> self, std::string messageId, std::string reason,
                              std::optional<std::string> note) {
    std::shared_ptr<ChatClient> client = self.lock();
    if (!client) {
        co_return;
    }
    const std::shared_ptr<ChatApi> api = client->_api;
    const int gen = client->_accountGen;
    client.reset();
    std::exception_ptr failure;
    try {
        co_await api->ReportAsync(std::move(messageId), std::move(reason), std::move(note));
    } catch (...) {
        failure = std::current_exception();
    }
    client = self.lock();
    // Tied to the account and not to the room, so the outcome is still announced after the player
    // has left the room.
    if (!client || client->_accountGen != gen) {
        co_return;
    }
    if (!failure) {
        client->SetNotice(Loc::T("net.chat.report_ok"), NoticeSeconds);
        co_return;
    }
    OnlineLog::Failure("chat.report", failure);
    const ApiError error = ErrorOf(failure);
    // A 404 means that this message cannot be reported and gets its own text; other errors are
    // described inside the general one.
    client->SetNotice(error.Status == 404 ? Loc::T("net.chat.report_not_allowed")
                                          : Loc::F("net.chat.report_failed", DescribeOr(ChatErrors::Describe(error))),
                      NoticeSeconds);
}

}  // namespace tarvik

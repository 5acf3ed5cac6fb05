/*
 * Keeps the chat settings that belong to the account and not to a scope: the display mode, the
 * mutes and reports. LoadAccountState takes the cached mode first, then LoadAccount asks the
 * server for the mutes and after them the mode. Changes apply locally at once and are then sent; a
 * failed mute change is rolled back, while a failed mode save keeps the chosen mode. The requests
 * carry _accountGen, so their answers survive a change of scope but are dropped once ResetAccount
 * has raised it.
 */
#include <utility>

#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/services/online/online_log.h"
#include "client/services/online/request_outcome.h"
#include "client/ui/loc/loc.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr std::int64_t NotFound = 404;

}  // namespace

// ---- Account ----------------------------------------------------------------------------------------------

void ChatClient::LoadAccountState() {
    if (_accountLoaded) {
        return;
    }
    // Set before the request starts, so that entering another scope meanwhile does not load twice;
    // AccountAnswered clears it on failure.
    _accountLoaded = true;
    // The cached mode filters messages until the server answers; a missing or unknown name reads
    // as All.
    if (std::optional<std::string> key = ModeKey()) {
        Mode = ChatClientWire::ParseMode(Preferences::GetString(*key, ChatClientWire::ModeName(ChatMode::All)),
                                         ChatMode::All);
    }
    Store.Touch();
    LoadAccount(weak_from_this(), _api, _accountGen).Detach();
}

std::shared_ptr<ChatClient> ChatClient::ForAccount(const std::weak_ptr<ChatClient>& self, int gen) {
    std::shared_ptr<ChatClient> client = self.lock();
    return client && client->_accountGen == gen ? client : nullptr;
}

Task<> ChatClient::LoadAccount(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen) {
    const RequestOutcome<std::vector<std::string>> mutes = co_await Settle(api->GetMutesAsync());
    std::shared_ptr<ChatClient> client = AccountAnswered(self, gen, mutes.Failure);
    if (!client) {
        co_return;
    }
    // The server's list replaces the local set whole; ids that differ only in case become one
    // entry.
    client->_mutes = std::set<std::string, ChatIdLess>(mutes.Value->begin(), mutes.Value->end());
    // From here on SetMuted may send, since the local set is now based on the server's list.
    client->_mutesLoaded = true;
    client->Store.Touch();
    // Released so that the second wait does not keep the client alive.
    client.reset();

    const RequestOutcome<std::optional<std::string>> mode = co_await Settle(api->GetModeAsync());
    client = AccountAnswered(self, gen, mode.Failure);
    if (!client) {
        co_return;
    }
    // Value holds an optional of its own: the outer one says the request succeeded, the inner one
    // whether the server gave a mode. Without one the cached mode stays.
    if (*mode.Value) {
        // ApplyMode rather than SetMode, which would send the server its own value back. An
        // unknown name keeps the current mode.
        client->ApplyMode(ChatClientWire::ParseMode(**mode.Value, client->Mode));
    }
}

std::shared_ptr<ChatClient> ChatClient::AccountAnswered(const std::weak_ptr<ChatClient>& self, int gen,
                                                        const RequestFailure& failure) {
    std::shared_ptr<ChatClient> client = ForAccount(self, gen);
    // A failure for an earlier account gives null without a log entry and leaves the new account's
    // _accountLoaded alone.
    if (client && failure.Failed()) {
        OnlineLog::Failure("chat.account", failure.Exception());
        client->_accountLoaded = false;
        return nullptr;
    }
    return client;
}

void ChatClient::ApplyMode(ChatMode mode) {
    Mode = mode;
    if (std::optional<std::string> key = ModeKey()) {
        // A preference that cannot be written is only logged; the mode still holds in memory.
        try {
            Preferences::SetString(*key, ChatClientWire::ModeName(mode));
        } catch (const std::exception& e) {
            OnlineLog::Failure("chat.cache", e);
        }
    }
    Store.Touch();
}

void ChatClient::SetMode(ChatMode mode) {
    if (mode == Mode) {
        return;
    }
    // The display changes before the server answers, and SaveMode does not undo it.
    ApplyMode(mode);
    SaveMode(weak_from_this(), _api, _accountGen, mode).Detach();
}

Task<> ChatClient::SaveMode(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen, ChatMode mode) {
    const RequestOutcome<> saved = co_await Settle(api->SetModeAsync(mode));
    std::shared_ptr<ChatClient> client = ForAccount(self, gen);
    // Success is silent, and a failure for an account since signed out concerns nobody.
    if (!saved.Failure.Failed() || !client) {
        co_return;
    }
    OnlineLog::Failure("chat.mode", saved.Failure.Exception());
    client->SetNotice(Loc::T("net.chat.mode_save_failed"), NoticeSeconds);
}

void ChatClient::ResetAccount() {
    Leave();
    // Must be cleared here: a PutMutes of the old account returns without doing so, and the new
    // account could then change no mutes.
    _mutesBusy = false;
    _accountLoaded = false;
    _mutesLoaded = false;
    // Makes the answers still under way for the old account fail ForAccount.
    ++_accountGen;
    _mutes.clear();
    Mode = ChatMode::All;
    // A ban belongs to the account that earned it.
    BannedUntil.reset();
    Store.Touch();
}

void ChatClient::SetMuted(std::optional<std::string_view> userId, bool muted) {
    // A change during a running one is ignored: each request sends the whole list and restores its
    // own snapshot on failure, so overlapping ones could undo each other.
    if (!userId || userId->empty() || _mutesBusy) {
        return;
    }
    const std::optional<std::string> me = MyUserId();
    // Users cannot mute themselves, and asking for the state that already holds sends nothing.
    if ((me && ChatIdLess::Same(*me, *userId)) || IsMuted(userId) == muted) {
        return;
    }
    // Sending now would replace the server's whole list with one built from an unloaded set. The
    // load is started again in case it had failed.
    if (!_mutesLoaded) {
        SetNotice(Loc::T("net.chat.mutes_loading"), NoticeSeconds);
        LoadAccountState();
        return;
    }
    // The limit applies to adding only, so a full list can still be shortened.
    if (muted && _mutes.size() >= static_cast<size_t>(ChatClientWire::MaxMutes)) {
        SetNotice(ChatErrors::Describe(std::string_view("CHAT_MUTES_INVALID")), NoticeSeconds);
        return;
    }
    // The snapshot PutMutes puts back if the server refuses the change.
    std::set<std::string, ChatIdLess> before = _mutes;
    if (muted) {
        _mutes.insert(std::string(*userId));
    } else {
        _mutes.erase(std::string(*userId));
    }
    Store.Touch();
    _mutesBusy = true;
    PutMutes(weak_from_this(), _api, _accountGen, std::vector<std::string>(_mutes.begin(), _mutes.end()),
             std::move(before), muted)
        .Detach();
}

Task<> ChatClient::PutMutes(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen,
                            std::vector<std::string> list, std::set<std::string, ChatIdLess> before, bool muted) {
    const RequestOutcome<std::vector<std::string>> returned = co_await Settle(api->PutMutesAsync(std::move(list)));
    std::shared_ptr<ChatClient> client = ForAccount(self, gen);
    if (!client) {
        co_return;
    }
    // After the last id is unmuted the local set is already empty, so an empty answer is taken as
    // it is.
    if (const std::optional<std::vector<std::string>>& mutes = returned.Value) {
        // An empty answer never wipes a non-empty local set.
        if (!mutes->empty() || client->_mutes.empty()) {
            client->_mutes = std::set<std::string, ChatIdLess>(mutes->begin(), mutes->end());
        }
        client->SetNotice(Loc::T(muted ? "net.chat.muted" : "net.chat.unmuted"), NoticeSeconds);
    } else {
        OnlineLog::Failure("chat.mutes", returned.Failure.Exception());
        client->_mutes = std::move(before);
        const std::string reason = ChatErrors::Describe(returned.Failure.Error()).value_or("");
        client->SetNotice(Loc::F("net.chat.mute_failed", reason), NoticeSeconds);
    }
    // Released on success and failure alike, once the set has its final content.
    client->_mutesBusy = false;
    client->Store.Touch();
}

// A report names the message by its id, so one without an id cannot be reported, nor can system,
// deleted or own messages.
bool ChatClient::CanReport(const ChatMessage* m) const {
    return m != nullptr && m->Id && !m->Id->empty() && !m->IsSystem() && !m->IsDelete() && !m->Deleted &&
           !Store.IsMine(*m);
}

void ChatClient::Report(const ChatMessage* m, std::string reason, std::optional<std::string> note) {
    if (!CanReport(m)) {
        return;
    }
    // The id is copied before the wait, so the message pointer need only be valid during this
    // call.
    SendReport(weak_from_this(), _api, _accountGen, *m->Id, std::move(reason), std::move(note)).Detach();
}

Task<> ChatClient::SendReport(std::weak_ptr<ChatClient> self, std::shared_ptr<ChatApi> api, int gen,
                              std::string messageId, std::string reason, std::optional<std::string> note) {
    const RequestOutcome<std::optional<std::string>> sent =
        co_await Settle(api->ReportAsync(std::move(messageId), std::move(reason), std::move(note)));
    std::shared_ptr<ChatClient> client = ForAccount(self, gen);
    if (!client) {
        co_return;
    }
    if (!sent.Failure.Failed()) {
        client->SetNotice(Loc::T("net.chat.report_ok"), NoticeSeconds);
        co_return;
    }
    OnlineLog::Failure("chat.report", sent.Failure.Exception());
    const ApiError error = sent.Failure.Error();
    // A 404 gets its own text, which says the report is not allowed; other errors are shown with
    // their description.
    client->SetNotice(error.Status == NotFound
                          ? Loc::T("net.chat.report_not_allowed")
                          : Loc::F("net.chat.report_failed", ChatErrors::Describe(error).value_or("")),
                      NoticeSeconds);
}

}  // namespace tarvik

/*
 * Delivers outgoing messages with one detached coroutine per item, which sends, checks the
 * receipt, waits and sends again until the item is accepted, given up or cancelled. SendOnce folds
 * the outcomes of a send into one Sent value, and Loop decides from it whether to wait, raise an
 * event or stop. An item stays in the pending list from the start of its loop until after its
 * event handlers have run.
 */
#include "client/services/online/chat/chat_outbox.h"

#include <algorithm>

#include "client/net/api_exception.h"
#include "client/net/backoff.h"
#include "client/net/guid.h"
#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/services/online/online_log.h"

namespace tarvik {

namespace {

// With three delays an item is sent at most four times: the first send and one resend after each
// delay.
constexpr int Resends = static_cast<int>(std::size(ChatOutbox::RetryDelays));

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A receipt counts only if it has a positive seq, a message id and the item's own client id echoed
// back; letter case is ignored, as the id is hexadecimal text.
bool ValidReceipt(const ChatReceipt& receipt, const ChatOutboxItem& item) {
    return receipt.Seq >= 1 && receipt.MessageId && !receipt.MessageId->empty() && receipt.ClientMsgId &&
           EqualIgnoringCase(*receipt.ClientMsgId, item.ClientMsgId);
}

/// The error of a failure that carries none of its own.
ApiError PlainNetworkError() {
    ApiError error;
    error.Status = 0;
    error.Code = "NETWORK";
    return error;
}

}  // namespace

std::shared_ptr<ChatOutbox> ChatOutbox::Make(std::shared_ptr<ChatApi> api, ChatScope scope, std::string scopeId,
                                             CancelToken ct) {
    return std::make_shared<ChatOutbox>(Passkey{}, std::move(api), scope, std::move(scopeId), std::move(ct));
}

ChatOutbox::ChatOutbox(Passkey, std::shared_ptr<ChatApi> api, ChatScope scope, std::string scopeId, CancelToken ct)
    : _api(std::move(api)), _scope(scope), _scopeId(std::move(scopeId)), _ct(std::move(ct)) {}

ChatOutbox::ItemPtr ChatOutbox::Create(std::string_view channel, std::string_view text,
                                       std::optional<std::string_view> presetId) {
    auto item = std::make_shared<ChatOutboxItem>();
    item->ClientMsgId = Guid::NewText();
    item->Body = ChatApi::SendBody(item->ClientMsgId, channel,
                                   presetId ? std::nullopt : std::optional<std::string_view>(text), presetId);
    item->Channel = std::string(channel);
    item->Text = std::string(text);
    if (presetId) {
        item->PresetId = std::string(*presetId);
    }
    return item;
}

void ChatOutbox::Send(ItemPtr item) {
    if (item) {
        // The loop gets its own shared pointer, so the outbox outlives its last outside owner
        // while a send is running. This needs an outbox already held by a shared pointer, as Make
        // provides.
        Loop(shared_from_this(), std::move(item)).Detach();
    }
}

bool ChatOutbox::Resendable(const ApiError& e) {
    switch (e.Status) {
        case 0:
        case 500:
        case 502:
        case 504:
            return true;
        case 503:
            // Chat that is switched off is not a passing outage, so this one 503 is not resent.
            return e.Code != ChatErrors::Disabled;
        default:
            return false;
    }
}

bool ChatOutbox::LimitedResend(const ApiError& e) {
    return e.Status == 429 && e.Code == LimiterCode;
}

double ChatOutbox::LimiterWait(int i, const ApiError& e) {
    // The clamp keeps the index inside the delays. For i = 1 the delay is 2 s: a retry-after of 5
    // gives 5, one of 30 is cut to 10, and none leaves 2.
    const double delay = RetryDelays[std::clamp(i, 0, Resends - 1)];
    return std::min(MaxLimiterWait, std::max(delay, static_cast<double>(ChatErrors::RetryAfterSeconds(e))));
}

namespace {

/// How one send ended: a valid receipt, cancelled, or failed.
struct Sent {
    std::optional<ChatReceipt> Receipt;
    bool Cancelled = false;
    std::optional<ApiError> Error;
    std::exception_ptr Failure;
};

/// One send and the check of its receipt; never fails.
Task<Sent> SendOnce(std::shared_ptr<ChatApi> api, ChatScope scope, std::string scopeId, ChatOutbox::ItemPtr item,
                    CancelToken ct) {
    Sent sent;
    try {
        const ChatReceipt receipt = co_await api->SendAsync(scope, std::move(scopeId), item->Body, ct);
        // A receipt that arrives after cancellation is dropped, so that no event is raised for a
        // scope already left.
        if (ct.Cancelled()) {
            sent.Cancelled = true;
        } else if (!ValidReceipt(receipt, *item)) {
            // Thrown inside the try so that the handler below records it with its exception
            // pointer, like an error from the call itself.
            throw ApiException(ApiError::Network("invalid receipt"));
        } else {
            sent.Receipt = receipt;
        }
    } catch (const TaskCancelled&) {
        sent.Cancelled = true;
    } catch (const ApiException& e) {
        sent.Error = e.Error();
        sent.Failure = std::current_exception();
    } catch (...) {
        // Error stays empty here, which tells the loop not to resend.
        sent.Failure = std::current_exception();
    }
    co_return sent;
}

}  // namespace

Task<> ChatOutbox::Loop(std::shared_ptr<ChatOutbox> self, ItemPtr item) {
    self->_pending.push_back(item);
    const CancelToken ct = self->_ct;
    for (int i = 0;; ++i) {
        item->Attempts = i + 1;
        std::exception_ptr failure;
        std::optional<ApiError> error;
        bool cancelled = false;
        // The send's own try is in a coroutine of its own, outside the loop (see Task::Settled).
        Sent sent = co_await SendOnce(self->_api, self->_scope, self->_scopeId, item, ct);
        cancelled = sent.Cancelled;
        error = std::move(sent.Error);
        failure = sent.Failure;
        if (sent.Receipt) {
            try {
                self->_delivered.Raise(item, *sent.Receipt);
                break;
            } catch (const TaskCancelled&) {
                cancelled = true;
            } catch (const ApiException& e) {
                error = e.Error();
                failure = std::current_exception();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Tested before any logging or event, so a cancelled item ends silently.
        if (cancelled || ct.Cancelled()) {
            break;
        }
        // A negative wait means give up; the branches below replace it when a resend is allowed.
        double wait = -1.0;
        if (error && i < Resends && Resendable(*error)) {
            OnlineLog::Failure("chat.resend", failure);
            wait = RetryDelays[i];
        } else if (error && i >= 1 && i < Resends && LimitedResend(*error)) {
            wait = LimiterWait(i, *error);
        }
        if (wait < 0.0) {
            OnlineLog::Failure("chat.send", failure);
            // A failure without an API error of its own is reported as a plain network error, so
            // handlers get an error in every case.
            self->_failed.Raise(item, error ? *error : PlainNetworkError());
            break;
        }
        // The wait stays out of the try that handles its failure (see Task::Settled).
        Task<> waited = Backoff::Delay(wait, ct);
        co_await waited.Settled();
        try {
            waited.Result();
        } catch (...) {
            // Result rethrows what Settled held back; any failure of the wait ends the loop as a
            // cancellation.
            cancelled = true;
        }
        if (cancelled) {
            break;
        }
    }
    std::erase(self->_pending, item);
}

}  // namespace tarvik

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/api_error.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_wire.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ChatApi;

/// One outgoing message; its id and request body are fixed at creation, so every resend is the same request.
struct ChatOutboxItem {
    /// A fresh random version 4 UUID, lower case with hyphens.
    std::string ClientMsgId;
    /// The send request's JSON body.
    std::string Body;
    /// "all" or "team".
    std::string Channel;
    /// The normalised text; for a preset its localised text when created.
    std::string Text;
    /// The preset of a quick message; none for text.
    std::optional<std::string> PresetId;
    /// Sends started: 1 during the first send, 2 during the first resend, and so on.
    int Attempts = 0;
};

/// Sends the messages of one scope. Each item runs its own loop: transient failures are resent after 1, 2 and
/// 4 s, a resend tripping the general limiter waits and tries again, and the outcome is raised once through
/// `Delivered` or `Failed`. Cancelling the scope's token ends every loop with no event. Main thread; made
/// through Make, and the loops keep it alive while they run.
class ChatOutbox : public std::enable_shared_from_this<ChatOutbox> {
    struct Passkey {};

public:
    using ItemPtr = std::shared_ptr<ChatOutboxItem>;

    /// Waits before the first, second and third resend, in seconds.
    static constexpr double RetryDelays[] = {1.0, 2.0, 4.0};
    static constexpr double MaxLimiterWait = 10.0;
    static constexpr std::string_view LimiterCode = "RATE_LIMITED";

    [[nodiscard]] static std::shared_ptr<ChatOutbox> Make(std::shared_ptr<ChatApi> api, ChatScope scope,
                                                          std::string scopeId, CancelToken ct);
    ChatOutbox(Passkey, std::shared_ptr<ChatApi> api, ChatScope scope, std::string scopeId, CancelToken ct);

    /// A new item with a fresh id and its body; a preset item's body carries the preset id instead of the text.
    [[nodiscard]] static ItemPtr Create(std::string_view channel, std::string_view text,
                                        std::optional<std::string_view> presetId);
    /// Starts the item's send loop; returns at its first wait.
    void Send(ItemPtr item);
    /// Items whose loop is running, in the order started.
    [[nodiscard]] const std::vector<ItemPtr>& Pending() const { return _pending; }

    /// Status 0, 500, 502 and 504; 503 unless the code is "CHAT_DISABLED".
    [[nodiscard]] static bool Resendable(const ApiError& e);
    /// Status 429 with the general limiter's code "RATE_LIMITED".
    [[nodiscard]] static bool LimitedResend(const ApiError& e);
    /// The wait before resend number i + 1 after a limited refusal: min(10, max(RetryDelays[i], retry-after)).
    [[nodiscard]] static double LimiterWait(int i, const ApiError& e);

    /// One message accepted by the server.
    [[nodiscard]] Event<const ItemPtr&, const ChatReceipt&>& Delivered() { return _delivered; }
    /// One message given up.
    [[nodiscard]] Event<const ItemPtr&, const ApiError&>& Failed() { return _failed; }

private:
    static Task<> Loop(std::shared_ptr<ChatOutbox> self, ItemPtr item);

    std::shared_ptr<ChatApi> _api;
    ChatScope _scope;
    std::string _scopeId;
    CancelToken _ct;
    std::vector<ItemPtr> _pending;
    Event<const ItemPtr&, const ChatReceipt&> _delivered;
    Event<const ItemPtr&, const ApiError&> _failed;
};

}  // namespace tarvik

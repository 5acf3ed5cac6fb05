#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_wire.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;

/// The chat resources of the game server: history and send per room or match, the account's mutes and chat mode,
/// and reports. Failures reach the caller as ApiException (or FormatError for a history or mute list that breaks
/// the protocol); a cancellation passes through. Main thread; calls keep the REST client alive.
class ChatApi {
public:
    explicit ChatApi(std::shared_ptr<ApiClient> client);

    /// "/api/v1/rooms/" or "/api/v1/matches/", the id percent-encoded as one segment, then "/chat".
    [[nodiscard]] static std::string ScopePath(ChatScope scope, std::string_view scopeId);
    /// {"clientMsgId", "channel", then "presetId" when given, else "text" (empty for none)}.
    [[nodiscard]] static std::string SendBody(std::string_view clientMsgId, std::string_view channel,
                                              std::optional<std::string_view> text,
                                              std::optional<std::string_view> presetId);

    /// A page of `limit` messages, after that seq when given (3 attempts). Fails with "Incomplete chat history"
    /// without a message array or a head seq of at least 0.
    [[nodiscard]] Task<ChatPage> HistoryAsync(ChatScope scope, std::string scopeId, std::optional<std::int64_t> after,
                                              int limit, CancelToken ct = {});
    /// Posts a body made by SendBody once; resending is the caller's decision.
    [[nodiscard]] Task<ChatReceipt> SendAsync(ChatScope scope, std::string scopeId, std::string body,
                                              CancelToken ct = {});
    /// The muted user ids; fails with "Incomplete mute list" without an array.
    [[nodiscard]] Task<std::vector<std::string>> GetMutesAsync(CancelToken ct = {});
    /// Replaces the mute list; the ids the server returned (empty when it returned none).
    [[nodiscard]] Task<std::vector<std::string>> PutMutesAsync(std::vector<std::string> userIds, CancelToken ct = {});
    /// Reports a message; the "reportId", or none. An empty note is left out.
    [[nodiscard]] Task<std::optional<std::string>> ReportAsync(std::string messageId, std::string reason,
                                                               std::optional<std::string> note, CancelToken ct = {});
    /// The account's stored chat mode name, or none.
    [[nodiscard]] Task<std::optional<std::string>> GetModeAsync(CancelToken ct = {});
    /// Stores the chat mode on the account.
    [[nodiscard]] Task<> SetModeAsync(ChatMode mode, CancelToken ct = {});

    /// The mute ids of an answer: the first array among the body, "userIds" and "mutes"; none without one.
    [[nodiscard]] static std::optional<std::vector<std::string>> ReadMutes(const JsonView& body);
    /// The "chat"."mode" of the answer's "preferences" (or its "user"'s "preferences").
    [[nodiscard]] static std::optional<std::string> ReadMode(const JsonView& body);
    /// The page of a history answer; throws FormatError "Incomplete chat history" when it breaks the protocol.
    [[nodiscard]] static ChatPage ReadHistory(const JsonView& body);

private:
    std::shared_ptr<ApiClient> _client;
};

}  // namespace tarvik

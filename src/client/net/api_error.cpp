#include "client/net/api_error.h"

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

#include "client/net/http_result.h"
#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_message.h"
#include "core/text/ascii_blank.h"

namespace tarvik {

namespace {

struct CodeText {
    std::string_view Code;
    std::string_view Key;
};

constexpr std::array CodeTexts = {
    CodeText{.Code = "NETWORK", .Key = "error.network"},
    CodeText{.Code = ApiError::TooLargeCode, .Key = "error.response_too_large"},
    CodeText{.Code = ApiError::InsecureEndpointCode, .Key = "error.insecure_endpoint"},
    CodeText{.Code = "LOGIN_REQUIRED", .Key = "error.auth_required"},
    CodeText{.Code = "UNAUTHENTICATED", .Key = "error.auth_required"},
    CodeText{.Code = "SESSION_EXPIRED", .Key = "error.session_expired"},
    CodeText{.Code = "SESSION_REVOKED", .Key = "error.device_signed_out"},
    CodeText{.Code = "SESSION_REQUIRED", .Key = "error.session_missing"},
    CodeText{.Code = "ROLE_REQUIRED", .Key = "error.forbidden"},
    CodeText{.Code = "STAFF_NETWORK_REQUIRED", .Key = "error.staff_network_only"},
    CodeText{.Code = "ACCOUNT_SUSPENDED", .Key = "error.account_suspended"},
    CodeText{.Code = "RATE_LIMITED", .Key = "error.rate_limited"},
    CodeText{.Code = "DB_UNAVAILABLE", .Key = "error.db_unavailable"},
    CodeText{.Code = "UPGRADE_REQUIRED", .Key = "error.client_outdated"},
    CodeText{.Code = "CLIENT_VERSION_REQUIRED", .Key = "error.lobby.version_required"},
    CodeText{.Code = "ROOM_VERSION_MISMATCH", .Key = "error.lobby.version_mismatch"},
    CodeText{.Code = "KEY_REUSED", .Key = "error.idempotency_mismatch"},
    CodeText{.Code = "NICKNAME_INVALID", .Key = "error.nickname_invalid"},
    CodeText{.Code = "NICKNAME_TAKEN", .Key = "error.nickname_taken"},
    CodeText{.Code = "MAP_INVALID", .Key = "error.map_invalid"},
    CodeText{.Code = "HASH_MISMATCH", .Key = "error.map_hash_mismatch"},
    CodeText{.Code = "ROOM_PASSWORD_INVALID", .Key = "online.password_incorrect"},
    CodeText{.Code = "ROOM_PASSWORD_REQUIRED", .Key = "online.password_requirements"},
    CodeText{.Code = "ROOM_PASSWORD_NOT_ALLOWED", .Key = "online.public_no_password"},
};

// A whole decimal 32-bit number with an optional sign and white space around it.
std::optional<std::int32_t> ParseSeconds(std::string_view text) {
    text = AsciiBlank::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

ApiError ApiError::From(const HttpResult& result) {
    if (result.NetworkError) {
        return result.BodyTooLarge ? TooLarge(*result.NetworkError) : Network(*result.NetworkError);
    }
    // An error body past the JSON reader's count reads as absent: the error has the status's code then.
    JsonView body = JsonView::Parse(result.TextView());
    ApiError error;
    error.Status = result.Status;
    error.Code = body["code"].Str(std::nullopt).value_or("HTTP_" + std::to_string(result.Status));
    error.MessageKey = body["messageKey"].Str(std::nullopt);
    error.RequestId = body["requestId"].Str(std::nullopt);
    if (!error.RequestId) {
        error.RequestId = result.Header("X-Request-Id");
    }
    error.CurrentVersion = body["currentVersion"].LongOrNull();
    error.CurrentRevision = body["currentRevision"].LongOrNull();
    error.Details = body["details"];
    std::optional<std::string> retryAfter = result.Header("Retry-After");
    if (retryAfter && !retryAfter->empty()) {
        error.RetryAfterSeconds = ParseSeconds(*retryAfter);
    }
    return error;
}

ApiError ApiError::Network(std::string message) {
    ApiError error;
    error.Status = 0;
    error.Code = "NETWORK";
    error.MessageKey = std::move(message);
    return error;
}

ApiError ApiError::TooLarge(std::string message) {
    ApiError error;
    error.Status = 0;
    error.Code = std::string(TooLargeCode);
    error.MessageKey = std::move(message);
    return error;
}

ApiError ApiError::Local(std::int64_t status, std::string code) {
    ApiError error;
    error.Status = status;
    error.Code = std::move(code);
    return error;
}

bool ApiError::IsRetryable() const {
    return Status == 0 || Status == 429 || Status == 502 || Status == 503 || Status == 504;
}

std::string ApiError::ToString() const {
    std::string text = Code + " status=" + std::to_string(Status);
    if (RequestId) {
        text += " requestId=" + *RequestId;
    }
    return text;
}

std::string ApiError::Describe() const {
    return Message().Text();
}

LocMessage ApiError::Message() const {
    for (const CodeText& entry : CodeTexts) {
        if (entry.Code == Code) {
            return LocMessage::Of(entry.Key);
        }
    }
    if (Code == "DRAFT_CHANGED") {
        return LocMessage::Of("error.draft_conflict",
                              CurrentRevision ? std::to_string(*CurrentRevision) : std::string());
    }
    if (Status >= 1) {
        return LocMessage::Plain(Code + " (HTTP " + std::to_string(Status) + ")");
    }
    return LocMessage::Plain(Code);
}

}  // namespace tarvik

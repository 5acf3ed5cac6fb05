#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/json_view.h"

namespace tarvik {

struct HttpResult;
class LocMessage;

/// One failed server call: the status, the error code and the members of the error body that callers act on.
class ApiError {
public:
    /// HTTP status; 0 for a transport failure or a failure found on the client.
    std::int64_t Status = 0;
    /// Upper snake case: the server's code, or one made here ("NETWORK", "LOGIN_REQUIRED", "HTTP_" and the
    /// status, "HASH_MISMATCH" and others).
    std::string Code;
    /// The server's "messageKey"; for a transport failure the transport's text.
    std::optional<std::string> MessageKey;
    std::optional<std::string> RequestId;
    /// The server's "currentVersion" (version conflicts) and "currentRevision" (draft conflicts).
    std::optional<std::int64_t> CurrentVersion;
    std::optional<std::int64_t> CurrentRevision;
    /// The server's "details" (for 426 the update manifest); the empty view when absent.
    JsonView Details;
    /// "Retry-After" as whole seconds; the date form is not read.
    std::optional<std::int32_t> RetryAfterSeconds;

    /// The error of an unsuccessful answer; never fails on a bad body.
    [[nodiscard]] static ApiError From(const HttpResult& result);
    /// Status 0, code "NETWORK", the text as MessageKey.
    [[nodiscard]] static ApiError Network(std::string message);
    /// Status 0, code "RESPONSE_TOO_LARGE": the answer went over the request's body limit, or the HTTP client's cap
    /// on header lines, and was refused.
    [[nodiscard]] static ApiError TooLarge(std::string message);
    [[nodiscard]] static ApiError Local(std::int64_t status, std::string code);

    /// Status 0, 429, 502, 503 or 504.
    [[nodiscard]] bool IsRetryable() const;
    /// The answer went over the request's body limit or the header cap (a transport failure, which the REST client
    /// does not retry).
    [[nodiscard]] bool IsTooLarge() const { return Status == 0 && Code == TooLargeCode; }
    static constexpr std::string_view TooLargeCode = "RESPONSE_TOO_LARGE";
    /// The sign-in provider's issuer is https and its discovery document names an endpoint that is not.
    static constexpr std::string_view InsecureEndpointCode = "INSECURE_ENDPOINT";
    [[nodiscard]] bool IsNetwork() const { return Status == 0; }
    /// "CODE status=N", and " requestId=ID" when there is one: the exception's message and what logs show.
    [[nodiscard]] std::string ToString() const;
    /// The one line the screens show: the localised text of a known code, else the code with " (HTTP N)".
    [[nodiscard]] std::string Describe() const;
    /// The same line kept as its key, for a text that is shown for a while and must follow the language.
    [[nodiscard]] LocMessage Message() const;
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/net/http_headers.h"

namespace tarvik {

/// One call to the game server, built by the caller and read by the REST client.
struct ApiCall {
    /// Upper case: "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD".
    std::string Method = "GET";
    /// Under the API base, starting with "/", query included; appended to the base as it stands. Ids from
    /// the server go in through ApiPath::Segment.
    std::string Path;
    /// Sent as the UTF-8 body with content type "application/json".
    std::optional<std::string> JsonBody;
    /// Sent unchanged as "application/octet-stream" when there is no JSON body.
    std::optional<std::vector<std::uint8_t>> RawBody;
    /// Extra request headers; they replace "Accept" and the global headers of the same name.
    HttpHeaders Headers;
    /// Retry transport failures, 429, 502, 503 and 504.
    bool RetryTransient = false;
    /// Attempts in all, the first included.
    int MaxAttempts = 5;
    /// A 304 answer counts as success (conditional GETs with "If-None-Match").
    bool AllowNotModified = false;
    /// The most bytes of body the answer may bring (0 or less: no limit); none keeps the HTTP client's default. A
    /// longer answer fails with "RESPONSE_TOO_LARGE" and is not retried.
    std::optional<std::int64_t> MaxBodyBytes;

    [[nodiscard]] static ApiCall Get(std::string path);
    /// A call with the method and path whose JSON body is `json`, or "{}" when there is none.
    [[nodiscard]] static ApiCall Json(std::string method, std::string path, std::optional<std::string> json);

    /// True unless the method is exactly "GET" or "HEAD" (case-sensitive: "get" counts as mutating).
    [[nodiscard]] bool IsMutating() const;
};

}  // namespace tarvik

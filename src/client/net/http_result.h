#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/json_view.h"
#include "host/net/http_headers.h"

namespace tarvik {

/// One HTTP answer, or a transport failure (status 0 with NetworkError set).
struct HttpResult {
    /// 0 when no HTTP answer arrived.
    std::int64_t Status = 0;
    std::vector<std::uint8_t> Body;
    HttpHeaders Headers;
    /// The transport's failure text; set only when Status is 0 from a transport failure.
    std::optional<std::string> NetworkError;
    /// The answer went over the request's body limit, or its header lines (trailers included) over the HTTP client's
    /// cap, and was refused as it arrived (a transport failure).
    bool BodyTooLarge = false;

    /// 200 to 299.
    [[nodiscard]] bool IsSuccess() const { return Status >= 200 && Status <= 299; }
    [[nodiscard]] bool IsNetworkError() const { return NetworkError.has_value(); }
    /// The body as UTF-8 text; "" for an empty body.
    [[nodiscard]] std::string Text() const;
    /// The same text, read in place.
    [[nodiscard]] std::string_view TextView() const;
    /// The body parsed; the empty view for an empty or unparsable body. A body past the JSON reader's count of
    /// values throws ApiException "RESPONSE_TOO_LARGE", as an answer over its body limit fails.
    [[nodiscard]] JsonView Json() const;
    /// The header's value (name without regard to case), or none.
    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace tarvik

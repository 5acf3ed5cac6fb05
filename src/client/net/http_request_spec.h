#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/net/http_headers.h"

namespace tarvik {

/// One HTTP request below the REST client: what HttpSend sends.
struct HttpRequestSpec {
    std::string Method = "GET";
    /// Absolute URL.
    std::string Url;
    /// None sends no body.
    std::optional<std::vector<std::uint8_t>> Body;
    /// "Content-Type" of the body; sent only with a body.
    std::optional<std::string> ContentType;
    /// Request headers in order; a "Content-Type" here replaces ContentType.
    HttpHeaders Headers;
    /// The whole request, in seconds.
    int TimeoutSeconds = 20;
    /// The most bytes of body the answer may bring (0 or less: no limit); none keeps the HTTP client's default.
    std::optional<std::int64_t> MaxBodyBytes;

    /// A form POST: the fields in order as escaped name "=" escaped value joined by "&" (fields without a
    /// value are left out), content type "application/x-www-form-urlencoded".
    [[nodiscard]] static HttpRequestSpec Form(
        std::string url, const std::vector<std::pair<std::string, std::optional<std::string>>>& fields);
};

}  // namespace tarvik

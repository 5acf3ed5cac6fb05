#include "client/net/http_result.h"

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "core/contracts/errors.h"

namespace tarvik {

std::string HttpResult::Text() const {
    return std::string(Body.begin(), Body.end());
}

std::string_view HttpResult::TextView() const {
    return {reinterpret_cast<const char*>(Body.data()), Body.size()};
}

JsonView HttpResult::Json() const {
    try {
        return JsonView::ParseAnswer(TextView());
    } catch (const DocumentTooLargeError& error) {
        // Held whole, such an answer would cost many times its size: it is refused as an answer over its limit is.
        throw ApiException(ApiError::TooLarge(error.what()));
    }
}

std::optional<std::string> HttpResult::Header(std::string_view name) const {
    return Headers.Get(name);
}

}  // namespace tarvik

#include "client/net/http_result.h"

namespace tarvik {

std::string HttpResult::Text() const {
    return std::string(Body.begin(), Body.end());
}

JsonView HttpResult::Json() const {
    return JsonView::Parse(Text());
}

std::optional<std::string> HttpResult::Header(std::string_view name) const {
    return Headers.Get(name);
}

}  // namespace tarvik

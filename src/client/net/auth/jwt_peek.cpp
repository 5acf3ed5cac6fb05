/*
 * Cuts the middle segment out of a token, decodes it and parses it as JSON; an absent token or one
 * that will not decode gives the empty view.
 */
#include "client/net/auth/jwt_peek.h"

#include "client/net/auth/pkce.h"
#include "core/contracts/errors.h"

namespace tarvik::JwtPeek {

JsonView Claims(const std::optional<std::string>& jwt) {
    if (!jwt || jwt->empty()) {
        return JsonView::Empty;
    }
    std::size_t first = jwt->find('.');
    if (first == std::string::npos) {
        return JsonView::Empty;
    }
    std::size_t second = jwt->find('.', first + 1);
    // "aa.bbbb.cc" has its dots at 2 and 7, so 7 - 2 - 1 = 4 characters from index 3 give "bbbb";
    // without a second dot the rest is taken.
    std::string_view payload = std::string_view(*jwt).substr(
        first + 1, second == std::string::npos ? std::string_view::npos : second - first - 1);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = FromPart(payload);
    } catch (const FormatError&) {
        return JsonView::Empty;
    }
    return JsonView::Parse(std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> FromPart(std::string_view part) {
    return Pkce::FromBase64Url(part);
}

}  // namespace tarvik::JwtPeek

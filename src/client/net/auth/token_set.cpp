/*
 * Judges an access token by its expiry in UTC milliseconds: with a margin of 30 s, one that
 * expires in exactly 30000 ms is already refused.
 */
#include "client/net/auth/token_set.h"

#include <cmath>

#include "host/app/time.h"

namespace tarvik {

bool TokenSet::AccessValidFor(double marginSeconds) const {
    if (!AccessToken || AccessToken->empty()) {
        return false;
    }
    auto marginMillis = static_cast<std::int64_t>(std::llround(marginSeconds * 1000.0));
    return Time::UtcMillis() + marginMillis < AccessExpiresUtc;
}

}  // namespace tarvik

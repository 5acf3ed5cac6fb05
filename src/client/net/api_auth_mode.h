#pragma once

#include <cstdint>

namespace tarvik {

/// How the REST client authenticates its calls.
enum class ApiAuthMode : std::uint8_t {
    /// Nothing is attached.
    None = 0,
    /// An access token from the token source goes into "Authorization".
    Bearer = 1,
    /// The platform's cookie session authenticates; mutating calls carry "X-CSRF-Token".
    Cookie = 2,
};

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// Where the REST client gets its bearer tokens (the sign-in session, or a test's own source).
class IAccessTokenSource {
public:
    virtual ~IAccessTokenSource() = default;

    /// The current access token, or none when nobody is signed in. With `forceRefresh` false it may answer
    /// from a cache; with true it obtains a fresh token (or none when it cannot). A fresh token equal to the
    /// one just refused means that nothing changed.
    [[nodiscard]] virtual Task<std::optional<std::string>> GetAccessTokenAsync(bool forceRefresh, CancelToken ct) = 0;
};

}  // namespace tarvik

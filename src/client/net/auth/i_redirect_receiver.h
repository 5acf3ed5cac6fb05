#pragma once

#include <string>

#include "client/net/auth/query_string.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// Owns the redirect URI of one browser sign-in and waits for the provider to send the browser back to it.
class IRedirectReceiver {
public:
    virtual ~IRedirectReceiver() = default;
    /// The URI sent as "redirect_uri" and again in the code exchange.
    [[nodiscard]] virtual std::string RedirectUri() const = 0;
    /// Begins listening; once, before RedirectUri is read for the request.
    virtual void Start() = 0;
    /// The state of the sign-in this receiver serves, told before the wait. Any program on the device can reach a
    /// loopback port or open a link of the game's scheme, so a receiver ignores a redirect carrying another state
    /// (and keeps waiting): no one but the provider's return can end the sign-in.
    virtual void ExpectState(std::string state) { static_cast<void>(state); }
    /// The query of the redirect, or the cancellation (TaskCancelled) when ct fires first.
    [[nodiscard]] virtual Task<QueryString::Map> WaitAsync(CancelToken ct) = 0;
    /// Stops listening and releases what Start took; also done by the destructor.
    virtual void Dispose() = 0;
};

}  // namespace tarvik

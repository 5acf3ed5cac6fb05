#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/auth/i_redirect_receiver.h"

namespace tarvik {

class LoopbackExchange;
class LoopbackListener;

/// Receives the redirect on an HTTP address of the loopback interface and answers the browser with a short page.
class LoopbackRedirectReceiver final : public IRedirectReceiver {
public:
    static constexpr std::string_view CallbackPath = "/callback";

    LoopbackRedirectReceiver();
    ~LoopbackRedirectReceiver() override;

    /// "http://127.0.0.1:<port>/callback"; port 0 before Start.
    [[nodiscard]] std::string RedirectUri() const override;
    /// Takes a free port and listens on it. Throws ListenerError when the port was taken in between.
    void Start() override;
    /// From now on only a "/callback" request carrying this state ends the wait.
    void ExpectState(std::string state) override;
    /// The query of the first request to "/callback" that carries the expected state (any, when none is expected);
    /// other paths get a 404, a callback with another state the failure page, and the wait goes on.
    [[nodiscard]] Task<QueryString::Map> WaitAsync(CancelToken ct) override;
    void Dispose() override;
    /// Stops listening; a failure is swallowed.
    void Stop();

    /// A port that 127.0.0.1 had free just now.
    [[nodiscard]] static int FreePort();
    /// Answers with a minimal HTML page holding the message, HTML-encoded; a browser gone away is no failure.
    static void Respond(LoopbackExchange& ctx, int status, std::string_view message);
    /// The page Respond sends.
    [[nodiscard]] static std::string Page(std::string_view message);

private:
    std::shared_ptr<LoopbackListener> _listener;
    int _port = 0;
    std::optional<std::string> _state;
};

}  // namespace tarvik

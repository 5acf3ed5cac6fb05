#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/net/auth/i_redirect_receiver.h"
#include "host/app/event.h"

namespace tarvik {

/// Receives the redirect as a link of the game's own scheme that the desktop hands back to the running game.
class DeepLinkRedirectReceiver final : public IRedirectReceiver {
public:
    explicit DeepLinkRedirectReceiver(std::string redirectUri);
    ~DeepLinkRedirectReceiver() override;

    [[nodiscard]] std::string RedirectUri() const override { return _redirect; }
    /// Registers the scheme with the desktop when first needed and subscribes to the links handed over.
    void Start() override;
    /// From now on only a link carrying this state completes the receiver: any program can hand the game a link of
    /// its scheme.
    void ExpectState(std::string state) override;
    /// The first matching link's query, also when it came before the wait; a cancellation first fails the wait.
    [[nodiscard]] Task<QueryString::Map> WaitAsync(CancelToken ct) override;
    void Dispose() override;

    /// A link reached the game: the first that starts with the redirect URI (letter case ignored) and carries the
    /// expected state (any, when none is expected) completes the receiver; others are ignored.
    void OnDeepLink(const std::string& url);

    /// The scheme of a redirect URI: what precedes its first ":"; "" without one.
    [[nodiscard]] static std::string SchemeOf(const std::string& uri);

private:
    std::string _redirect;
    /// One-shot: the first link or cancellation wins.
    std::shared_ptr<TaskSource<QueryString::Map>> _tcs;
    Subscription _links;
    std::optional<std::string> _state;
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvik {

class ApiClient;

/// Tells the server every 15 s that this app instance is online (and in which match), and keeps its counts of
/// players online, playing and waiting for the lobby's label. One belongs to each account session. A pulse in
/// flight outlives the object harmlessly: its answer is then dropped. Main thread.
class OnlinePresence {
public:
    /// The signed-in user's id, or none while there is no profile.
    using UserSource = std::function<std::optional<std::string>()>;

    static constexpr float IntervalSeconds = 15.0f;
    /// Counts older than this are not shown.
    static constexpr float FreshSeconds = 45.0f;

    /// `user` reads the session's profile; `client` is the session's REST client.
    OnlinePresence(UserSource user, std::shared_ptr<ApiClient> client);
    ~OnlinePresence();
    OnlinePresence(const OnlinePresence&) = delete;
    OnlinePresence& operator=(const OnlinePresence&) = delete;

    /// Every frame while the online hub exists, with the running online match's id or none.
    void Update(const std::optional<std::string>& matchId);
    /// "online.presence_counts" with the counts while they are fresh, else "online.presence_unavailable".
    [[nodiscard]] std::string Label() const;

    /// This instance's id for the server (a GUID).
    [[nodiscard]] const std::string& Instance() const;
    [[nodiscard]] bool Pending() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace tarvik

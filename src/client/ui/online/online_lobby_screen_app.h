#pragma once

#include <string>

namespace tarvik {

/// What the lobby and room screens ask of the application object, which owns them and the online match.
class OnlineLobbyApp {
public:
    virtual ~OnlineLobbyApp() = default;
    /// Leaves the lobby for the online hub.
    virtual void CloseOnlineLobby() = 0;
    /// Re-enters a match of this account that is still running on the server.
    virtual void ResumeOnlineMatch(const std::string& matchId) = 0;
};

}  // namespace tarvik

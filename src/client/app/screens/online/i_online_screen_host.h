#pragma once

#include <memory>
#include <string>

namespace tarvik {

class BattleHud;
class ChatClient;
class OnlineScreen;
struct CompiledMap;

/// The application object as the online screens see it: what they read of it and the screen changes they ask for.
/// The application object implements it; tests give a fake. Every call may change which screen shows, so a screen
/// makes it last in its pass. Main thread only.
class IOnlineScreenHost {
public:
    virtual ~IOnlineScreenHost() = default;

    /// The online hub, which holds the account session; none before online play was first opened.
    [[nodiscard]] virtual OnlineScreen* Online() const = 0;
    /// The chat client; none before the lobby was first opened.
    [[nodiscard]] virtual ChatClient* Chat() const = 0;
    /// The battle HUD; none between battles.
    [[nodiscard]] virtual BattleHud* Hud() const = 0;
    /// The platform lets the app quit itself.
    [[nodiscard]] virtual bool CanQuit() const = 0;

    /// Hides the hub and starts a local practice match on the map; nothing for none.
    virtual void StartPracticeOnMap(std::shared_ptr<const CompiledMap> map, std::string label) = 0;
    /// Enters the online lobby (only while the hub's session is signed in); `autoResume` rejoins a running match.
    virtual void OpenOnlineLobby(bool autoResume) = 0;
    /// Hides the lobby and shows the hub again.
    virtual void CloseOnlineLobby() = 0;
    /// Starts the online match with that id as a resumed match; nothing for an empty id.
    virtual void ResumeOnlineMatch(std::string matchId) = 0;
    /// Stops the online match and goes back to the lobby.
    virtual void LeaveOnlineMatch() = 0;
    /// Shows the controls guide.
    virtual void OpenGuide() = 0;
    /// Shows the display options.
    virtual void OpenDisplaySettings() = 0;
    virtual void QuitGame() = 0;

protected:
    IOnlineScreenHost() = default;
    IOnlineScreenHost(const IOnlineScreenHost&) = default;
    IOnlineScreenHost& operator=(const IOnlineScreenHost&) = default;
};

}  // namespace tarvik

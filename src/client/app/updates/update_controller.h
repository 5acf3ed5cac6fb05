#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class ApiError;
class ContentRefresh;
class GameApp;
class OnlineSession;
class UpdateBanner;
class UpdateFlow;
class UpdateScreen;

/// Hosts the update flow in the running game: it checks before the first frame and on every return to the app,
/// turns the server's 426 into a forced update, opens the update screen once for each new prompt (a prompt that
/// comes during a match waits for its end, unless the server refused this build), tells the application whether
/// the update screen takes over input and drawing (`Blocking`), and refreshes the server's content after each
/// sign-in. It lives on the application's object. Main thread.
class UpdateController final : public Behaviour {
public:
    /// While set, the controller never opens the screen by itself (the scenario runner holds it at start).
    static bool HoldPrompt;

    /// Adds the controller to the application's object and binds it to the application.
    static UpdateController& Attach(GameApp& app);

    UpdateController();
    ~UpdateController() override;

    [[nodiscard]] UpdateFlow& Flow() const { return *_flow; }
    [[nodiscard]] const std::shared_ptr<UpdateFlow>& SharedFlow() const { return _flow; }
    [[nodiscard]] ContentRefresh& Content() const { return *_content; }
    /// The application it is attached to; none for a controller made on its own (tests).
    [[nodiscard]] GameApp* App() const { return _app; }

    /// A battle or the between-round shop is under way.
    [[nodiscard]] bool InMatch() const;
    /// The title screen alone shows.
    [[nodiscard]] bool OnTitle() const;
    /// The update screen takes all input and is the only thing drawn.
    [[nodiscard]] bool Blocking() const;
    /// A forced update waits for the match to end.
    [[nodiscard]] bool ForcedDeferred() const;
    [[nodiscard]] bool IsOpen() const { return _open; }

    void OpenScreen();
    /// Closes an optional update's screen (skipping it); nothing while downloading.
    void Dismiss();
    void HandleKeys();
    void DrawModal();
    void DrawBanner();
    void OnUpgradeRequired(const ApiError& err);
    /// Starts a content refresh when the online hub's account has just signed in.
    void TrackSignIn();
    /// The same for a given account session (none: signed out).
    void TrackSignIn(const std::shared_ptr<OnlineSession>& session);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The online hub's account session; none while the application has no hub.
    [[nodiscard]] std::shared_ptr<OnlineSession> HubSession() const;

    GameApp* _app = nullptr;
    std::shared_ptr<UpdateFlow> _flow;
    std::unique_ptr<UpdateScreen> _screen;
    std::unique_ptr<UpdateBanner> _banner;
    std::shared_ptr<ContentRefresh> _content;
    std::optional<CancelSource> _contentCts;
    bool _open = false;
    std::int32_t _promptedRevision = 0;
    bool _wasSignedIn = false;
    Subscription _upgrade;
    Subscription _focus;
    Subscription _pause;
};

}  // namespace tarvik

/*
 * Connects the update flow to the running game and decides when its screen opens, blocks or
 * closes. Awake builds the flow, its screen and its banner and subscribes to server refusals and
 * returns to the app; Start makes the first check. Update then compares the flow's revision with
 * the last one prompted, closes a screen that has nothing left to show, ticks the flow and watches
 * for a sign-in.
 */
#include "client/app/updates/update_controller.h"

#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/online/update_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/net/api_client.h"
#include "client/net/build_info.h"
#include "client/services/online/online_session.h"
#include "client/services/updates/content_refresh.h"
#include "client/services/updates/update_flow.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/scene/scene_object.h"

namespace tarvik {

// While this is set, Update does not record the revision either, so a prompt held back can still
// open once it is cleared.
bool UpdateController::HoldPrompt = false;

namespace {

// The refresh runs on after its controller is gone (until the cancellation reaches its next wait), so its object is
// kept alive by the refresh itself. It reports its own failures in its summary.
Task<> KeepUntilDone(std::shared_ptr<ContentRefresh> content, Task<> refresh) {
    try {
        co_await refresh;
    } catch (...) {
    }
    content.reset();
}

}  // namespace

UpdateController& UpdateController::Attach(GameApp& app) {
    UpdateController& controller = app.Object().Add<UpdateController>();
    // Set only after Add returns, so code that runs inside Add still sees no application.
    controller._app = &app;
    return controller;
}

UpdateController::UpdateController() : _content(std::make_shared<ContentRefresh>()) {}

// Defined here, where the types behind the unique pointers are complete; the header only declares
// them.
UpdateController::~UpdateController() = default;

void UpdateController::Awake() {
    // The flow must exist before the subscriptions below, whose handlers use it without a check.
    _flow = UpdateFlow::Create(BuildInfo::Current(), CommandLine::Args());
    _screen = std::make_unique<UpdateScreen>(*this);
    _banner = std::make_unique<UpdateBanner>(*this);
    _upgrade = ApiClient::UpgradeRequired().Subscribe([this](const ApiError& err) { OnUpgradeRequired(err); });
    // A return to the app may come as the end of a pause, a regained focus or both; each asks the flow.
    _pause = App::PauseChanged().Subscribe([this](bool paused) {
        if (!paused) {
            _flow->OnResume();
        }
    });
    _focus = App::FocusChanged().Subscribe([this](bool focused) {
        if (focused) {
            _flow->OnResume();
        }
    });
}

void UpdateController::Start() {
    _flow->Check();
}

void UpdateController::OnDestroy() {
    // The handlers capture this object, so they are dropped before it goes away.
    _upgrade.Reset();
    _pause.Reset();
    _focus.Reset();
    if (_contentCts.has_value()) {
        _contentCts->Cancel();
    }
}

bool UpdateController::InMatch() const {
    return _app != nullptr && (_app->Battle() != nullptr || _app->Shop() != nullptr);
}

bool UpdateController::OnTitle() const {
    if (_app == nullptr || InMatch()) {
        return false;
    }
    const bool setup = _app->Setup() != nullptr && _app->Setup()->Visible();
    const bool guide = _app->Guide() != nullptr && _app->Guide()->Visible();
    const bool hub = _app->Online() != nullptr && _app->Online()->Visible();
    return !setup && !guide && !hub && !_app->LobbyVisible();
}

bool UpdateController::Blocking() const {
    if (_open) {
        return true;
    }
    // A forced update blocks even with its screen unopened, provided the build has a platform.
    // During a match it does so only if the server refused the build.
    return _flow->Kind == UpdateKind::Forced && _flow->Build().Platform.has_value() &&
           (_flow->FromServerGate || !InMatch());
}

bool UpdateController::ForcedDeferred() const {
    return _flow->Kind == UpdateKind::Forced && !Blocking();
}

void UpdateController::OpenScreen() {
    if (_flow->Kind != UpdateKind::None) {
        _open = true;
    }
}

void UpdateController::Dismiss() {
    UpdateFlow& f = *_flow;
    if (f.Stage == UpdateStage::Downloading) {
        return;
    }
    if ((f.Kind == UpdateKind::Optional && !f.FromServerGate) ||
        (f.Kind == UpdateKind::Forced && f.CanDismissForced())) {
        f.Skip();
    }
    // Kind is read again after Skip, so the screen stays open if the update is still forced at
    // this point.
    if (f.Kind != UpdateKind::Forced) {
        _open = false;
    }
}

void UpdateController::HandleKeys() {
    _screen->HandleKeys();
}

void UpdateController::DrawModal() {
    _screen->Draw();
}

void UpdateController::DrawBanner() {
    _banner->Draw();
}

void UpdateController::OnUpgradeRequired(const ApiError& err) {
    _flow->OnUpgradeRequired(err);
}

void UpdateController::Update() {
    UpdateFlow& f = *_flow;
    // A prompt that arrives in a match is not marked as shown, so this test passes on the first
    // update after the match ends. Marking the revision keeps a dismissed screen from reopening
    // every frame.
    if (!HoldPrompt && f.Revision != _promptedRevision && f.Kind != UpdateKind::None &&
        (!InMatch() || f.FromServerGate)) {
        _promptedRevision = f.Revision;
        // An optional web update opens no screen: its banner offers the reload.
        if (f.Kind == UpdateKind::Forced || !f.IsWeb()) {
            _open = true;
        }
    }
    // No update counts as an answer only once the check is over; until then an open screen stays.
    const bool settled = f.Stage != UpdateStage::Checking && !f.Busy();
    if (_open && f.Kind == UpdateKind::None && settled) {
        _open = false;
    }
    if (!Blocking()) {
        _banner->HandleKeys();
    }
    f.Tick();
    TrackSignIn();
}

std::shared_ptr<OnlineSession> UpdateController::HubSession() const {
    const OnlineScreen* hub = _app != nullptr ? _app->Online() : nullptr;
    return hub != nullptr ? hub->Session() : nullptr;
}

void UpdateController::TrackSignIn() {
    TrackSignIn(_app != nullptr ? HubSession() : nullptr);
}

// Acts on the change from signed out to signed in, not on the state, so calling it every frame
// starts one refresh per sign-in. A missing session counts as signed out and arms it again.
void UpdateController::TrackSignIn(const std::shared_ptr<OnlineSession>& session) {
    if (session == nullptr || !session->SignedIn()) {
        _wasSignedIn = false;
        return;
    }
    if (!_wasSignedIn && !_content->Running()) {
        if (_contentCts.has_value()) {
            _contentCts.reset();
        }
        // Each refresh gets a new cancel source, the one OnDestroy cancels.
        _contentCts.emplace();
        KeepUntilDone(_content, _content->RunAsync(session, _contentCts->Token())).Detach();
    }
    _wasSignedIn = true;
}

}  // namespace tarvik

#include "client/app/game_app.h"

#include <algorithm>
#include <optional>

#include <glm/vec3.hpp>

#include "client/app/archive/art/postcard_art.h"
#include "client/app/audio/sound_panel.h"
#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/battle/hud_model.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/display/display_controller.h"
#include "client/app/display/display_notice.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/hud/overlays.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/daily_challenge.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/shop_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/app/updates/update_controller.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/maps/map_library.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/online_session.h"
#include "client/services/online/web_sign_in_return.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/maps/validation/map_load_result.h"
#include "host/app/app.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/audio/audio_listener.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/render/shading/light.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

bool GameApp::HideGui = false;

namespace {

constexpr Color SkyClear{0.52f, 0.74f, 0.93f, 1.0f};
constexpr Color SunColor{1.0f, 0.96f, 0.88f, 1.0f};
constexpr glm::vec3 SunAngles{52.0f, -35.0f, 0.0f};
constexpr Color FlashCover{0.035f, 0.045f, 0.06f, 1.0f};
/// Where the display's notices show, in UI units from the top: in a battle where its own notices do.
constexpr float ScreenNoticeTop = 14.0f;
constexpr float BattleNoticeTop = HudPanels::AiNoteBottom + 4.0f;
constexpr float NoticeGap = 4.0f;
// The application's GUI sits below the overlays that other parts register with a lower depth.
constexpr int GuiDepth = 0;
// The update banner paints over the screens and gets each pointer event before them.
constexpr int BannerGuiDepth = GuiDepth - 1;

// The catalogue names its maps in the language of the moment it was read; a language change renames them so that
// the setup screen and new matches speak the new language.
void RenameMaps() {
    for (const std::shared_ptr<MapEntry>& entry : MapCatalog::Entries()) {
        entry->Name = entry->RandomIsland ? AppText::T("map.random_islands") : MapCatalog::DisplayName(entry->Slug);
    }
}

}  // namespace

GameApp::GameApp() : _daily(std::make_shared<DailyChallenge>()) {}

GameApp::~GameApp() = default;

BattleWorld* GameApp::World() const {
    return static_cast<BattleWorld*>(_world.Get());
}

UpdateController* GameApp::Updates() const {
    return static_cast<UpdateController*>(_updates.Get());
}

CameraRig* GameApp::Rig() const {
    return static_cast<CameraRig*>(_rig.Get());
}

std::string GameApp::DailyStatus() const {
    return _daily != nullptr ? _daily->Status() : std::string();
}

// --- Start-up ---

void GameApp::Awake() {
    _gui = Gui::AddCallback(GuiDepth, [this] { DrawGui(); });
    _language = Loc::Changed().Subscribe([](GameLanguage) { RenameMaps(); });
    ConfigureDisplay();
    DisplayController::Attach(Object());
    _rig = &CameraRig::Attach(EnsureCamera());
    EnsureLight();
    _title = std::make_shared<TitleScreen>(*this);
    _setup = std::make_shared<SetupScreen>(*this);
    _guide = std::make_shared<ControlsGuide>();
    _display = std::make_shared<DisplayOptionsScreen>();
    _updates = &UpdateController::Attach(*this);
    _bannerGui = Gui::AddCallback(BannerGuiDepth, [this] { DrawBannerGui(); });
    WatchAppNotices();
    PostcardArt::RemovePartialFiles();
    const bool backFromSignIn = WebSignInReturn::Take();
    if (TryStartPlaytestPayload()) {
        return;
    }
    std::string mapJson;
    BattleMode mode = BattleMode::VsAi;
    if (GameLaunchOptions::TryGetPlaytest(mapJson, mode)) {
        MapName = PlaytestLabel;
        SeedOverride = GameLaunchOptions::PlaytestSeed;
        if (LoadMapJson(mapJson)) {
            StartBattle(mode);
        }
        return;
    }
    std::optional<MapLoadResult> load;
    std::optional<std::string> error;
    if (MapLibrary::TryLoad(MapLibrary::DefaultSlug, load, error)) {
        _map = load->Map;
    } else {
        MapError = error.value_or("");
    }
    if (backFromSignIn) {
        // The page left the game for the web's sign-in from the hub, and the game starts again: the hub, where the
        // player was, resumes the new cookie session. The title's intro has played already.
        _title->Intro().Skip();
        OpenOnline();
    }
}

void GameApp::OnDestroy() {
    _gui.Reset();
    _bannerGui.Reset();
    _language.Reset();
    _appPaused.Reset();
    _appFocus.Reset();
    _appQuitting.Reset();
    StopOnlineMatch();
    EndBattle();
    ReleaseRetired();
}

void GameApp::ConfigureDisplay() {
    // A desktop window has no orientation and no sleep timer; a phone build locks landscape here.
    if (Window* window = Window::Main()) {
        window->SetVSync(false);
    }
    Time::SetTargetFrameRate(TargetFrameRate);
}

Camera& GameApp::EnsureCamera() {
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        SceneObject& object = Scene::Create("Main Camera");
        camera = &object.Add<Camera>();
        camera->IsMain = true;
        object.Add<AudioListener>();
        object.Add<TarvikAudio>();
    }
    camera->Clear = CameraClear::SolidColor;
    camera->Background = SkyClear;
    camera->NearClip = CameraNear;
    camera->FarClip = CameraFar;
    camera->FieldOfView = CameraFieldOfView;
    return *camera;
}

void GameApp::EnsureLight() {
    if (Scene::FindFirst<Light>(true) != nullptr) {
        return;
    }
    SceneObject& sun = Scene::Create("Sun");
    sun.Transform().SetLocalEulerAngles(SunAngles);
    Light& light = sun.Add<Light>();
    light.Color = SunColor;
    light.Intensity = 1.0f;
}

// --- The input step ---

void GameApp::Update() {
    Step();
}

void GameApp::Step() {
    // Parts dropped during the last frame were kept for callers still inside them; none is running now.
    ReleaseRetired();
    if (_online != nullptr && _online->Session() != nullptr && _online->Session()->Presence != nullptr) {
        _online->Session()->Presence->Update(_onlineMatchId);
    }
    if (CloseSoundPanelOnBack()) {
        TickOnlineInBackground();
        return;
    }
    // A blocking update prompt takes all input, also in the middle of a battle.
    if (UpdateController* updates = Updates(); updates != nullptr && updates->Blocking()) {
        updates->HandleKeys();
        return;
    }
    if (_daily->Visible()) {
        const std::shared_ptr<DailyChallenge> daily = _daily;
        daily->HandleKeys();
        return;
    }
    if (GuideOrOptionsVisible()) {
        StepGuideOverlays();
        return;
    }
    if (_guidePaused) {
        ResumeAfterGuide();
    }
    if (UpdateOnline()) {
        return;
    }
    if (_battle != nullptr) {
        StepBattle();
        return;
    }
    if (_shop == nullptr) {
        StepFront();
        return;
    }
    StepShop();
}

bool GameApp::CloseSoundPanelOnBack() {
    TarvikAudio* audio = TarvikAudio::Instance();
    if (audio == nullptr || !audio->Panel().Visible || !KeyBindings::Down(KeyAction::Cancel)) {
        return false;
    }
    audio->Panel().Close();
    return true;
}

bool GameApp::GuideOrOptionsVisible() const {
    return (_guide != nullptr && _guide->Visible()) || (_display != nullptr && _display->Visible());
}

void GameApp::StepGuideOverlays() {
    if (_battle != nullptr && !_battle->Session().Paused) {
        _battle->SetPaused(true);
        _guidePaused = true;
    }
    // The overlay must not eat a shopper's time.
    if (_shop != nullptr) {
        _shop->HoldTimer(Time::UnscaledDelta());
    }
    // An online match keeps syncing under the overlays.
    TickOnlineInBackground();
    if (_display != nullptr && _display->Visible()) {
        _display->HandleKeys();
    } else if (_guide != nullptr) {
        _guide->HandleKeys();
    }
    if (!GuideOrOptionsVisible()) {
        ResumeAfterGuide();
    }
}

void GameApp::StepBattle() {
    // Held for the whole step: the HUD or the controller may end the battle from inside their own calls.
    const std::shared_ptr<BattleHud> hud = _hud;
    const std::shared_ptr<BattleController> battle = _battle;
    if (hud != nullptr) {
        hud->HandleInput();
    }
    if (_battle == nullptr) {
        return;
    }
    _battle->Update(Time::Delta());
    if (const std::shared_ptr<TutorialOverlay> tutorial = _tutorial) {
        tutorial->Update();
    }
    if (_battle == nullptr || _match == nullptr) {
        return;
    }
    const BattleWorld* world = World();
    if (_battle->Session().IsOver() && (world == nullptr || !world->IsPlaying()) && !_match->RoundRecorded) {
        const std::shared_ptr<BattleState> state = _battle->State();
        // Held: recording the daily run reads the set while the round's records are written.
        const std::shared_ptr<MatchSet> match = _match;
        match->RecordRound(state.get());
        if (match->Config().ChallengeDay != 0) {
            _daily->Record(*match, *state);
        }
    }
}

void GameApp::StepFront() {
    if (_setup->Visible()) {
        const std::shared_ptr<SetupScreen> setup = _setup;
        setup->HandleKeys();
        return;
    }
    if (_online != nullptr && _online->Visible()) {
        const std::shared_ptr<OnlineScreen> online = _online;
        online->HandleKeys();
        return;
    }
    if (KeyBindings::Down(KeyAction::Guide)) {
        OpenGuide();
        return;
    }
    const std::shared_ptr<TitleScreen> title = _title;
    title->HandleKeys();
}

void GameApp::StepShop() {
    const std::shared_ptr<ShopScreen> shop = _shop;
    if (KeyBindings::Down(KeyAction::Guide)) {
        OpenGuide();
    } else {
        shop->HandleKeys();
    }
    if (_shop != nullptr) {
        _shop->Update();
    }
}

// --- The drawing step ---

void GameApp::DrawGui() {
    if (HideGui || !HudProbe::On(HudProbe::AllGui)) {
        return;
    }
    UiSkin::Begin();
    if (UpdateController* updates = Updates(); updates != nullptr && updates->Blocking()) {
        updates->DrawModal();
        if (Gui::IsRepaint()) {
            WebPageBridge::ShowPageButton(std::nullopt);
        }
        UiSkin::End();
        return;
    }
    if (_battle != nullptr) {
        // A flash blinds the viewer: nothing of the board shows through.
        const std::shared_ptr<const BattleState> shown = _battle->Shown();
        if (StatusView::FlashObscures(shown.get(), StatusPresenter::Viewer(*_battle))) {
            const glm::vec2 screen = Gui::ScreenSize();
            Gui::DrawTexture(Rect{0.0f, 0.0f, screen.x, screen.y}, *UiSkin::Tex(FlashCover));
        }
    }
    const bool titleDrawn = DrawScreens();
    // An open language selector is not covered: the notice waits until it closes.
    DisplayNotice::SetHeld((_display != nullptr && _display->Visible() && _display->Language().IsOpen()) ||
                           (titleDrawn && _title->Language().IsOpen()));
    // Over every screen; in the display options on their info line or under the diagnostics' title, in the controls
    // guide under its header, on the title beside the menu clear of the word-mark and the language button; over the
    // battle below its top bar, the note that the computer takes aim and the tutorial's card, where its own notices
    // show, and between the columns of controls and the seat list beside it.
    const bool battleDrawn = _battle != nullptr && !_daily->Visible() && !GuideOrOptionsVisible();
    if (const std::optional<Rect> slot = _display != nullptr ? _display->NoticeSlot() : std::nullopt) {
        DisplayNotice::DrawOn(*slot);
    } else if (const std::optional<Rect> guideSlot = _guide != nullptr ? _guide->NoticeSlot() : std::nullopt) {
        DisplayNotice::DrawOn(*guideSlot);
    } else if (battleDrawn) {
        // Below a card across the top; beside one that stands beside the view.
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        const bool cardOnTop = card.has_value() && !_battle->Hud().CardBeside;
        DisplayNotice::DrawBetweenPanels(cardOnTop ? std::max(BattleNoticeTop, card->YMax() + NoticeGap)
                                                   : BattleNoticeTop);
    } else if (titleDrawn) {
        DisplayNotice::DrawWithin(_title->NoticeSpan());
    } else {
        DisplayNotice::Draw(ScreenNoticeTop);
    }
    if (Gui::IsRepaint()) {
        // A notice at the top may reach into the title's free corner: the page's button waits until it has gone.
        const bool cornerFree = titleDrawn && DisplayNotice::Current().empty();
        WebPageBridge::ShowPageButton(cornerFree ? _title->PageButtonSlot() : std::nullopt);
    }
    UiSkin::End();
}

void GameApp::DrawBannerGui() {
    UpdateController* updates = Updates();
    if (HideGui || !HudProbe::On(HudProbe::AllGui) || updates == nullptr || updates->Blocking()) {
        return;
    }
    UiSkin::Begin();
    updates->DrawBanner();
    UiSkin::End();
}

bool GameApp::DrawScreens() {
    if (_daily->Visible()) {
        const std::shared_ptr<DailyChallenge> daily = _daily;
        daily->Draw(*this);
        return false;
    }
    if (GuideOrOptionsVisible()) {
        // During a hand-off the board stays hidden behind the overlays too.
        if (_battle != nullptr && _battle->HandoffSeat >= 0) {
            Overlays::Backdrop();
        }
        if (_display != nullptr && _display->Visible()) {
            const std::shared_ptr<DisplayOptionsScreen> display = _display;
            display->Draw();
        } else {
            const std::shared_ptr<ControlsGuide> guide = _guide;
            guide->Draw();
        }
        return false;
    }
    if (DrawOnline()) {
        return false;
    }
    if (_battle != nullptr) {
        DrawBattle();
        return false;
    }
    if (_shop != nullptr) {
        const std::shared_ptr<ShopScreen> shop = _shop;
        shop->Draw();
        return false;
    }
    if (_setup != nullptr && _setup->Visible()) {
        const std::shared_ptr<SetupScreen> setup = _setup;
        setup->Draw();
        return false;
    }
    if (_online != nullptr && _online->Visible()) {
        const std::shared_ptr<OnlineScreen> online = _online;
        online->Draw();
        return false;
    }
    if (_title != nullptr) {
        const std::shared_ptr<TitleScreen> title = _title;
        title->Draw();
        return true;
    }
    return false;
}

void GameApp::DrawBattle() {
    const std::shared_ptr<BattleHud> hud = _hud;
    const std::shared_ptr<BattleController> battle = _battle;
    if (hud != nullptr && HudProbe::On(HudProbe::Hud)) {
        hud->Draw();
    }
    const std::shared_ptr<TutorialOverlay> tutorial = _tutorial;
    if (tutorial == nullptr || _battle == nullptr) {
        return;
    }
    // Once the battle is over the awards and the results take the screen; the panel would cover their header.
    if (hud != nullptr && !hud->Picker().Open && !_battle->Session().Paused && !_battle->Session().IsOver()) {
        tutorial->Draw();
    }
    if (tutorial->Closed) {
        DisposeTutorial();
    }
}

}  // namespace tarvik

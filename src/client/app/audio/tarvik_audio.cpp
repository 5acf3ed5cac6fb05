/*
 * Owns the client's audio objects and drives them from the frame callbacks. Awake lets one live
 * root build them, Tick finds the current battle and passes its state to cues, router, whistle,
 * ambience and music in a fixed order, and LateTick flushes the one-shot sounds. DrawGui adds
 * click sounds and draws either the sound panel or its corner button. The remembered battle ties
 * these paths together: when it changes, SwitchBattle attaches the router to the new world and
 * resets what belonged to the old one.
 */
#include "client/app/audio/tarvik_audio.h"

#include <algorithm>

#include "client/app/audio/battle_cues.h"
#include "client/app/audio/sound_corner.h"
#include "client/app/audio/sound_panel.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/app/updates/update_controller.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/audio/ambience_director.h"
#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/feel_link.h"
#include "client/services/audio/flight_whistle.h"
#include "client/services/audio/loop_voice.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/music_mode.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_bus.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_router.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "host/app/time.h"
#include "host/audio/audio.h"
#include "host/gui/gui.h"
#include "host/input/input.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

// The one built root. It is set in Awake and cleared by that same object in OnDestroy or, failing
// that, in its destructor.
TarvikAudio* LiveRoot = nullptr;

// The whistle is partly positioned, so it follows the shell without vanishing at a distance.
constexpr float WhistleBlend = 0.6f;
// Slow motion bends one-shot sounds down to this at most.
constexpr float MinReplayPitch = 0.5f;
// The island's sound reaches this far beyond its outermost ring of hexes.
constexpr float MapReach = 1.7f;

template <class T>
bool SameObject(const std::weak_ptr<T>& seen, const std::shared_ptr<T>& now) {
    // Compared by owner: the weak handle keeps the old control block, so a new battle can never share it.
    return !seen.owner_before(now) && !now.owner_before(seen);
}

}  // namespace

TarvikAudio::TarvikAudio() = default;

TarvikAudio::~TarvikAudio() {
    if (LiveRoot == this) {
        LiveRoot = nullptr;
    }
}

TarvikAudio* TarvikAudio::Instance() {
    return LiveRoot;
}

bool TarvikAudio::SoundPanelOpen() {
    return LiveRoot != nullptr && LiveRoot->_panel != nullptr && LiveRoot->_panel->Visible;
}

// A second root destroys itself before building anything, and because LiveRoot is not that object,
// its OnDestroy returns without touching members that were never made.
void TarvikAudio::Awake() {
    if (LiveRoot != nullptr && LiveRoot != this) {
        Destroy();
        return;
    }
    LiveRoot = this;
    Build();
}

// The order matters: the preferences are loaded first, and each object is made after those it
// takes by reference, such as the bank before the directors and the router before the feel link.
// The GUI callback comes last because DrawGui relies on the finished objects.
void TarvikAudio::Build() {
    AudioPrefs::Load();
    _bank = std::make_unique<SfxBank>();
    _sfx = std::make_unique<SfxDirector>(*_bank);
    _music = std::make_unique<MusicDirector>(*_bank, Object());
    _ambience = std::make_unique<AmbienceDirector>(*_sfx, *_bank, &Object());
    _grain = std::make_unique<LoopVoice>(&Object(), "GrainRoll", SfxId::GrainLoop, *_bank, 0.0f);
    _router = std::make_unique<SfxRouter>(*_sfx, *_music, *_ambience, *_grain);
    _whistleVoice = std::make_unique<LoopVoice>(nullptr, "ShellWhistle", SfxId::Whistle, *_bank, WhistleBlend);
    _whistle = std::make_unique<FlightWhistle>(*_whistleVoice);
    _feel = std::make_unique<FeelLink>(*_sfx, *_music, *_router);
    _cues = std::make_unique<BattleCues>(*_sfx, *_music, *_feel);
    _panel = std::make_unique<SoundPanel>();
    _feel->Subscribe();
    _bank->Start();
    _music->StartRendering();
    _gui = Gui::AddCallback(GuiDepth, [this] { DrawGui(); });
}

void TarvikAudio::OnDestroy() {
    if (LiveRoot != this) {
        return;
    }
    // The callback captures this, so it is dropped first; then the signals and the world are let
    // go before the bank stops.
    _gui.Reset();
    _feel->Unsubscribe();
    _router->Detach();
    _bank->Stop();
    LiveRoot = nullptr;
}

void TarvikAudio::Update() {
    Tick(Time::UnscaledDelta());
}

void TarvikAudio::LateUpdate() {
    LateTick();
}

// The flag is set only on success, so the search repeats each frame until an app exists and then
// ends for good.
void TarvikAudio::FindApp() {
    if (_searched) {
        return;
    }
    if (GameApp* app = Scene::FindFirst<GameApp>()) {
        _app = Ref<Behaviour>(app);
        _searched = true;
    }
}

// The order of the steps matters. A change of battle is handled before anything reads the new
// world, and the panel's keys come before the listener, so a panel opened in this frame already
// keeps the sound going. The pitch scale is set before the cues play, and the cues run before the
// music, which takes the seconds left from them.
void TarvikAudio::Tick(float dt) {
    if (!Built()) {
        return;
    }
    _bank->Pump();
    _music->Pump();
    FindApp();
    auto* app = static_cast<GameApp*>(_app.Get());
    const std::shared_ptr<BattleController> battle = app != nullptr ? app->SharedBattle() : nullptr;
    if (!SameObject(_battle, battle)) {
        SwitchBattle(battle);
    }
    BattleWorld* world = battle != nullptr ? battle->World() : nullptr;
    _panel->HandleKeys(battle);
    PlayKeySounds();
    UpdateListener(battle.get());

    const bool playing = world != nullptr && world->IsPlaying();
    float scale = 1.0f;
    // The kill cam's effect on the music is undone once playback has stopped; the pitch scale then
    // stays at 1.
    if (_music->KillCam && !playing) {
        _music->RestoreInstantly();
    } else {
        scale = PitchScaleFor(playing, world != nullptr ? world->ReplayScale : 1.0f);
    }
    _sfx->SetPitchScale(scale);
    _cues->Update(app, battle);
    const float sfxBus = AudioPrefs::Bus(SfxBus::Sfx);
    _router->Update(dt, sfxBus);
    // The whistle gets the unclamped replay scale, unlike the one-shot sounds, whose pitch stops
    // falling at 0.5. Reading world is fine here because playing implies there is one.
    _whistle->Update(world, dt, playing ? world->ReplayScale : 1.0f, sfxBus);
    const std::shared_ptr<const BattleState> shown = battle != nullptr ? battle->Shown() : nullptr;
    _ambience->Update(world, shown.get(), dt);
    _music->Update(dt, ModeOf(app, battle.get()), _cues->SecondsLeft());
}

void TarvikAudio::LateTick() {
    if (Built()) {
        _sfx->Flush();
    }
}

void TarvikAudio::PlayKeySounds() {
    // With both keys pressed in one frame only the confirm sound plays.
    if (GameInput::Down(Key::Return) || GameInput::Down(Key::KeypadEnter)) {
        _sfx->Play2D(SfxId::UiConfirm, 1.0f, 1.0f, 0.0f);
    } else if (GameInput::Down(Key::Escape)) {
        _sfx->Play2D(SfxId::UiBack, 1.0f, 1.0f, 0.0f);
    }
}

void TarvikAudio::UpdateListener(const BattleController* battle) {
    Audio::SetListenerVolume(AudioPrefs::ListenerVolume());
    // The open panel keeps the sound going, so its changes can be heard over a paused battle.
    const bool paused = battle != nullptr && battle->Session().Paused && !_panel->Visible;
    Audio::SetListenerPaused(paused);
}

// A replay at 0.8 gives 0.8, one at 0.25 is held at 0.5, and normal or faster playback leaves the
// pitch at 1.
float TarvikAudio::PitchScaleFor(bool playing, float replayScale) {
    return playing && replayScale < 1.0f ? std::max(replayScale, MinReplayPitch) : 1.0f;
}

// Runs once per change of battle, also when the battle goes away. The router, the whistle and the
// chaos meter are reset before the world is tested, so that happens even without a new world; all
// one-shot sounds are stopped only in that case.
void TarvikAudio::SwitchBattle(const std::shared_ptr<BattleController>& battle) {
    _battle = battle;
    BattleWorld* world = battle != nullptr ? battle->World() : nullptr;
    _router->Attach(world);
    _whistle->Silence();
    _music->Chaos.Reset();
    _music->RestoreInstantly();
    if (world == nullptr) {
        _sfx->StopAll();
        return;
    }
    // With a hex radius of 1 and a map radius of 5 this gives 1 * 6 * 1.7 = 10.2; the added 1
    // keeps a map of radius 0 from having no reach.
    const float meters =
        WorldSpace::HexRadius(world->Layout()) * static_cast<float>(world->Bounds().Radius + 1) * MapReach;
    _sfx->SetMapRadius(meters);
    _ambience->SetMapRadius(meters);
    auto* app = static_cast<GameApp*>(_app.Get());
    _music->SetRound(RoundOf(app != nullptr ? app->Match() : nullptr, *battle));
}

// Rounds 1, 2, 3 and 4 give themes 0, 1, 0 and 1. The lower bound sends 0 and negative numbers to
// theme 0, although some of them are even.
int TarvikAudio::ThemeForRound(int roundNo) {
    return roundNo >= 2 && roundNo % 2 == 0 ? 1 : 0;
}

int TarvikAudio::RoundOf(const MatchSet* match, const BattleController& battle) {
    // A local battle's state keeps round 1 (the field is hashed, so it is left alone); the local set counts rounds.
    if (battle.Session().Driver() == nullptr && match != nullptr) {
        return match->RoundNo;
    }
    // With a driver, or without a match, the battle's own state gives the round; with no state yet
    // it counts as round 1.
    const std::shared_ptr<BattleState>& state = battle.State();
    return state != nullptr ? state->RoundNo : 1;
}

// The first rule that fits wins. A finished battle whose last shot is still playing stays in
// Flight and turns to Result only when the playback ends.
MusicMode TarvikAudio::ModeOf(const GameApp* app, const BattleController* battle) {
    if (app == nullptr) {
        return MusicMode::Silent;
    }
    if (battle == nullptr) {
        return app->Shop() != nullptr ? MusicMode::Shop : MusicMode::Menu;
    }
    if (app->OnlineShopOpen()) {
        return MusicMode::Shop;
    }
    const BattleWorld* world = battle->World();
    const bool playing = world != nullptr && world->IsPlaying();
    if (battle->Session().IsOver() && !playing) {
        return MusicMode::Result;
    }
    if (playing || battle->Hud().IsReplaying()) {
        return MusicMode::Flight;
    }
    return MusicMode::Aiming;
}

// The first match decides, so the order is the rule: whatever covers the screen hides the button
// before any slot is considered, and the title is what remains when nothing else applies.
CornerScreen TarvikAudio::CornerScreenNow() const {
    const auto* app = static_cast<const GameApp*>(_app.Get());
    if (app == nullptr) {
        return CornerScreen::None;
    }
    if (app->Title() != nullptr && app->Title()->IntroActive()) {
        return CornerScreen::None;
    }
    if (app->Guide() != nullptr && app->Guide()->Visible()) {
        return CornerScreen::None;
    }
    if (app->DisplayOptions() != nullptr && app->DisplayOptions()->Visible()) {
        return CornerScreen::None;
    }
    if (app->Updates() != nullptr && app->Updates()->Blocking()) {
        return CornerScreen::None;
    }
    // Tested before the plain battle, so an online match gets the button only while it has no
    // battle yet; the paused slot is left to local battles.
    if (app->OnlineMatch() != nullptr) {
        return app->Battle() == nullptr ? CornerScreen::Connecting : CornerScreen::None;
    }
    if (const BattleController* battle = app->Battle()) {
        return battle->Session().Paused ? CornerScreen::PausedBattle : CornerScreen::None;
    }
    if (app->LobbyVisible() && app->Lobby() != nullptr) {
        return app->Lobby()->Phase == LobbyPhase::Room ? CornerScreen::Room : CornerScreen::Lobby;
    }
    if (app->Shop() != nullptr) {
        return CornerScreen::None;
    }
    if (app->Setup() != nullptr && app->Setup()->Visible()) {
        return CornerScreen::None;
    }
    if (app->Online() != nullptr && app->Online()->Visible()) {
        return CornerScreen::None;
    }
    return CornerScreen::Title;
}

void TarvikAudio::DrawGui() {
    if (!Built() || GameApp::HideGui || !HudProbe::On(GuiMask)) {
        return;
    }
    UiSkin::Begin();
    // Begin must be paired with End on this early way out too. The button style is needed because
    // the corner and the panel shrink their texts from it.
    if (UiSkin::Styles().Button == nullptr) {
        UiSkin::End();
        return;
    }
    GuiEvent& event = Gui::Event();
    // Checked before the panel draws, since the panel consumes mouse events and the click would no
    // longer be seen.
    if (event.Type == GuiEventType::MouseDown && event.Button == PointerButton::Left &&
        (_panel->Visible || UiSkin::IsOverUi(Input::PointerPosition()))) {
        _sfx->Play2D(SfxId::UiClick, 1.0f, 1.0f, 0.0f);
    }
    if (_panel->Visible) {
        _panel->Draw();
    } else if (event.Type == GuiEventType::Repaint || event.IsMouse()) {
        // Reached only for repaint and mouse events, the ones a button needs, so the screen is not
        // worked out for other events.
        const CornerScreen screen = CornerScreenNow();
        // The update strip of the frame before (the banner draws after this pass) keeps the corner clear of it.
        const Rect slot = SoundCorner::Free(screen, UiSkin::Width(), UiSkin::Height(), UpdateBanner::TopStrip);
        _panel->DrawCorner(_battle.lock(), slot);
    }
    UiSkin::End();
}

}  // namespace tarvik

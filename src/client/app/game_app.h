#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/screens/online/i_online_screen_host.h"
#include "client/match/battle_mode.h"
#include "host/app/event.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleController;
class BattleHud;
class ChatClient;
class ChatPanel;
class BattleWorld;
class Camera;
class CameraRig;
class ControlsGuide;
class DailyChallenge;
class DisplayOptionsScreen;
class LobbySession;
class MatchSet;
class OnlineBattle;
class OnlineBattleOverlay;
class OnlineBattleView;
class OnlineLobbyScreen;
class OnlineMatchClient;
class OnlineResultScreen;
class OnlineRoomScreen;
class OnlineScreen;
class OnlineSession;
class OnlineShopScreen;
class SetupScreen;
class ShopScreen;
class TitleScreen;
class TutorialOverlay;
class UpdateController;
struct CompiledMap;
struct MatchChatPlace;
struct MatchConfig;

/// The one long-lived owner of everything the player sees around the rules: the front-end screens, the local set of
/// rounds and the battle being shown (session, controller, world and HUD). It lives on the persistent object
/// "TarvikApp". Which screen owns a frame is decided every frame from which of its parts are present, in a fixed
/// priority: daily challenge, guide or display options, online screens, battle, shop, setup, online hub, title.
/// Online play adds the hub, the lobby and room screens, the online match and the chat placed over them
/// (game_app_online.cpp).
///
/// Screens, the HUD and the controller may end themselves from inside their own calls (a result button that exits
/// to the title, a shop that continues to the next round). What they drop is kept alive until the next frame, so a
/// caller that is still running never stands on freed memory. Main thread only.
class GameApp final : public Behaviour, public IOnlineScreenHost {
public:
    GameApp();
    ~GameApp() override;
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// While set, the drawing step draws nothing at all (the scenario runner takes clean screenshots).
    static bool HideGui;

    /// Colour the camera clears to, and its lens.
    static constexpr float CameraNear = 0.1f;
    static constexpr float CameraFar = 200.0f;
    static constexpr float CameraFieldOfView = 50.0f;
    static constexpr int TargetFrameRate = 60;
    /// Seed of the tutorial's battles.
    static constexpr std::uint64_t TutorialSeed = 42;

    // --- What the screens read ---

    /// The local set of rounds in play; none before the first launch.
    [[nodiscard]] MatchSet* Match() const { return _match.get(); }
    [[nodiscard]] TutorialOverlay* Tutorial() const { return _tutorial.get(); }
    /// The battle being shown; none between battles.
    [[nodiscard]] BattleController* Battle() const { return _battle.get(); }
    /// The same, shared: a weak handle to it tells a new battle from an old one at a reused address.
    [[nodiscard]] const std::shared_ptr<BattleController>& SharedBattle() const { return _battle; }
    [[nodiscard]] BattleHud* Hud() const override { return _hud.get(); }
    /// The scene root of the battle being shown; none between battles.
    [[nodiscard]] BattleWorld* World() const;
    /// The between-rounds shop while it is open.
    [[nodiscard]] ShopScreen* Shop() const { return _shop.get(); }
    [[nodiscard]] SetupScreen* Setup() const { return _setup.get(); }
    [[nodiscard]] ControlsGuide* Guide() const { return _guide.get(); }
    [[nodiscard]] DisplayOptionsScreen* DisplayOptions() const { return _display.get(); }
    [[nodiscard]] TitleScreen* Title() const { return _title.get(); }
    [[nodiscard]] DailyChallenge* Daily() const { return _daily.get(); }
    /// The update controller on the application's object; none before waking.
    [[nodiscard]] UpdateController* Updates() const;
    /// The camera rig on the main camera; none before waking.
    [[nodiscard]] CameraRig* Rig() const;
    /// The current map: the default map, a play-test map or the last map given to StartPracticeOnMap.
    [[nodiscard]] const std::shared_ptr<const CompiledMap>& Map() const { return _map; }
    [[nodiscard]] bool MapReady() const { return _map != nullptr; }
    /// A copy of the last launched configuration that was not a daily challenge; the setup screen opens on it.
    [[nodiscard]] const MatchConfig* LastConfig() const { return _lastConfig.get(); }
    /// The daily challenge's status line; empty without one.
    [[nodiscard]] std::string DailyStatus() const;
    /// Whether the menus offer to quit: everywhere but in a web page, which cannot close its own tab (quitting there
    /// would only stop the game inside it).
    [[nodiscard]] bool CanQuit() const override;
    /// The first-time controls guide was offered in this run.
    [[nodiscard]] bool GuideOffered() const { return _guideOffered; }
    /// The battle was paused because the controls guide or the display options opened.
    [[nodiscard]] bool GuidePaused() const { return _guidePaused; }

    /// Localised reason why loading the current map failed; empty when it did not.
    std::string MapError;
    /// The map name of a play-test.
    static constexpr std::string_view PlaytestLabel = "play-test";

    /// Slug or label of the current map.
    std::string MapName = "three-islands";
    /// A seed for matches without a fixed seed of their own: their random island and their round seeds.
    std::optional<std::uint64_t> SeedOverride;

    // --- The screen flow ---

    /// A practice match on a new random island; nothing when that map is unavailable.
    void StartQuickPractice();
    /// Validates and launches; false for no map or a configuration that does not validate (with a warning).
    bool StartMatch(const MatchConfig& cfg);
    /// Practice against the computer or a hot-seat match on the current map; nothing without one.
    void StartBattle(BattleMode mode);
    /// Practice on a given map, which becomes the current one; nothing for none.
    void StartPracticeOnMap(std::shared_ptr<const CompiledMap> map, std::string label) override;
    void StartTutorial();
    void StartDailyChallenge();
    void OpenSetup();
    /// Ends the battle and opens the shop, only while the set's economy has its shop open.
    void OpenShop();
    /// Leaves the shop and starts the next round, the last human shopper holding the device.
    void ContinueAfterShop();
    /// The same match again (a random-island match on a new island).
    void Rematch();
    void ExitToTitle();
    /// Drops the battle: tutorial, controller, world (destroyed at the end of the frame) and HUD.
    void EndBattle();
    void DisposeTutorial();
    void OpenGuide() override;
    void OpenDisplaySettings() override;
    /// Unpauses a battle that the guide or the display options paused.
    void ResumeAfterGuide();
    void QuitGame() override;

    // --- Online play ---

    /// The online hub; none before online play was first opened.
    [[nodiscard]] OnlineScreen* Online() const override { return _online.get(); }
    [[nodiscard]] ChatClient* Chat() const override { return _chat.get(); }
    [[nodiscard]] ChatPanel* ChatUi() const { return _chatPanel.get(); }
    [[nodiscard]] LobbySession* Lobby() const { return _lobby.get(); }
    [[nodiscard]] OnlineLobbyScreen* LobbyScreen() const { return _lobbyUi.get(); }
    [[nodiscard]] OnlineRoomScreen* RoomScreen() const { return _roomUi.get(); }
    /// The lobby or the room screen owns the frame.
    [[nodiscard]] bool LobbyVisible() const { return _lobbyVisible; }
    /// The online battle driver of the match in play; none outside one.
    [[nodiscard]] OnlineBattle* OnlineMatch() const { return _onlineMatch.get(); }
    [[nodiscard]] OnlineBattleOverlay* OnlineOverlay() const { return _onlineOverlay.get(); }
    [[nodiscard]] tarvik::OnlineShopScreen* OnlineShopScreen() const { return _onlineShop.get(); }
    /// An online match's battle has ended and its playback has finished: the result shows.
    [[nodiscard]] bool OnlineShowingResult() const;
    /// The result shows, the presented phase is the shop and no final result was presented.
    [[nodiscard]] bool OnlineShopOpen() const;

    /// Opens the online hub, made with its account session on first use.
    void OpenOnline();
    /// A test build's password sign-in; false (and nothing changes) when the build has none. The password is passed
    /// on and kept nowhere here.
    bool StartDevOnlineLogin(const std::string& user, const std::string& password);
    /// Only while the hub's session is signed in.
    void OpenOnlineLobby(bool autoResume) override;
    void CloseOnlineLobby() override;
    void ResumeOnlineMatch(std::string matchId) override;
    /// Nothing when the match in play already has this id.
    void StartOnlineMatch(std::string matchId, bool resumed);
    /// Ends the match objects; the lobby screens keep their state.
    void StopOnlineMatch();
    /// Stops the match and its battle and goes back to the lobby, saying whether the match still runs.
    void LeaveOnlineMatch() override;
    /// The online match's configuration: its map, seats and teams, one round, a fixed seed.
    [[nodiscard]] MatchConfig OnlineConfig() const;
    /// The battle view, controller and HUD of the online match's session.
    void BuildOnlineBattle();
    /// Ticks the match client while the guide, the display options or the sound panel take the input.
    void TickOnlineInBackground();
    /// The online part of the input step; true when it handled the frame.
    bool UpdateOnline();
    /// The online part of the drawing step; true when it drew.
    bool DrawOnline();

    // --- Steps of the flow, open to tests ---

    /// Starts a match from a configuration without validating it: a new match set and its first round.
    bool Launch(MatchConfig cfg);
    /// The session, world, controller and HUD of the current round; deviceHolder is the seat holding the device.
    void StartRound(int deviceHolder);
    /// Starts a play-test handed in by a hosting page; false when there is none.
    bool TryStartPlaytestPayload();
    /// Makes a map text the current map; false with MapError set when it cannot be played.
    bool LoadMapJson(std::string_view json);
    /// Landscape only, the screen never sleeps, no vertical sync, 60 frames per second.
    static void ConfigureDisplay();
    /// The scene's main camera, made with the audio root when there is none, set to the battle lens.
    static tarvik::Camera& EnsureCamera();
    /// A sun, unless the scene has a directional light.
    static void EnsureLight();

    /// The input step of one frame; the host calls it from Update, tests call it directly.
    void Step();
    /// One GUI pass of the drawing step; the host calls it from the GUI callback, tests call it directly.
    void DrawGui();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool GuideOrOptionsVisible() const;
    /// The sound panel lies over every screen: the back key closes it, and nothing under it sees the key. True when
    /// it did.
    bool CloseSoundPanelOnBack();
    void StepGuideOverlays();
    void StepBattle();
    void StepFront();
    void StepShop();
    /// Exactly one screen; true when it was the title.
    bool DrawScreens();
    void DrawBattle();
    /// The update banner over every screen, unless the update screen blocks.
    void DrawBannerGui();
    void DropShop();
    /// Keeps a dropped part alive until the next frame's input step.
    void Retire(std::shared_ptr<void> part);
    void ReleaseRetired();

    std::shared_ptr<MatchSet> _match;
    std::unique_ptr<MatchConfig> _lastConfig;
    bool _guideOffered = false;
    std::shared_ptr<TutorialOverlay> _tutorial;
    Subscription _tutorialDone;
    std::shared_ptr<TitleScreen> _title;
    std::shared_ptr<DailyChallenge> _daily;
    std::shared_ptr<SetupScreen> _setup;
    std::shared_ptr<ControlsGuide> _guide;
    std::shared_ptr<DisplayOptionsScreen> _display;
    std::shared_ptr<BattleHud> _hud;
    std::shared_ptr<BattleController> _battle;
    // Held as a behaviour so that this header needs no world header; World() casts.
    Ref<Behaviour> _world;
    std::shared_ptr<ShopScreen> _shop;
    Ref<Behaviour> _rig;
    std::shared_ptr<const CompiledMap> _map;
    bool _guidePaused = false;
    std::vector<std::shared_ptr<void>> _retired;
    Ref<Behaviour> _updates;
    Subscription _gui;
    /// The update banner's pass: it lies over every screen, so it takes pointer events before them.
    Subscription _bannerGui;
    Subscription _language;

    // The online half.
    void EnsureChat();
    void WatchChatAccount();
    void HookMatchChat(const std::shared_ptr<OnlineMatchClient>& client);
    void LeaveMatchChat();
    void LeaveRoomChat();
    bool UpdateRoomChat();
    void DrawRoomChat();
    bool UpdateMatchChat();
    void DrawMatchChat();
    /// Where the match chat stands over the screen now showing.
    [[nodiscard]] MatchChatPlace PlaceMatchChat() const;
    /// Room the match chat takes at the left of the screen now showing; 0 while it is not drawn.
    [[nodiscard]] float MatchChatReserve() const;
    void ResumeChat();
    void WatchAppNotices();

    std::shared_ptr<ChatClient> _chat;
    std::shared_ptr<ChatPanel> _chatPanel;
    std::shared_ptr<OnlineSession> _chatSession;
    std::optional<std::string> _chatUser;
    std::shared_ptr<OnlineScreen> _online;
    std::shared_ptr<LobbySession> _lobby;
    std::shared_ptr<OnlineLobbyScreen> _lobbyUi;
    std::shared_ptr<OnlineRoomScreen> _roomUi;
    bool _lobbyVisible = false;
    std::shared_ptr<OnlineBattle> _onlineMatch;
    std::shared_ptr<OnlineBattleView> _onlineView;
    std::shared_ptr<OnlineBattleOverlay> _onlineOverlay;
    std::shared_ptr<tarvik::OnlineShopScreen> _onlineShop;
    std::shared_ptr<OnlineResultScreen> _onlineResult;
    /// The match id the presence pulse reports; none outside an online match.
    std::optional<std::string> _onlineMatchId;
    Subscription _matchReady;
    Subscription _chatFrames;
    Subscription _chatNotices;
    Subscription _appPaused;
    Subscription _appFocus;
    Subscription _appQuitting;
};

}  // namespace tarvik

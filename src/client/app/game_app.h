#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/match/battle_mode.h"
#include "host/app/event.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleController;
class BattleHud;
class BattleWorld;
class Camera;
class CameraRig;
class ControlsGuide;
class DailyChallenge;
class DisplayOptionsScreen;
class MatchSet;
class SetupScreen;
class ShopScreen;
class TitleScreen;
class TutorialOverlay;
struct CompiledMap;
struct MatchConfig;

/// The one long-lived owner of everything the player sees around the rules: the front-end screens, the local set of
/// rounds and the battle being shown (session, controller, world and HUD). It lives on the persistent object
/// "TarvikApp". Which screen owns a frame is decided every frame from which of its parts are present, in a fixed
/// priority: daily challenge, guide or display options, battle, shop, setup, title.
///
/// Screens, the HUD and the controller may end themselves from inside their own calls (a result button that exits
/// to the title, a shop that continues to the next round). What they drop is kept alive until the next frame, so a
/// caller that is still running never stands on freed memory. Main thread only.
class GameApp final : public Behaviour {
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
    [[nodiscard]] const std::shared_ptr<MatchSet>& SharedMatch() const { return _match; }
    [[nodiscard]] TutorialOverlay* Tutorial() const { return _tutorial.get(); }
    /// The battle being shown; none between battles.
    [[nodiscard]] BattleController* Battle() const { return _battle.get(); }
    /// The same, shared: a weak handle to it tells a new battle from an old one at a reused address.
    [[nodiscard]] const std::shared_ptr<BattleController>& SharedBattle() const { return _battle; }
    [[nodiscard]] BattleHud* Hud() const { return _hud.get(); }
    /// The scene root of the battle being shown; none between battles.
    [[nodiscard]] BattleWorld* World() const;
    /// The between-rounds shop while it is open.
    [[nodiscard]] ShopScreen* Shop() const { return _shop.get(); }
    [[nodiscard]] SetupScreen* Setup() const { return _setup.get(); }
    [[nodiscard]] ControlsGuide* Guide() const { return _guide.get(); }
    [[nodiscard]] DisplayOptionsScreen* DisplayOptions() const { return _display.get(); }
    [[nodiscard]] TitleScreen* Title() const { return _title.get(); }
    [[nodiscard]] DailyChallenge* Daily() const { return _daily.get(); }
    /// The camera rig on the main camera; none before waking.
    [[nodiscard]] CameraRig* Rig() const;
    /// The current map: the default map, a play-test map or the last map given to StartPracticeOnMap.
    [[nodiscard]] const std::shared_ptr<const CompiledMap>& Map() const { return _map; }
    [[nodiscard]] bool MapReady() const { return _map != nullptr; }
    /// A copy of the last launched configuration that was not a daily challenge; the setup screen opens on it.
    [[nodiscard]] const MatchConfig* LastConfig() const { return _lastConfig.get(); }
    /// The daily challenge's status line; empty without one.
    [[nodiscard]] std::string DailyStatus() const;
    [[nodiscard]] bool CanQuit() const { return true; }
    /// The first-time controls guide was offered in this run.
    [[nodiscard]] bool GuideOffered() const { return _guideOffered; }
    /// The battle was paused because the controls guide or the display options opened.
    [[nodiscard]] bool GuidePaused() const { return _guidePaused; }

    /// Localised reason why loading the current map failed; empty when it did not.
    std::string MapError;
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
    void StartPracticeOnMap(std::shared_ptr<const CompiledMap> map, std::string label);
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
    void OpenGuide();
    void OpenDisplaySettings();
    /// Unpauses a battle that the guide or the display options paused.
    void ResumeAfterGuide();
    void QuitGame();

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
    void StepGuideOverlays();
    void StepBattle();
    void StepFront();
    void StepShop();
    /// Exactly one screen; true when it was the title.
    bool DrawScreens();
    void DrawBattle();
    void DropShop();
    /// Keeps a dropped part alive until the next frame's input step.
    void Retire(std::shared_ptr<void> part);
    void ReleaseRetired();

    std::shared_ptr<MatchSet> _match;
    std::unique_ptr<MatchConfig> _lastConfig;
    bool _guideOffered = false;
    std::shared_ptr<TutorialOverlay> _tutorial;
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
    Subscription _gui;
    Subscription _language;
};

}  // namespace tarvik

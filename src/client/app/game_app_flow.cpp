// The screen flow of the application object: matches started from the title, the setup, a play-test or the
// tutorial, the rounds and the shop between them, the end of a battle, and the guides and settings opened over it.
#include "client/app/game_app.h"

#include <memory>
#include <optional>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/daily_challenge.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/shop_screen.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/maps/map_library.h"
#include "client/match/maps/playtest_hook.h"
#include "client/match/maps/playtest_payload_reader.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/online_session.h"
#include "client/services/online/tutorial_completion.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/setup/battle_setup.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/validation/map_load_result.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

constexpr std::string_view TutorialMap = "sky-archipelago-s";

// A quick practice on the entry's map; none without an entry or when its map does not compile.
std::optional<MatchConfig> PracticeOn(const std::shared_ptr<MapEntry>& entry) {
    if (entry == nullptr) {
        return std::nullopt;
    }
    // A map that fails to compile gives no configuration at all, so callers test one optional for
    // both cases.
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(entry.get());
    if (map == nullptr) {
        return std::nullopt;
    }
    return MatchConfig::QuickPractice(entry->Slug, entry->Name, map);
}

}  // namespace

// The random island's catalog entry must compile even though Launch replaces its map: PracticeOn
// gives nothing without one, and StartMatch refuses a configuration whose map is null.
void GameApp::StartQuickPractice() {
    std::optional<MatchConfig> cfg = PracticeOn(MapCatalog::Find(RandomIslandMap::Slug));
    if (!cfg.has_value()) {
        return;
    }
    cfg->RandomizeMap = true;
    StartMatch(*cfg);
}

// The checked way to start: an invalid configuration is logged and leaves the current battle and
// screens alone. Launch itself tests only the map, so callers that go to it directly skip
// Validate.
bool GameApp::StartMatch(const MatchConfig& cfg) {
    if (cfg.Map == nullptr) {
        return false;
    }
    if (const std::optional<std::string> message = cfg.Validate()) {
        Log::Warning("[GameApp] match not started: " + *message);
        return false;
    }
    return Launch(cfg);
}

// Replaces whatever is on screen with a new match. The steps that can fail come first, so a false
// result leaves the running battle, the shop and the stored match untouched.
bool GameApp::Launch(MatchConfig cfg) {
    if (cfg.Map == nullptr) {
        return false;
    }
    if (cfg.RandomizeMap) {
        // The configuration's own seed wins, then the application's override, then a new one: with
        // FixedSeed 7 and SeedOverride 9 the island is made from 7.
        const std::uint64_t seed = cfg.FixedSeed.has_value()  ? *cfg.FixedSeed
                                   : SeedOverride.has_value() ? *SeedOverride
                                                              : BattleSession::NewSeed();
        const MapCompileResult island = RandomIslandMap::Generate(seed);
        if (!island.Report.IsValid() || island.Map == nullptr) {
            Log::Error("[GameApp] random island map generation failed");
            return false;
        }
        cfg.Map = island.Map;
    }
    EndBattle();
    DropShop();
    _setup->Hide();
    if (_online != nullptr) {
        _online->Hide();
    }
    // Remembered so that OpenSetup can show the last choices; a daily challenge does not replace
    // them. The copy has to be taken before cfg is moved into the match below.
    if (cfg.ChallengeDay == 0) {
        _lastConfig = std::make_unique<MatchConfig>(cfg.Clone());
    }
    _match = std::make_shared<MatchSet>(std::make_shared<MatchConfig>(std::move(cfg)), BattleSession::NewSeed());
    StartRound(-1);
    return true;
}

// Builds session, world, controller and HUD for the match's current round. Without a match or a
// camera rig it returns with no battle, so callers that need one must check _battle. Launch passes
// -1 as the device holder, ContinueAfterShop the last shopper.
void GameApp::StartRound(int deviceHolder) {
    CameraRig* rig = Rig();
    if (_match == nullptr || rig == nullptr) {
        return;
    }
    const MatchConfig& config = _match->Config();
    const std::optional<std::uint64_t> fixedSeed = config.FixedSeed.has_value() ? config.FixedSeed : SeedOverride;
    // A fixed seed is shifted by the round, so that rounds differ but can be repeated: seed 100
    // gives 100 in round 1 and 102 in round 3. Without one each round draws its own.
    const std::uint64_t roundSeed =
        fixedSeed.has_value() ? *fixedSeed + static_cast<std::uint64_t>(_match->RoundNo - 1) : BattleSession::NewSeed();
    auto setup = std::make_shared<BattleSetup>(_match->CreateRoundSetup(roundSeed));
    auto session = std::make_shared<BattleSession>(_match, std::move(setup));
    // The world takes the state and rules from the session, so it must be made before the session
    // is moved into the controller.
    BattleWorld& world = BattleWorld::Create(*session->State(), session->Rules, *rig);
    _world = &world;
    _battle = std::make_shared<BattleController>(std::move(session), world, fixedSeed, deviceHolder);
    _hud = std::make_shared<BattleHud>(*this, *_battle);
    // Offered at most once in the life of this object, with the first round that starts while the
    // guide is not suppressed.
    if (!_guideOffered && !GameLaunchOptions::SuppressGuide()) {
        _guideOffered = true;
        _guide->ShowIfFirstTime();
    }
}

// Starts a battle on the map already loaded into _map, and does nothing without one. Three
// settings are then overridden, so players start from the map's own spawn points and are not asked
// to pass the device.
void GameApp::StartBattle(BattleMode mode) {
    if (_map == nullptr) {
        return;
    }
    const std::string label = MapCatalog::DisplayName(MapName);
    MatchConfig cfg = mode == BattleMode::HotSeat ? MatchConfig::HotSeat(MapName, label, _map)
                                                  : MatchConfig::QuickPractice(MapName, label, _map);
    cfg.PassDevicePrompt = false;
    cfg.TurnSeconds = 0;
    cfg.SpawnMode = SpawnMode::MapSpawns;
    Launch(std::move(cfg));
}

// Makes the given map the loaded one, clears an earlier load error and starts practice on it. The
// label serves as both the slug and the shown name.
void GameApp::StartPracticeOnMap(std::shared_ptr<const CompiledMap> map, std::string label) {
    if (map == nullptr) {
        return;
    }
    _map = std::move(map);
    MapName = std::move(label);
    MapError.clear();
    if (_online != nullptr) {
        _online->Hide();
    }
    Launch(MatchConfig::QuickPractice(MapName, MapName, _map));
}

// True means that a payload was found and could be read, not that a battle started: if its map
// fails to load, the error is logged and the result is still true.
bool GameApp::TryStartPlaytestPayload() {
    const std::optional<std::string> text = PlaytestHook::TryGetPayload();
    if (!text.has_value()) {
        return false;
    }
    const std::optional<PlaytestPayloadReader::Payload> payload = PlaytestPayloadReader::Parse(*text);
    if (!payload.has_value()) {
        return false;
    }
    MapName = PlaytestLabel;
    if (LoadMapJson(payload->MapJson)) {
        // A missing or empty slug falls back to the play-test label set above.
        const std::string label =
            payload->MapSlug.has_value() && !payload->MapSlug->empty() ? *payload->MapSlug : MapName;
        Launch(PlaytestPayloadReader::ToConfig(*payload, _map, label));
    } else {
        Log::Error("[Playtest] " + MapError);
    }
    return true;
}

// On failure _map keeps the map loaded before and MapError receives the reason, or an empty text
// if none was given.
bool GameApp::LoadMapJson(std::string_view json) {
    std::optional<MapLoadResult> load;
    std::optional<std::string> error;
    if (MapLibrary::TryLoadJson(json, load, error)) {
        _map = load->Map;
        return true;
    }
    MapError = error.value_or("");
    return false;
}

void GameApp::OpenSetup() {
    EndBattle();
    DropShop();
    if (_online != nullptr) {
        _online->Hide();
    }
    // The pointer is null until a match other than a daily challenge has been launched.
    _setup->Show(_lastConfig.get());
}

// Takes down the tutorial, controller, world and HUD, and can be called when some or all of them
// are absent. The match itself stays in _match, so the shop, the next round or a rematch can go on
// from it.
void GameApp::EndBattle() {
    // Moved to a local first, so that a call coming back here during Dispose finds no tutorial to
    // dispose of twice.
    std::shared_ptr<TutorialOverlay> tutorial = std::move(_tutorial);
    _tutorial = nullptr;
    if (tutorial != nullptr) {
        tutorial->Dispose();
    }
    // Retired after the controller, so that the tutorial and the HUD, which refer to it, are freed before it.
    if (_battle != nullptr) {
        _battle->Dispose();
        Retire(std::move(_battle));
        _battle = nullptr;
    }
    Retire(std::move(tutorial));
    // The world's object goes only after the controller working on it has been disposed of.
    if (BattleWorld* world = World()) {
        world->Object().Destroy();
    }
    _world.Reset();
    if (_hud != nullptr) {
        // The retired list now ends with controller, tutorial, HUD. ReleaseRetired takes from the
        // back, so they are freed as HUD, tutorial, controller.
        Retire(std::move(_hud));
        _hud = nullptr;
    }
    // The guide's pause mark and the time scale live outside the battle; left as they were, they
    // would carry over into the next one.
    _guidePaused = false;
    Time::SetScale(1.0f);
}

void GameApp::DropShop() {
    if (_shop != nullptr) {
        Retire(std::move(_shop));
        _shop = nullptr;
    }
}

// Opens only between rounds of a match that has an economy and whose shop is open. The screen is
// built on *_match, which is why Launch drops the shop before it replaces the match.
void GameApp::OpenShop() {
    if (_match == nullptr || _match->Economy() == nullptr || !_match->ShopOpen()) {
        return;
    }
    EndBattle();
    _shop = std::make_shared<ShopScreen>(*this, *_match);
}

void GameApp::ContinueAfterShop() {
    // Read before DropShop clears _shop. Without a shop screen the next round starts with -1, as a
    // first round does.
    const int deviceHolder = _shop != nullptr ? _shop->LastShopper() : -1;
    DropShop();
    if (_match != nullptr) {
        // The match must move on first: StartRound takes the round number and the setup from its
        // current state.
        _match->BeginNextRound();
        StartRound(deviceHolder);
    }
}

// Works on a clone because Launch replaces _match, the owner of the configuration being read. With
// RandomizeMap set, Launch generates the island anew instead of using the stored map.
void GameApp::Rematch() {
    if (_match != nullptr) {
        Launch(_match->Config().Clone());
    }
}

void GameApp::ExitToTitle() {
    EndBattle();
    DropShop();
    _setup->Hide();
}

void GameApp::StartTutorial() {
    std::shared_ptr<MapEntry> entry = MapCatalog::Find(TutorialMap);
    if (entry == nullptr) {
        // Without the tutorial's own map the default one is used; if that is missing too,
        // PracticeOn gets null and the tutorial does not start.
        entry = MapCatalog::Find(MapLibrary::DefaultSlug);
    }
    std::optional<MatchConfig> cfg = PracticeOn(entry);
    if (!cfg.has_value()) {
        return;
    }
    cfg->Seats[1] = SeatKind::AiEasy;
    cfg->TurnSeconds = 0;
    cfg->TestArsenal = true;
    // Makes the battle repeatable: round 1 adds 0, so its seed is exactly TutorialSeed.
    cfg->FixedSeed = TutorialSeed;
    // A true result is not enough, since StartRound makes no battle without a camera rig, and the
    // overlay below needs one.
    if (!StartMatch(*cfg) || _battle == nullptr) {
        return;
    }
    // Must follow StartMatch, whose StartRound may just have opened the first-time guide over the
    // tutorial.
    _guide->Hide();
    _guideOffered = true;
    Log::Info("[GameApp] tutorial started on " + entry->Slug);
    _tutorial = std::make_shared<TutorialOverlay>(*_battle);
    // The account is looked up when the tutorial is completed, not when it starts, so a sign-in or
    // sign-out in between counts. Without a profile, Mark receives an empty user.
    _tutorialDone = _tutorial->Completed.Subscribe([this] {
        const std::shared_ptr<OnlineSession> session = _online != nullptr ? _online->Session() : nullptr;
        std::optional<std::string> user;
        if (session != nullptr && session->Profile.has_value()) {
            user = session->Profile->UserId;
        }
        TutorialCompletion::Mark(user);
        if (session != nullptr) {
            session->RefreshRanking();
        }
    });
}

// Ends only the overlay; the battle under it goes on. EndBattle handles the tutorial itself when
// both have to go.
void GameApp::DisposeTutorial() {
    if (_tutorial != nullptr) {
        _tutorial->Dispose();
        Retire(std::move(_tutorial));
        _tutorial = nullptr;
    }
}

void GameApp::StartDailyChallenge() {
    _daily->Open();
}

void GameApp::OpenGuide() {
    _guide->Show();
}

void GameApp::OpenDisplaySettings() {
    _display->Show();
}

// Lifts the pause only if the guide set it, so a battle paused for another reason stays paused.
// The mark is cleared even when the battle is gone.
void GameApp::ResumeAfterGuide() {
    if (_guidePaused && _battle != nullptr) {
        _battle->SetPaused(false);
    }
    _guidePaused = false;
}

bool GameApp::CanQuit() const {
    return Platform::Kind() != PlatformKind::Web;
}

void GameApp::QuitGame() {
    App::Quit(0);
}

void GameApp::ReleaseRetired() {
    // The last retired first: what refers to a part was retired after it.
    while (!_retired.empty()) {
        _retired.pop_back();
    }
}

// Defers freeing a part until ReleaseRetired. Null is ignored, so callers may pass members that
// were never set. The shared_ptr<void> still runs the destructor of the part's real type, and
// other owners can keep it alive longer.
void GameApp::Retire(std::shared_ptr<void> part) {
    if (part != nullptr) {
        _retired.push_back(std::move(part));
    }
}

}  // namespace tarvik

/*
 * Polls the audio engine once a frame until its clips and then its first music theme are ready,
 * then fires shots in a two-seat battle and compares sound counts before and after them. The
 * engine and the controller may be gone after a wait, so both are fetched again before they are
 * used. Unready clips end the run early; music that is not ready only fails its own check, and the
 * battle still follows.
 */
#include <memory>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/music_layer.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_bus.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_router.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/audio/audio.h"

namespace tarvik {

namespace {

constexpr double ReadySeconds = 30.0;
constexpr float MenuMusicSeconds = 2.2f;
constexpr int MaxShotAttempts = 3;

// Each pair goes to FunSum as the two ends of a range, so the order of the SfxId enumerators
// decides which sounds are counted.
constexpr int LaunchFirst = static_cast<int>(SfxId::LaunchBlast);
constexpr int LaunchLast = static_cast<int>(SfxId::LaunchWater);
constexpr int ImpactFirst = static_cast<int>(SfxId::Impact1);
constexpr int ImpactLast = static_cast<int>(SfxId::ImpactShock);

}  // namespace

// The audio engine from start-up to a shot: every clip and the menu music ready, the music playing in the menu, and
// in a battle the router following the world and a shot sounding its launch and its impact.
Routine SmokeRunner::AudioScenario() {
    TarvikAudio* audio = TarvikAudio::Instance();
    Check(audio != nullptr && audio->Built(), "audio manager exists");
    if (audio == nullptr || !audio->Built()) {
        co_return;
    }
    // Real time bounds the wait, so clips that never load end in a failed check after 30 seconds
    // instead of a hang. The music wait below sets a fresh deadline, and the two can last about 60
    // seconds together.
    double deadline = Time::RealSinceStartup() + ReadySeconds;
    while (TarvikAudio::Instance() != nullptr && !TarvikAudio::Instance()->Bank().Ready() &&
           Time::RealSinceStartup() < deadline) {
        co_await Wait::NextFrame();
    }
    audio = TarvikAudio::Instance();
    const bool bankReady = audio != nullptr && audio->Bank().Ready();
    Check(bankReady, "all sound clips are ready");
    Check(Audio::OutputRate > 0, "audio output is available");
    if (!bankReady) {
        co_return;
    }

    deadline = Time::RealSinceStartup() + ReadySeconds;
    while (TarvikAudio::Instance() != nullptr && !TarvikAudio::Instance()->Music().ThemeReady(0) &&
           Time::RealSinceStartup() < deadline) {
        co_await Wait::NextFrame();
    }
    audio = TarvikAudio::Instance();
    const bool themeReady = audio != nullptr && audio->Music().ThemeReady(0);
    Check(themeReady, "music is ready in the player");
    // With the music bus at zero nothing is asked of the playing music, and the 2.2 second wait is
    // saved.
    if (themeReady && AudioPrefs::Bus(SfxBus::Music) > 0.0f) {
        co_await Wait(MenuMusicSeconds);
        if (TarvikAudio* now = TarvikAudio::Instance()) {
            const MusicDirector& music = now->Music();
            // Without playlist tracks the three layers must all be above 0.1 at this one moment;
            // with tracks the layer volumes are not looked at.
            if (music.PlaylistTrackCount() <= 0) {
                Check(music.LayerVolume(MusicLayer::Bass) > 0.1f && music.LayerVolume(MusicLayer::Perc) > 0.1f &&
                          music.LayerVolume(MusicLayer::Lead) > 0.1f,
                      "menu plays the original beat, bass and melody together");
            } else {
                Check(music.PlaylistPlaying(), "packaged music playlist plays in the menu");
            }
        }
    }

    std::unique_ptr<MatchConfig> config = ConfigFor("three-islands");
    if (!config) {
        co_return;
    }
    config->PlayerCount = 2;
    config->Seats[0] = SeatKind::Human;
    config->Seats[1] = SeatKind::Human;
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(*config), "battle starts for audio replay");
    AttachRound();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    co_await Wait::NextFrame();

    c = Controller();
    audio = TarvikAudio::Instance();
    Check(c != nullptr && audio != nullptr && audio->Router().World() == c->World(),
          "sound router follows the active battle");

    // Taken before the first shot, so sounds counted earlier cannot satisfy the checks at the end.
    const int launch = FunSum(LaunchFirst, LaunchLast);
    const int impact = FunSum(ImpactFirst, ImpactLast);
    bool fired = false;
    int attempt = 0;
    while (true) {
        while (!TimeUp() && (Controller() == nullptr || !Controller()->CanAct())) {
            co_await Wait::NextFrame();
        }
        c = Controller();
        if (TimeUp() || c == nullptr) {
            break;
        }
        // A new seed for each try lets a retry plan a different shot. The cast gives null for an
        // empty plan as well as for a command that is not a shot, and both use up a try.
        std::unique_ptr<GameCommand> plan = c->Session().Battle().PlanAi(AiProfile::Normal(), _aiSeed++, -1);
        if (auto* fire = dynamic_cast<FireCommand*>(plan.get())) {
            fire->WeaponId = "standard";
            if (c->Session().Submit(*fire).Accepted) {
                fired = true;
                co_await WaitReplay();
                co_await Wait::NextFrame();
                // An accepted shot may still leave the impact count unchanged, and then the loop
                // tries again.
                if (FunSum(ImpactFirst, ImpactLast) > impact) {
                    break;
                }
            }
        }
        // Reached only by a try that brought no impact sound: counts 1 to 3 go round again, and 4
        // ends the loop.
        ++attempt;
        c = Controller();
        if (attempt > MaxShotAttempts || TimeUp() || c == nullptr || c->Session().IsOver()) {
            break;
        }
    }
    Check(fired, "a shot was accepted");
    Check(FunSum(LaunchFirst, LaunchLast) > launch, "shot plays a launch sound");
    Check(FunSum(ImpactFirst, ImpactLast) > impact, "impact plays a sound");
}

}  // namespace tarvik

/*
 * Checks sound in two stages of a smoke run. FunAudioBoot waits frame by frame for the effect bank
 * and the music themes, then confirms that the output clock moves. FunSoundChecks reads the play
 * counters in SfxDirector::Played, so it is only meaningful after a battle has made noise.
 * Outcomes from both stages go through _r.Check.
 */
#include <fmt/format.h>

#include "client/app/audio/tarvik_audio.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "host/app/time.h"
#include "host/audio/audio.h"

namespace tarvik {

namespace {

constexpr float OutputProbeSeconds = 0.3f;

// The layout the output mixes to.
std::string_view SpeakerModeName() {
    switch (Audio::Channels) {
        case 1:
            return "Mono";
        case 2:
            return "Stereo";
        case 4:
            return "Quad";
        case 6:
            return "Mode5point1";
        case 8:
            return "Mode7point1";
        default:
            return "Raw";
    }
}

int Id(SfxId id) {
    return static_cast<int>(id);
}

}  // namespace

// Sums play counts over an inclusive id range, clipped to the table. If ids 4 to 6 were played 2,
// 0 and 5 times, FunSum(4, 6) gives 7; a range whose start lies past its end gives 0.
int SmokeRunner::FunSum(int from, int to) {
    int sum = 0;
    for (int id = std::max(from, 0); id <= to && id < static_cast<int>(SfxDirector::Played.size()); ++id) {
        sum += SfxDirector::Played[static_cast<size_t>(id)];
    }
    return sum;
}

Routine SmokeFun::FunAudioBoot() {
    TarvikAudio* audio = TarvikAudio::Instance();
    _r.Check(audio != nullptr && audio->Built(), "audio manager initialised");
    if (audio == nullptr || !audio->Built()) {
        co_return;
    }
    // Both waits below share this deadline, so time spent on the bank is taken from the time left
    // for the themes.
    const double deadline = Time::RealSinceStartup() + BootSeconds;
    // The manager is fetched again each frame because it may disappear while the routine is
    // suspended. The null test has to come before Bank() is called.
    while ((audio = TarvikAudio::Instance()) != nullptr && !audio->Bank().Ready() &&
           Time::RealSinceStartup() < deadline) {
        co_await Wait::NextFrame();
    }
    if (audio == nullptr) {
        co_return;
    }
    const SfxBank& bank = audio->Bank();
    _r.Check(bank.Ready(),
             fmt::format("SFX bank built: {}/{} clips in {:.2f} s", bank.Built(), bank.Total(), bank.BuildSeconds()));
    _r.Check(bank.MaxPumpMs() <= MaxPumpMs,
             fmt::format("clip creation without hitches: worst main-thread pump {:.2f} ms over {} frames (max 6)",
                         bank.MaxPumpMs(), bank.PumpFrames()));
    while ((audio = TarvikAudio::Instance()) != nullptr &&
           !(audio->Music().ThemeReady(0) && audio->Music().ThemeReady(1)) && Time::RealSinceStartup() < deadline) {
        co_await Wait::NextFrame();
    }
    // A manager that vanished during the wait fails this check rather than skipping it.
    _r.Check(audio != nullptr && audio->Music().ThemeReady(0) && audio->Music().ThemeReady(1), "music themes rendered");
    // The clock is sampled before the pause, so an output that reports a valid rate but has
    // stalled shows the same time afterwards and fails.
    const double clock = Audio::Clock();
    co_await Wait::RealSeconds(OutputProbeSeconds);
    _r.Check(Audio::OutputRate > 0 && Audio::Clock() > clock,
             fmt::format("audio output running ({} Hz, {})", Audio::OutputRate, SpeakerModeName()));
}

void SmokeFun::FunSoundChecks() {
    // Each pair names the first and last id of a run in SfxId's declaration order. Moving or
    // inserting ids in that enum changes which sounds a group counts.
    const int launch = SmokeRunner::FunSum(Id(SfxId::LaunchBlast), Id(SfxId::LaunchWater));
    const int impact = SmokeRunner::FunSum(Id(SfxId::Impact1), Id(SfxId::ImpactShock));
    const int ui = SmokeRunner::FunSum(Id(SfxId::UiClick), Id(SfxId::TickFinal));
    const int debris = SmokeRunner::FunSum(Id(SfxId::MatRock), Id(SfxId::Thwump));
    const int stings = SmokeRunner::FunSum(Id(SfxId::StingKill), Id(SfxId::StingShop));
    const int falls = SmokeRunner::FunSum(Id(SfxId::FallScream), Id(SfxId::LandThud));
    // Passing the same id twice counts just that one sound. Chimes and falls appear only in the
    // messages and cannot fail a check themselves.
    const int chimes = SmokeRunner::FunSum(Id(SfxId::Chime), Id(SfxId::Chime));
    _r.Check(launch > 0, fmt::format("launch sounds played: {}", launch));
    _r.Check(impact > 0, fmt::format("impact sounds played: {}", impact));
    _r.Check(ui > 0, fmt::format("interface sounds played: {} (turn chimes {})", ui, chimes));
    _r.Check(debris > 0, fmt::format("material debris sounds played: {}", debris));
    _r.Check(stings > 0, fmt::format("music stings played: {}, fall/landing sounds {}", stings, falls));
    _r.Check(_funMaxVoices <= SfxDirector::VoiceCount,
             fmt::format("voices at most {} of {}", _funMaxVoices, SfxDirector::VoiceCount));
}

}  // namespace tarvik

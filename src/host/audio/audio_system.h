#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/app/event.h"
#include "host/audio/mixer.h"

namespace tarvik {

class AudioClip;
class AudioListener;
class AudioSource;

/// The state behind `Audio`, shared with the source and listener behaviours. Main thread only.
struct AudioSystem {
    static AudioSystem& Get();
    AudioSystem();
    ~AudioSystem();

    /// A free voice for the source, or -1 (with a warning) when every voice sounds.
    int Acquire(AudioSource& source);
    /// Gives the voice back; `clip` is kept alive until the mixer has let go of it.
    void Release(int voice, std::shared_ptr<const AudioClip> clip);
    void Retire(std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] std::uint32_t NextGeneration() { return ++_generation; }

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void SendListener();

    /// Once a frame: frees voices that ended, follows moving sources and the listener, lets go of
    /// clips the mixer no longer reads, and without a device renders this frame's time step.
    void SyncFrame();
    void ReleaseRetired();

    bool OpenDevice();
    void CloseDevice();
    /// The device is open and pulling the mix (in a page: once the browser lets it play, after the player's first
    /// click or key); until then the frame clock renders each frame's time step.
    [[nodiscard]] bool DevicePulling() const;
    void Reset();

    std::unique_ptr<Mixer> Engine;
    std::array<AudioSource*, Mixer::VoiceCount> Owners{};
    std::vector<AudioListener*> Listeners;
    Mixer::ListenerSettings Listener;
    std::uint32_t Device = 0;
    bool Capturing = false;
    int FrameSamples = 0;

private:
    struct Retired {
        std::shared_ptr<const AudioClip> Clip;
        std::uint64_t Serial = 0;
    };
    void RenderFrameStep();
    void Detach();
    /// Before the device opens: keeps the platform's sound library from printing its own complaints.
    static void QuietDeviceLibrary();
    /// Once the device is open: whatever the platform needs before it plays.
    void DeviceOpened();

    std::vector<Retired> _retired;
    std::vector<float> _scratch;
    double _elapsed = 0.0;  // unscaled seconds the frame clock has counted
    std::uint32_t _generation = 0;
    bool _warnedBusy = false;
    Subscription _frameHook;
};

}  // namespace tarvik

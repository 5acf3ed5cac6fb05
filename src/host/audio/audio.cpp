/*
 * Ties the scene's audio sources and listeners to one mixer and decides who drives its rendering.
 * A source takes a numbered voice, and the frame sync has it released once the source no longer
 * plays; the sync also passes on moved positions and works out how many samples the frame lasts.
 * Rendering is driven by the device's callback, by a capture, or by the sync itself into a scratch
 * buffer. Changes reach the mixer as numbered commands, and a clip given up is kept until the
 * mixer has applied those posted before it.
 */
#include "host/audio/audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <fmt/format.h>

#include "host/app/frame.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/audio/audio_listener.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// The device pulls blocks of this many sample frames: about 21 ms at 48 kHz.
constexpr int DeviceBlockFrames = 1024;
// The frame clock renders in pieces of this size, so a long frame needs no larger buffer.
constexpr int ScratchFrames = 4096;
constexpr std::size_t RetiredReserve = 64;
// After the scene's late updates and before the camera draws: sources and listener have moved.
constexpr int FrameHookOrder = -1000;

void PullFromDevice(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    // SDL gives the length in bytes while the mixer wants floats, the sample type OpenDevice asks
    // for: 8192 bytes make a span of 2048. This runs on SDL's audio thread, so it touches nothing
    // but the mixer.
    mixer->Render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

}  // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem()
    : Engine(std::make_unique<Mixer>(Audio::OutputRate)),
      _scratch(static_cast<std::size_t>(ScratchFrames * Audio::Channels)) {
    _retired.reserve(RetiredReserve);
    Listeners.reserve(4);
    _frameHook = FrameHooks::Add(
        FrameStage::Render, [] { AudioSystem::Get().SyncFrame(); }, FrameHookOrder);
}

AudioSystem::~AudioSystem() {
    CloseDevice();
    Detach();
}

int AudioSystem::Acquire(AudioSource& source) {
    for (int voice = 0; voice < Mixer::VoiceCount; ++voice) {
        if (Owners[static_cast<std::size_t>(voice)] == nullptr) {
            Owners[static_cast<std::size_t>(voice)] = &source;
            return voice;
        }
    }
    // Warned once per shortage: Release clears the flag, so the next time no voice is free is
    // reported again.
    if (!_warnedBusy) {
        _warnedBusy = true;
        Log::Warning(fmt::format("Audio: all {} voices are busy; \"{}\" was not started", Mixer::VoiceCount,
                                 source.Object().Name()));
    }
    return -1;
}

void AudioSystem::Release(int voice, std::shared_ptr<const AudioClip> clip) {
    Owners[static_cast<std::size_t>(voice)] = nullptr;
    _warnedBusy = false;
    Retire(std::move(clip));
}

void AudioSystem::Retire(std::shared_ptr<const AudioClip> clip) {
    if (clip) {
        // Stamped with the last command posted so far, so the command that takes the clip from its
        // voice has to be posted before this call. Until that is applied, the rendering thread may
        // still read the clip.
        _retired.push_back({std::move(clip), Engine->PostedSerial()});
    }
}

void AudioSystem::ReleaseRetired() {
    std::uint64_t applied = Engine->AppliedSerial();
    // A clip retired at serial 12 stays while the mixer has applied 11 and goes once it reports
    // 12.
    std::erase_if(_retired, [applied](const Retired& retired) { return retired.Serial <= applied; });
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Erasing first keeps a listener from being listed twice and moves one added again to the
    // back, where SendListener picks it.
    std::erase(Listeners, &listener);
    Listeners.push_back(&listener);
    SendListener();
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(Listeners, &listener);
    SendListener();
}

void AudioSystem::SendListener() {
    Mixer::ListenerSettings next = Listener;
    if (Listeners.empty()) {
        next.Position = glm::vec3(0.0f);
        next.Right = glm::vec3(1.0f, 0.0f, 0.0f);
    } else {
        const Transform& transform = Listeners.back()->Transform();
        next.Position = transform.Position();
        next.Right = transform.Right();
    }
    if (next.Position != Listener.Position || next.Right != Listener.Right || next.Volume != Listener.Volume ||
        next.Paused != Listener.Paused) {
        Listener = next;
        Engine->SetListener(Listener);
    }
}

void AudioSystem::SyncFrame() {
    for (int voice = 0; voice < Mixer::VoiceCount; ++voice) {
        AudioSource* source = Owners[static_cast<std::size_t>(voice)];
        if (source == nullptr) {
            continue;
        }
        if (!source->IsPlaying()) {
            source->Release();
        } else if (glm::vec3 position = source->WorldPosition(); position != source->_settings.Position) {
            source->_settings.Position = position;
            source->Reconfigure();
        }
    }
    SendListener();

    // The running total is rounded, not each frame's share, so the fractions do not add up to a
    // drift. At 48 kHz and 144 frames a second the total goes 333, 667, 1000 and the frames get
    // 333, 334 and 333 samples.
    double before = std::nearbyint(_elapsed * Engine->OutputRate());
    _elapsed += static_cast<double>(Time::UnscaledDelta());
    FrameSamples = static_cast<int>(std::nearbyint(_elapsed * Engine->OutputRate()) - before);
    // Rendering here as well as from the device or a capture would advance the mixer twice for the
    // same time.
    if (!DevicePulling() && !Capturing) {
        RenderFrameStep();
    }
    ReleaseRetired();
}

void AudioSystem::RenderFrameStep() {
    int remaining = FrameSamples;
    while (remaining > 0) {
        int frames = std::min(remaining, ScratchFrames);
        Engine->Render(std::span<float>(_scratch.data(), static_cast<std::size_t>(frames * Audio::Channels)));
        remaining -= frames;
    }
}

bool AudioSystem::OpenDevice() {
    if (Device != 0) {
        return true;
    }
    QuietDeviceLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(fmt::format("Audio: no sound output ({}); the game runs silent", SDL_GetError()));
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = Audio::OutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Audio::Channels;
    wanted.samples = DeviceBlockFrames;
    wanted.callback = PullFromDevice;
    wanted.userdata = Engine.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware runs at.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Log::Warning(fmt::format("Audio: no sound output ({}); the game runs silent", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Device = device;
    // A full command queue is drained on this thread while the device is locked out.
    Engine->SetOverflowHandler([this] {
        SDL_LockAudioDevice(Device);
        Engine->ApplyCommands();
        SDL_UnlockAudioDevice(Device);
    });
    // SDL opens a device paused, so the callback cannot run before the overflow handler is in
    // place. With a capture under way it stays paused until StopCapture.
    SDL_PauseAudioDevice(Device, Capturing ? 1 : 0);
    DeviceOpened();
    return true;
}

void AudioSystem::CloseDevice() {
    if (Device == 0) {
        return;
    }
    // Once this returns, the device's thread no longer uses the mixer. The overflow handler locks
    // the device by its id, so it is removed along with it.
    SDL_CloseAudioDevice(Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device = 0;
    Engine->SetOverflowHandler(nullptr);
}

// Frees the voices without posting anything and tells each owner it has none, so that no source
// keeps the number of a voice that may pass to another. Retired clips go regardless of their
// serials, so the device has to be closed first, as the destructor and Reset do.
void AudioSystem::Detach() {
    for (AudioSource*& source : Owners) {
        if (source != nullptr) {
            source->_voice = -1;
            source = nullptr;
        }
    }
    _retired.clear();
}

void AudioSystem::Reset() {
    CloseDevice();
    Capturing = false;
    Detach();
    Engine = std::make_unique<Mixer>(Audio::OutputRate);
    Listener = Mixer::ListenerSettings{};
    _elapsed = 0.0;
    FrameSamples = 0;
    _warnedBusy = false;
    SendListener();
}

namespace Audio {

bool OpenDevice() {
    return AudioSystem::Get().OpenDevice();
}

void CloseDevice() {
    AudioSystem::Get().CloseDevice();
}

bool DeviceOpen() {
    return AudioSystem::Get().Device != 0;
}

double Clock() {
    return AudioSystem::Get().Engine->Clock();
}

float ListenerVolume() {
    return AudioSystem::Get().Listener.Volume;
}

void SetListenerVolume(float volume) {
    AudioSystem& system = AudioSystem::Get();
    // NaN would pass through std::clamp unchanged, so a non-finite value becomes full volume; 1.5
    // is clamped to 1.
    system.Listener.Volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    system.Engine->SetListener(system.Listener);
}

bool ListenerPaused() {
    return AudioSystem::Get().Listener.Paused;
}

void SetListenerPaused(bool paused) {
    AudioSystem& system = AudioSystem::Get();
    if (system.Listener.Paused != paused) {
        system.Listener.Paused = paused;
        system.Engine->SetListener(system.Listener);
    }
}

bool StartCapture() {
    AudioSystem& system = AudioSystem::Get();
    if (!system.Capturing && system.Device != 0) {
        // Once this returns the device's thread is out of the mixer and stays out.
        SDL_PauseAudioDevice(system.Device, 1);
    }
    system.Capturing = true;
    return true;
}

void StopCapture() {
    AudioSystem& system = AudioSystem::Get();
    if (system.Capturing && system.Device != 0) {
        SDL_PauseAudioDevice(system.Device, 0);
    }
    system.Capturing = false;
}

bool Capturing() {
    return AudioSystem::Get().Capturing;
}

int CaptureFrameLength() {
    // Counted in sample frames, so a buffer for Capture needs this many times Channels floats.
    return std::max(0, AudioSystem::Get().FrameSamples);
}

bool Capture(std::span<float> out) {
    AudioSystem& system = AudioSystem::Get();
    if (!system.Capturing || out.size() % Channels != 0) {
        return false;
    }
    system.Engine->Render(out);
    return true;
}

Mixer& Engine() {
    return *AudioSystem::Get().Engine;
}

void Reset() {
    AudioSystem::Get().Reset();
}

}  // namespace Audio
}  // namespace tarvik

#pragma once

#include <span>

namespace tarvik {

class Mixer;

/// The sound output: one mixer, its clock, the listener's volume and pause, and the recording tap.
/// Sounds play through `AudioSource` behaviours; the `AudioListener` behaviour places the ears.
///
/// The mixer always runs. With a sound device open it is rendered by the device; without one
/// (a headless run, no sound card) it advances by each frame's unscaled time, so clocks, starts and
/// ends behave the same. While capturing, nothing renders it but `Capture`. The time scale never
/// changes any of this. Main thread only.
namespace Audio {

/// Mono sources are mixed to this many interleaved channels (stereo).
inline constexpr int Channels = 2;
/// Output sample rate in Hz; the device converts when it runs at another rate.
inline constexpr int OutputRate = 48000;

/// Opens the default sound device. Without one it logs a single warning and returns false; the
/// game then runs silent with the mixer on the frame clock. Headless and fixed-step runs never call this.
bool OpenDevice();
/// Closes the device (joining its thread); the mixer goes back to the frame clock.
void CloseDevice();
[[nodiscard]] bool DeviceOpen();

/// The audio clock in seconds: output rendered while the listener was not paused. It moves in
/// the device's blocks (or once a frame without one). Starts on it are exact to the sample.
[[nodiscard]] double Clock();

/// Volume of the whole mix, 0..1.
[[nodiscard]] float ListenerVolume();
void SetListenerVolume(float volume);
/// Freezes the clock and every source but those that ignore the pause; they resume where they were.
[[nodiscard]] bool ListenerPaused();
void SetListenerPaused(bool paused);

/// Recording: from `StartCapture` to `StopCapture` the device stops pulling the mix (it plays
/// silence) and the recorder pulls it frame by frame instead.
bool StartCapture();
void StopCapture();
[[nodiscard]] bool Capturing();
/// Sample frames that make up this frame's unscaled time step (800 at 60 steps a second); the
/// steps add up without drift.
[[nodiscard]] int CaptureFrameLength();
/// Renders the next `out.size() / Channels` sample frames of the mix, interleaved; false when not capturing.
bool Capture(std::span<float> out);

/// The engine itself, for tests and benchmarks.
[[nodiscard]] Mixer& Engine();

/// Back to start-up: no device, no capture, a fresh mixer at clock 0, every source silent (tests).
void Reset();

}  // namespace Audio
}  // namespace tarvik

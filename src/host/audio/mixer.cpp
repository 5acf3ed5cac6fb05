/*
 * Turns posted commands into mixed stereo blocks. The control calls each fill a Command and hand
 * it to Post, which numbers it and pushes it on the ring. Render drains the ring through
 * ApplyCommands and Apply, then adds the active voices to the zeroed buffer through RenderVoice.
 * The plain fields of a voice and the listener are touched only while commands are applied or a
 * block is rendered, so those two must not overlap; the control side reads a voice back through
 * its two atomics.
 */
#include "host/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "host/audio/audio_clip.h"

namespace tarvik {
namespace {

constexpr int MinOutputRate = 8000;
constexpr int MaxOutputRate = 192000;
// A Butterworth response: flat up to the cutoff, no resonant bump.
constexpr double FilterQ = std::numbers::sqrt2 / 2.0;
// Below this, minimum distances would divide by nothing.
constexpr float SmallestDistance = 1e-4f;
// Start times beyond this many samples (about six years at 48 kHz) are taken as never.
constexpr double FarthestWait = 1e13;

std::int64_t SamplesOf(double seconds, int rate) {
    double samples = std::nearbyint(seconds * rate);
    // Every comparison with NaN is false, so the test is written as a negation to catch it along
    // with zero and negative times.
    if (!(samples > 0.0)) {
        return 0;  // also NaN
    }
    // The cap comes before the cast because converting a double too large for the integer type is
    // undefined; infinity lands on the cap too.
    return static_cast<std::int64_t>(std::min(samples, FarthestWait));
}

float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// A NaN would turn the read position into an index out of the clip.
Mixer::VoiceSettings Sanitized(Mixer::VoiceSettings settings) {
    // Of the ranges, only the pitch is clamped here. RenderVoice clamps volume and blend, Balance
    // the pan, and Tune the low end of the cutoff.
    const Mixer::VoiceSettings defaults;
    settings.Volume = FiniteOr(settings.Volume, 0.0f);
    // A negative pitch would walk the read position below the clip's first sample, hence the
    // positive lower bound.
    settings.Pitch = std::clamp(FiniteOr(settings.Pitch, defaults.Pitch), Mixer::MinPitch, Mixer::MaxPitch);
    settings.Pan = FiniteOr(settings.Pan, defaults.Pan);
    settings.SpatialBlend = FiniteOr(settings.SpatialBlend, defaults.SpatialBlend);
    settings.MinDistance = FiniteOr(settings.MinDistance, defaults.MinDistance);
    settings.MaxDistance = FiniteOr(settings.MaxDistance, defaults.MaxDistance);
    settings.Cutoff = FiniteOr(settings.Cutoff, defaults.Cutoff);
    for (int axis = 0; axis < 3; ++axis) {
        settings.Position[axis] = FiniteOr(settings.Position[axis], 0.0f);
    }
    return settings;
}

// Balance of a mono sound between two speakers: the centre keeps full gain in both.
void Balance(float side, float& left, float& right) {
    // A side of 0.5 gives left 0.5 and right 1; a side of -1 gives left 1 and right 0.
    side = std::clamp(side, -1.0f, 1.0f);
    left = std::min(1.0f, 1.0f - side);
    right = std::min(1.0f, 1.0f + side);
}

}  // namespace

// One queue entry with room for every kind; each kind reads only the fields it needs. Settings
// travel by value, but the clip travels as a pointer.
struct Mixer::Command {
    enum class Kind : std::uint8_t { Start, Stop, Seek, Configure, Listener };
    Kind What = Kind::Stop;
    int Voice = 0;
    // Post counts from 1, which leaves 0 free to mean that nothing was applied.
    std::uint64_t Serial = 0;
    const AudioClip* Clip = nullptr;
    VoiceSettings Settings;
    ListenerSettings Listener;
    double Sample = 0.0;
    StartTime When;
    std::uint32_t Generation = 0;
};

struct Mixer::Voice {
    const float* Data = nullptr;
    std::int64_t Length = 0;
    int ClipRate = 1;
    VoiceSettings Settings;
    // Read position in clip samples, with a fraction. A seek may leave it past the end until the
    // next render.
    double Pos = 0.0;
    std::int64_t Wait = 0;  // output samples until it sounds
    bool Active = false;
    bool Fresh = false;  // its first sounding block takes the gains at once instead of gliding
    std::uint32_t Generation = 0;
    // The gains the last rendered block was heading for, from which the next block's glide starts.
    float GainLeft = 0.0f;
    float GainRight = 0.0f;

    // Low-pass biquad, direct form I. While off, the inputs still pass through the state so that
    // switching it on does not click.
    bool Filtering = false;
    float B0 = 1.0f, B1 = 0.0f, B2 = 0.0f, A1 = 0.0f, A2 = 0.0f;
    float X1 = 0.0f, X2 = 0.0f, Y1 = 0.0f, Y2 = 0.0f;

    // Holds 0 until a start has ended, so a start numbered 0 cannot be told from no end at all.
    std::atomic<std::uint32_t> Ended{0};
    std::atomic<double> Published{0.0};

    // Works from Settings.Cutoff, so the new settings must be stored first. The filter is also off
    // from half the output rate upwards: at 8000 Hz output, a cutoff of 4000 bypasses it.
    void Tune(int outputRate) {
        float cutoff = Settings.Cutoff;
        bool on = cutoff < OpenCutoff && cutoff < 0.5f * static_cast<float>(outputRate);
        if (on && !Filtering) {
            // The outputs are not updated while the filter is off. What was heard then was the
            // input itself, so the last inputs stand in for them.
            Y1 = X1;
            Y2 = X2;
        }
        Filtering = on;
        if (!on) {
            return;
        }
        double w0 =
            2.0 * std::numbers::pi * std::max(static_cast<double>(cutoff), static_cast<double>(MinCutoff)) / outputRate;
        double cosW = std::cos(w0);
        double alpha = std::sin(w0) / (2.0 * FilterQ);
        double a0 = 1.0 + alpha;
        // Dividing by a0 here spares the sample loop a division. For a cutoff of 12000 Hz at 48000
        // Hz, cosW is 0 and a0 about 1.707, so B0 is 0.293, B1 0.586, A1 0 and A2 0.172. The B
        // values then sum to 1 + A1 + A2, which leaves a constant signal at its own level.
        B0 = static_cast<float>((1.0 - cosW) / 2.0 / a0);
        B1 = static_cast<float>((1.0 - cosW) / a0);
        B2 = B0;
        A1 = static_cast<float>(-2.0 * cosW / a0);
        A2 = static_cast<float>((1.0 - alpha) / a0);
    }
};

static_assert(std::atomic<double>::is_always_lock_free, "positions are published without a lock");

Mixer::Mixer(int outputRate)
    : _outputRate(outputRate),
      _voices(std::make_unique<std::array<Voice, VoiceCount>>()),
      _queue(std::make_unique<CommandRing<Command, 2048>>()) {
    // The rate later divides filter angles, read steps and the clock, so zero must not get
    // through.
    if (outputRate < MinOutputRate || outputRate > MaxOutputRate) {
        throw std::invalid_argument(
            fmt::format("mixer output rate {} is outside {}..{}", outputRate, MinOutputRate, MaxOutputRate));
    }
}

// Defined here because the header only declares Voice and Command, and the unique_ptr members need
// the full types to delete them.
Mixer::~Mixer() = default;

std::uint64_t Mixer::Post(const Command& command) {
    Command posted = command;
    posted.Serial = ++_posted;
    // The loop ends only when a slot is free, so a handler that returns without draining the queue
    // would keep it spinning. Without a handler this thread becomes the ring's consumer for the
    // moment.
    while (!_queue->TryPush(posted)) {
        if (_onOverflow) {
            _onOverflow();
        } else {
            ApplyCommands();
        }
    }
    return posted.Serial;
}

// Only the clip's address is queued; its samples and rate are looked up when the command is
// applied.
std::uint64_t Mixer::Start(int voice, const AudioClip& clip, const VoiceSettings& settings, double fromSample,
                           StartTime when, std::uint32_t generation) {
    Command command;
    command.What = Command::Kind::Start;
    command.Voice = voice;
    command.Clip = &clip;
    command.Settings = settings;
    command.Sample = fromSample;
    command.When = when;
    command.Generation = generation;
    return Post(command);
}

std::uint64_t Mixer::Stop(int voice) {
    Command command;
    command.What = Command::Kind::Stop;
    command.Voice = voice;
    return Post(command);
}

std::uint64_t Mixer::Seek(int voice, double sample) {
    Command command;
    command.What = Command::Kind::Seek;
    command.Voice = voice;
    command.Sample = sample;
    return Post(command);
}

std::uint64_t Mixer::Configure(int voice, const VoiceSettings& settings) {
    Command command;
    command.What = Command::Kind::Configure;
    command.Voice = voice;
    command.Settings = settings;
    return Post(command);
}

std::uint64_t Mixer::SetListener(const ListenerSettings& listener) {
    Command command;
    command.What = Command::Kind::Listener;
    command.Listener = listener;
    return Post(command);
}

// An index out of range throws std::out_of_range here and in Position, whereas Apply drops a
// command for such a voice. The acquire pairs with the release in EndVoice.
std::uint32_t Mixer::EndedGeneration(int voice) const {
    return (*_voices).at(static_cast<std::size_t>(voice)).Ended.load(std::memory_order_acquire);
}

double Mixer::Position(int voice) const {
    return (*_voices).at(static_cast<std::size_t>(voice)).Published.load(std::memory_order_relaxed);
}

void Mixer::ApplyCommands() {
    std::uint64_t last = 0;
    while (std::optional<Command> command = _queue->TryPop()) {
        Apply(*command);
        last = command->Serial;
    }
    // The serial is published once, after the whole batch. A control thread that reads it
    // therefore knows that the voices have already let go of the clips those commands replaced or
    // stopped. An empty queue leaves the old serial standing.
    if (last != 0) {
        _applied.store(last, std::memory_order_release);
    }
}

// Every end goes through here: played out, stopped or replaced. Ended is stored last, so a reader
// that sees the generation does not see the position from before the end. Data stays set but is
// not read while Active is false.
void Mixer::EndVoice(Voice& voice) {
    voice.Active = false;
    voice.Pos = 0.0;
    voice.Wait = 0;
    voice.Published.store(0.0, std::memory_order_relaxed);
    voice.Ended.store(voice.Generation, std::memory_order_release);
}

void Mixer::Apply(const Command& command) {
    if (command.What == Command::Kind::Listener) {
        _listener = command.Listener;
        // One dot product tests all six components, since a NaN or infinity in any of them makes
        // the result non-finite. Both vectors are then reset together.
        if (!std::isfinite(glm::dot(_listener.Position, _listener.Right))) {
            _listener.Position = glm::vec3(0.0f);
            _listener.Right = glm::vec3(1.0f, 0.0f, 0.0f);
        }
        _listener.Volume = FiniteOr(_listener.Volume, 1.0f);
        return;
    }
    if (command.Voice < 0 || command.Voice >= VoiceCount) {
        return;
    }
    Voice& voice = (*_voices)[static_cast<std::size_t>(command.Voice)];
    switch (command.What) {
        case Command::Kind::Start: {
            // The old run must end before Generation is overwritten, or its own generation would
            // never be published.
            if (voice.Active) {
                EndVoice(voice);
            }
            std::span<const float> samples = command.Clip->Samples();
            voice.Data = samples.data();
            voice.Length = static_cast<std::int64_t>(samples.size());
            voice.ClipRate = command.Clip->SampleRate();
            voice.Settings = Sanitized(command.Settings);
            voice.Generation = command.Generation;
            voice.Active = true;
            voice.Fresh = true;
            voice.Pos = 0.0;
            // Cleared before Tune, which copies the inputs into the outputs when it switches the
            // filter on; the last clip's tail would otherwise leak into this one.
            voice.X1 = voice.X2 = voice.Y1 = voice.Y2 = 0.0f;
            voice.Filtering = false;
            voice.Tune(_outputRate);
            switch (command.When.When) {
                case StartTime::Kind::Now:
                    voice.Wait = 0;
                    break;
                case StartTime::Kind::AfterDelay:
                    voice.Wait = SamplesOf(command.When.Seconds, _outputRate);
                    break;
                case StartTime::Kind::AtClock:
                    // The clock time becomes a wait from now: 2 s at 48000 Hz is sample 96000, so
                    // with the clock at 90000 the voice waits 6000 samples.
                    voice.Wait =
                        std::max<std::int64_t>(0, SamplesOf(command.When.Seconds, _outputRate) - ClockSamples());
                    break;
            }
            // Seek places the read position from Sample under the same checks; Active is already
            // true, so it does not skip the voice.
            [[fallthrough]];
        }
        case Command::Kind::Seek: {
            if (!voice.Active) {
                break;
            }
            double at = std::isfinite(command.Sample) ? std::max(command.Sample, 0.0) : 0.0;
            // Position 2500 in a looping clip of 1000 samples becomes 500. An empty clip is left
            // out because fmod by zero gives NaN.
            if (voice.Settings.Loop && voice.Length > 0) {
                at = std::fmod(at, static_cast<double>(voice.Length));
            }
            // Past the end of a one-shot clip: it ends at the next render.
            voice.Pos = at;
            // Render publishes too, but a seek applied by an overflow handler shows before the
            // next block this way.
            voice.Published.store(at, std::memory_order_relaxed);
            break;
        }
        case Command::Kind::Stop:
            if (voice.Active) {
                EndVoice(voice);
            }
            break;
        case Command::Kind::Configure: {
            float oldCutoff = voice.Settings.Cutoff;
            voice.Settings = Sanitized(command.Settings);
            // Only the cutoff has derived values to recompute; the next RenderVoice reads the
            // other settings directly.
            if (voice.Settings.Cutoff != oldCutoff) {
                voice.Tune(_outputRate);
            }
            break;
        }
        case Command::Kind::Listener:
            break;
    }
}

// Adds one voice to the block. The pause test comes before the wait, so a paused voice neither
// counts down nor advances.
void Mixer::RenderVoice(Voice& voice, std::span<float> out, bool listenerPaused) {
    const VoiceSettings& settings = voice.Settings;
    if (listenerPaused && !settings.IgnorePause) {
        return;
    }
    auto frames = static_cast<std::int64_t>(out.size() / Channels);
    if (frames == 0) {
        return;
    }
    std::int64_t begin = 0;
    if (voice.Wait > 0) {
        // A wait of 700 in blocks of 512 leaves 188, and the second block then starts the sound at
        // frame 188. A wait of exactly one block starts it at the next block's first frame.
        if (voice.Wait >= frames) {
            voice.Wait -= frames;
            return;
        }
        begin = voice.Wait;
        voice.Wait = 0;
    }
    // The sample loop reads before it tests the position, so it has to begin inside the clip.
    if (voice.Pos >= static_cast<double>(voice.Length)) {
        // Seeked past the end, or the length is 0.
        if (!settings.Loop || voice.Length == 0) {
            EndVoice(voice);
            return;
        }
        voice.Pos = std::fmod(voice.Pos, static_cast<double>(voice.Length));
    }

    float flatLeft = 0.0f;
    float flatRight = 0.0f;
    Balance(settings.Pan, flatLeft, flatRight);
    float blend = std::clamp(settings.SpatialBlend, 0.0f, 1.0f);
    float placedLeft = 0.0f;
    float placedRight = 0.0f;
    if (blend > 0.0f) {
        glm::vec3 offset = settings.Position - _listener.Position;
        float distance = glm::length(offset);
        float nearest = std::max(settings.MinDistance, SmallestDistance);
        // std::clamp needs its lower bound not above its upper one, whatever distances were set.
        float farthest = std::max(settings.MaxDistance, nearest);
        // With distances 2 and 10, a source 4 away gets 0.5, one nearer than 2 gets 1, and one
        // beyond 10 stays at 0.2.
        float attenuation = nearest / std::clamp(distance, nearest, farthest);
        // The cosine of the angle to the right ear, as Right has unit length. A source on top of
        // the listener has no direction and is centred.
        float side = distance > SmallestDistance ? glm::dot(offset, _listener.Right) / distance : 0.0f;
        Balance(side, placedLeft, placedRight);
        placedLeft *= attenuation;
        placedRight *= attenuation;
    }
    float volume = std::clamp(settings.Volume, 0.0f, 1.0f);
    float targetLeft = volume * ((1.0f - blend) * flatLeft + blend * placedLeft);
    float targetRight = volume * ((1.0f - blend) * flatRight + blend * placedRight);

    // Gains glide across the block so that per-frame changes do not click.
    float gainLeft = voice.Fresh ? targetLeft : voice.GainLeft;
    float gainRight = voice.Fresh ? targetRight : voice.GainRight;
    // Cleared only here, past the early returns, so a voice that is paused or waiting still starts
    // at its full gains.
    voice.Fresh = false;
    // At least 1, because begin is below frames by now.
    auto span = static_cast<float>(frames - begin);
    float stepLeft = (targetLeft - gainLeft) / span;
    float stepRight = (targetRight - gainRight) / span;

    // Clip samples per output sample: a 44100 Hz clip at 48000 Hz output and pitch 1 advances by
    // 0.91875.
    double step = static_cast<double>(settings.Pitch) * voice.ClipRate / _outputRate;
    auto length = static_cast<double>(voice.Length);
    const float* data = voice.Data;
    double pos = voice.Pos;
    float* sample = out.data() + begin * Channels;
    bool ended = false;
    for (std::int64_t i = begin; i < frames; ++i) {
        auto index = static_cast<std::int64_t>(pos);
        auto fraction = static_cast<float>(pos - static_cast<double>(index));
        float current = data[index];
        // The last sample blends towards the first in a loop, which joins the seam, and towards
        // silence otherwise.
        float next = index + 1 < voice.Length ? data[index + 1] : (settings.Loop ? data[0] : 0.0f);
        float x = current + (next - current) * fraction;
        if (voice.Filtering) {
            float y =
                voice.B0 * x + voice.B1 * voice.X1 + voice.B2 * voice.X2 - voice.A1 * voice.Y1 - voice.A2 * voice.Y2;
            voice.X2 = voice.X1;
            voice.X1 = x;
            voice.Y2 = voice.Y1;
            voice.Y1 = y;
            x = y;
        } else {
            voice.X2 = voice.X1;
            voice.X1 = x;
        }
        // Stepping before use makes the block's last frame reach the target.
        gainLeft += stepLeft;
        gainRight += stepRight;
        sample[0] += x * gainLeft;
        sample[1] += x * gainRight;
        sample += Channels;
        pos += step;
        if (pos >= length) {
            if (!settings.Loop) {
                ended = true;
                break;
            }
            // One step can pass several lengths of a tiny clip: from position 1 in a clip of 2, a
            // step of 3 reaches 4 and wraps to 0.
            pos = std::fmod(pos, length);
        }
    }
    // Storing the targets rather than the running sums drops the rounding error of the repeated
    // additions.
    voice.GainLeft = targetLeft;
    voice.GainRight = targetRight;
    voice.Pos = pos;
    // Comes after the position is saved, since EndVoice resets it to 0.
    if (ended) {
        EndVoice(voice);
    }
}

void Mixer::Render(std::span<float> interleaved) {
    ApplyCommands();
    // Voices add to the buffer, so whatever the caller left in it must go first.
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
    bool paused = _listener.Paused;
    for (Voice& voice : *_voices) {
        if (voice.Active) {
            RenderVoice(voice, interleaved, paused);
        }
    }
    float volume = std::clamp(_listener.Volume, 0.0f, 1.0f);
    for (float& sample : interleaved) {
        // Two voices at 0.8 sum to 1.6 and are cut to 1; at a listener volume of 0.5 the same sum
        // fits as 0.8.
        sample = std::clamp(sample * volume, -1.0f, 1.0f);
    }
    // Voices that ended in this block are inactive by now, so the 0 published by EndVoice stands.
    for (Voice& voice : *_voices) {
        if (voice.Active) {
            voice.Published.store(voice.Pos, std::memory_order_relaxed);
        }
    }
    // Advanced after the voices, so the next batch of commands measures its waits from the first
    // frame of the next block. A buffer of 960 floats adds 480.
    if (!paused) {
        _clock.store(ClockSamples() + static_cast<std::int64_t>(interleaved.size() / Channels),
                     std::memory_order_release);
    }
}

}  // namespace tarvik

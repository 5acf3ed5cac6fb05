#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarvik {

/// A mono sound held in memory as float samples, nominally in -1..1. Immutable once made, so the
/// mixer reads it on the audio thread without a lock; share it as `std::shared_ptr<const AudioClip>`.
class AudioClip {
public:
    /// Highest sample rate a clip may have, in Hz.
    static constexpr int MaxSampleRate = 192000;

    /// Takes over the buffer (no copy) and touches nothing of the mixer, so a clip can be made on
    /// any thread while sound plays. Throws std::invalid_argument for a rate outside 1..MaxSampleRate.
    [[nodiscard]] static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples,
                                                                 int sampleRate);

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] std::size_t SampleCount() const { return _samples.size(); }
    [[nodiscard]] std::span<const float> Samples() const { return _samples; }
    /// Length in seconds at pitch 1.
    [[nodiscard]] double Length() const { return static_cast<double>(_samples.size()) / _sampleRate; }

private:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    std::string _name;
    std::vector<float> _samples;
    int _sampleRate;
};

}  // namespace tarvik

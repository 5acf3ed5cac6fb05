/*
 * Checks the sample rate before a clip is built, so each clip made has a rate its length can be
 * divided by.
 */
#include "host/audio/audio_clip.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace tarvik {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _sampleRate(sampleRate) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate < 1 || sampleRate > MaxSampleRate) {
        throw std::invalid_argument(
            fmt::format("audio clip \"{}\": sample rate {} is outside 1..{}", name, sampleRate, MaxSampleRate));
    }
    // The constructor is private and out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), sampleRate));
}

}  // namespace tarvik

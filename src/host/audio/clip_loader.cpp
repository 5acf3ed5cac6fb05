#include "host/audio/clip_loader.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "host/app/log.h"
#include "host/audio/audio_clip.h"
#include "host/system/resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tarvik {
namespace {

constexpr std::string_view OggExtension = ".ogg";
// The length a file claims only sizes the buffer up front, and a damaged file may claim billions of
// samples; so at most this many samples are reserved for each byte of file. Music packs far fewer,
// and a longer stream (mostly silence) simply grows the buffer as it decodes.
constexpr std::size_t MostSamplesPerByte = 64;

struct VorbisCloser {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

}  // namespace

namespace ClipLoader {

std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) {
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.sample_rate < 1 || info.sample_rate > AudioClip::MaxSampleRate) {
        return nullptr;
    }
    auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> mono;
    mono.reserve(
        std::min<std::size_t>(stb_vorbis_stream_length_in_samples(vorbis.get()), bytes.size() * MostSamplesPerByte));
    std::vector<float> frame(4096 * channels);
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, frame.data(),
                                                              static_cast<int>(frame.size()));
        if (frames <= 0) {
            break;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += frame[i * channels + c];
            }
            mono.push_back(sum / static_cast<float>(channels));
        }
    }
    return AudioClip::Create(std::move(name), std::move(mono), static_cast<int>(info.sample_rate));
}

std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const std::string& name : Resources::List(folder)) {
        if (!Resources::Find(name, OggExtension)) {
            continue;
        }
        std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBytes(name, OggExtension);
        std::string shortName = name.substr(name.find_last_of('/') + 1);
        std::shared_ptr<const AudioClip> clip = bytes ? Decode(shortName, *bytes) : nullptr;
        if (clip) {
            clips.push_back(std::move(clip));
        } else {
            Log::Warning(fmt::format("Audio: \"{}\" is no readable Ogg Vorbis file; skipped", name));
        }
    }
    return clips;
}

}  // namespace ClipLoader
}  // namespace tarvik

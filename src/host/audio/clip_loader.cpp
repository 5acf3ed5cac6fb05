/*
 * Turns Ogg Vorbis and WAV bytes into mono clips by averaging the channels of each frame.
 * LoadFolder lists a resources folder, reads each file it finds and hands the bytes to the decoder
 * for its extension. Decode leaves the work to stb_vorbis, while DecodeWav walks the chunks itself
 * with the small readers above it. Both answer bad input with null and check the rate before
 * AudioClip::Create, which would otherwise throw; LoadFolder turns a null into a warning and goes
 * on.
 */
#include "host/audio/clip_loader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "host/app/log.h"
#include "host/audio/audio_clip.h"
#include "host/system/resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tarvik {
namespace {

constexpr std::string_view OggExtension = ".ogg";
constexpr std::string_view WavExtension = ".wav";
constexpr std::uint16_t WavPcm = 1;
constexpr std::uint16_t WavFloat = 3;
constexpr std::uint16_t WavExtensible = 0xFFFE;
constexpr std::uint16_t MostWavChannels = 64;
// The length a file claims only sizes the buffer up front, and a damaged file may claim billions of
// samples; so at most this many samples are reserved for each byte of file. Music packs far fewer,
// and a longer stream (mostly silence) simply grows the buffer as it decodes.
constexpr std::size_t MostSamplesPerByte = 64;

// Lets the unique_ptr in Decode close the stream on each way out, the early return for a bad rate
// included.
struct VorbisCloser {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

// Builds the value from the last byte down, so the first ends up lowest: 0x44 0xAC gives 0xAC44,
// or 44100. Bounds are the caller's duty, and count must be 1 to 4 to fit the result.
std::uint32_t ReadLittle(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    // Room is checked for four bytes, so a tag must not be longer than that.
    return at + 4 <= bytes.size() &&
           std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// One sample of the given layout, scaled to -1..1.
float WavSample(std::span<const std::uint8_t> bytes, std::size_t at, std::uint16_t format, int bytesPerSample) {
    std::uint32_t raw = ReadLittle(bytes, at, bytesPerSample);
    if (format == WavFloat) {
        auto value = std::bit_cast<float>(raw);
        // Float samples are not scaled or clamped. NaN or infinity becomes silence, as it would
        // otherwise spoil the average of the whole frame.
        return std::isfinite(value) ? value : 0.0f;
    }
    if (bytesPerSample == 1) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
        return (static_cast<float>(raw) - 128.0f) / 128.0f;
    }
    int bits = bytesPerSample * 8;
    // Sign-extend from the sample's own width.
    auto value = static_cast<std::int32_t>(raw << (32 - bits)) >> (32 - bits);
    // For 16 bits, raw 0xC000 sign-extends to -16384, and divided by 32768 gives -0.5. The
    // division is done in double because a float cannot hold each 32-bit value exactly.
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(1u << (bits - 1)));
}

// What decoding needs from the "fmt " chunk. Once ReadWavFormat returns it, Format is WavPcm or
// WavFloat, never WavExtensible.
struct WavFormat {
    std::uint16_t Format = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint16_t Bits = 0;
};

std::optional<WavFormat> ReadWavFormat(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    // The last field read below ends at byte 16, and ReadLittle does not check bounds.
    if (size < 16) {
        return std::nullopt;
    }
    WavFormat format{.Format = static_cast<std::uint16_t>(ReadLittle(bytes, at, 2)),
                     .Channels = static_cast<std::uint16_t>(ReadLittle(bytes, at + 2, 2)),
                     .Rate = ReadLittle(bytes, at + 4, 4),
                     .Bits = static_cast<std::uint16_t>(ReadLittle(bytes, at + 14, 2))};
    if (format.Format == WavExtensible) {
        // The sub-format's first two bytes name the sample kind.
        if (size < 26) {
            return std::nullopt;
        }
        format.Format = static_cast<std::uint16_t>(ReadLittle(bytes, at + 24, 2));
    }
    bool integer =
        format.Format == WavPcm && (format.Bits == 8 || format.Bits == 16 || format.Bits == 24 || format.Bits == 32);
    bool floating = format.Format == WavFloat && format.Bits == 32;
    // With at least one channel and 8 bits or more, the frame size DecodeWav divides by cannot be
    // zero.
    if (!(integer || floating) || format.Channels < 1 || format.Channels > MostWavChannels || format.Rate < 1 ||
        format.Rate > static_cast<std::uint32_t>(AudioClip::MaxSampleRate)) {
        return std::nullopt;
    }
    return format;
}

}  // namespace

namespace ClipLoader {

std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes) {
    // stb_vorbis takes the length as an int, so a larger buffer could not be passed on.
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
    // Holds whole frames of interleaved channels: 8192 floats for stereo. The call below is given
    // the size in floats but returns a count of frames.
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
            // Averaging rather than summing keeps the mix in range: 0.8 and 0.4 give 0.6, not 1.2.
            mono.push_back(sum / static_cast<float>(channels));
        }
    }
    return AudioClip::Create(std::move(name), std::move(mono), static_cast<int>(info.sample_rate));
}

std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes) {
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return nullptr;
    }
    std::optional<WavFormat> format;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::size_t size = ReadLittle(bytes, at + 4, 4);
        std::size_t body = at + 8;
        // The loop condition guarantees that body is not past the end, so the subtraction cannot
        // wrap. A chunk that claims more than the file holds is cut to what is there.
        std::size_t available = std::min(size, bytes.size() - body);
        if (TagAt(bytes, at, "fmt ")) {
            format = ReadWavFormat(bytes, body, available);
            if (!format) {
                return nullptr;
            }
        } else if (TagAt(bytes, at, "data")) {
            // The samples cannot be read without their layout, so a "data" chunk ahead of "fmt "
            // is refused.
            if (!format) {
                return nullptr;
            }
            int bytesPerSample = format->Bits / 8;
            std::size_t frameBytes = static_cast<std::size_t>(bytesPerSample) * format->Channels;
            // Rounds down, dropping a partial last frame: 10 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 2 frames.
            std::size_t frames = available / frameBytes;
            std::vector<float> mono(frames);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                float sum = 0.0f;
                for (std::size_t c = 0; c < format->Channels; ++c) {
                    sum += WavSample(bytes, body + frame * frameBytes + c * static_cast<std::size_t>(bytesPerSample),
                                     format->Format, bytesPerSample);
                }
                mono[frame] = sum / static_cast<float>(format->Channels);
            }
            return AudioClip::Create(std::move(name), std::move(mono), static_cast<int>(format->Rate));
        }
        // Chunks are padded to an even size.
        std::size_t next = body + size + (size & 1u);
        // A huge claimed size could wrap next round where std::size_t has 32 bits, and the walk
        // would then go backwards or never end.
        if (next <= at || size > bytes.size()) {
            break;
        }
        at = next;
    }
    return nullptr;
}

std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder) {
    struct Kind {
        std::string_view Extension;
        std::shared_ptr<const AudioClip> (*Decoder)(std::string, std::span<const std::uint8_t>);
        std::string_view Description;
    };
    static constexpr Kind Kinds[] = {{OggExtension, &Decode, "Ogg Vorbis"}, {WavExtension, &DecodeWav, "WAV"}};
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const std::string& name : Resources::List(folder)) {
        for (const Kind& kind : Kinds) {
            if (!Resources::Find(name, kind.Extension)) {
                continue;
            }
            std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBytes(name, kind.Extension);
            // "Music/Theme" becomes "Theme". Without a slash, npos + 1 wraps to 0 and the whole
            // name is kept.
            std::string shortName = name.substr(name.find_last_of('/') + 1);
            // A failed read becomes null too, and so ends in the same warning as a failed decode.
            std::shared_ptr<const AudioClip> clip = bytes ? kind.Decoder(shortName, *bytes) : nullptr;
            // A file that holds no samples would take the place of the music and play nothing.
            if (clip && clip->SampleCount() > 0) {
                clips.push_back(std::move(clip));
            } else {
                Log::Warning(fmt::format("Audio: \"{}\" is no readable {} file; skipped", name, kind.Description));
            }
        }
    }
    return clips;
}

}  // namespace ClipLoader
}  // namespace tarvik

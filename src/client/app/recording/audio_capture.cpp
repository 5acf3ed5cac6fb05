/*
 * Writes the host's mixed sound to a WAV file beside a video recording and later joins the two
 * through ffmpeg. TryStart opens the file with a header of size zero and starts the host capture;
 * Frame then appends one video frame's samples at a time. Pause compares the samples received with
 * what the counted frames call for and fills the gap with silence, and Close puts the real sizes
 * into the header. Mux works on finished files, so the WAV has to be closed first.
 */
#include "client/app/recording/audio_capture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "client/app/recording/ffmpeg_sink.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "host/audio/audio.h"
#include "host/audio/mixer.h"
#include "host/system/child_process.h"

namespace tarvik {

namespace {

constexpr std::size_t WriteBufferBytes = std::size_t{64} * 1024;
constexpr int MinBufferFrames = 4096 * 2;

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

int AudioCapture::ChannelsOf(SpeakerMode mode) {
    switch (mode) {
        case SpeakerMode::Mono:
            return 1;
        case SpeakerMode::Stereo:
            return 2;
        case SpeakerMode::Quad:
            return 4;
        case SpeakerMode::Surround:
            return 5;
        case SpeakerMode::Mode5Point1:
            return 6;
        case SpeakerMode::Mode7Point1:
            return 8;
        default:
            return 2;
    }
}

std::unique_ptr<AudioCapture> AudioCapture::TryStart(const std::string& path, int fps, std::string& why) {
    // The host mixes to interleaved stereo at its fixed output rate.
    static_assert(Audio::Channels == 2);
    const int channels = ChannelsOf(SpeakerMode::Stereo);
    const int rate = Audio::Engine().OutputRate();
    if (rate <= 0) {
        why = "no audio output";
        return nullptr;
    }
    std::unique_ptr<AudioCapture> capture;
    try {
        capture = std::make_unique<AudioCapture>(path, rate, channels, fps);
    } catch (const std::exception& error) {
        why = "cannot write " + std::filesystem::path(path).filename().string() + ": " + error.what();
        return nullptr;
    }
    if (!capture->Resume()) {
        capture->Close();
        capture.reset();
        TryDelete(path);
        why = "starting the audio capture failed";
        return nullptr;
    }
    return capture;
}

AudioCapture::AudioCapture(const std::string& path, int rate, int channels, int fps)
    : _rate(rate), _channels(channels), _fps(fps < 2 ? 1 : fps) {
    // The buffers hold at least 8192 sample frames: at 48000 Hz and 60 fps a video frame needs
    // only 800, so stereo gets 16384 floats and 65536 bytes. At 1 fps the need is 48000 and wins.
    // An fps below 2 counts as 1, which keeps the division away from zero.
    const std::size_t floats =
        static_cast<std::size_t>(channels) * static_cast<std::size_t>(std::max(rate / _fps, MinBufferFrames));
    _floats.assign(floats, 0.0f);
    _bytes.assign(floats * sizeof(float), 0);
    _file = std::fopen(path.c_str(), "wb");
    if (_file == nullptr) {
        throw std::runtime_error(ErrnoText());
    }
    std::setvbuf(_file, nullptr, _IOFBF, WriteBufferBytes);
    // The zero size only reserves the 44 bytes, so samples start at their final offset; Close
    // overwrites them.
    const std::array<std::uint8_t, HeaderBytes> header = Header(0, _rate, _channels);
    if (std::fwrite(header.data(), 1, header.size(), _file) != header.size()) {
        const std::string message = ErrnoText();
        // The destructor does not run for an object whose constructor throws, so the file is
        // closed by hand here.
        std::fclose(_file);
        _file = nullptr;
        throw std::runtime_error(message);
    }
    _launches = LaunchCount();
}

AudioCapture::~AudioCapture() {
    if (_running || _file != nullptr) {
        Close();
    }
}

double AudioCapture::Seconds() const {
    return _rate > 0 ? static_cast<double>(_samples) / _rate : 0.0;
}

// Callers stop once Error is set, so the first write failure is the one kept. As the file is
// buffered, a full disk may show only at a later write or in Close.
void AudioCapture::WriteBytes(const void* data, std::size_t size) {
    if (std::fwrite(data, 1, size, _file) != size) {
        Error = "wav write: " + ErrnoText();
    }
}

void AudioCapture::Frame() {
    if (!_running || Error) {
        return;
    }
    // Counted before the samples are fetched: a frame for which the host has nothing still adds to
    // the expected length, and PadSegment makes up its sound.
    ++_segFrames;
    const int n = std::max(0, Audio::CaptureFrameLength());
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(_channels);
    if (_floats.size() < count) {
        _floats.assign(count, 0.0f);
        _bytes.assign(count * sizeof(float), 0);
    }
    std::span<float> samples(_floats.data(), count);
    if (n == 0 || !Audio::Capture(samples)) {
        return;
    }
    // Little-endian IEEE floats as they lie in memory are what the file holds.
    WriteBytes(samples.data(), samples.size_bytes());
    _samples += n;
    _segSamples += n;
}

int AudioCapture::LaunchCount() {
    static_assert(static_cast<int>(SfxId::LaunchWater) == LaunchKinds - 1, "the launch sounds come first");
    int count = 0;
    for (int kind = 0; kind < LaunchKinds; ++kind) {
        count += SfxDirector::Played[static_cast<std::size_t>(kind)];
    }
    return count;
}

// Compares the running total with the one from the last look and stores the new one, so three
// launches between two looks give a single true.
bool AudioCapture::LaunchStarted() {
    const int count = LaunchCount();
    const bool started = count > _launches;
    _launches = count;
    return started;
}

void AudioCapture::Pause() {
    if (!_running) {
        return;
    }
    PadSegment();
    Audio::StopCapture();
    _running = false;
}

bool AudioCapture::Resume() {
    if (_running) {
        return true;
    }
    _running = Audio::StartCapture();
    // Launches during a cut are not marked.
    _launches = LaunchCount();
    return _running;
}

// The length is worked out over the whole stretch, so rounding does not add up frame by frame. At
// 48000 Hz and 60 fps, 90 frames call for 72000 samples; with 71500 received, 500 sample frames of
// silence follow, or 4000 stereo bytes.
void AudioCapture::PadSegment() {
    // Halves go to the even neighbour under the default rounding mode.
    const auto expected = static_cast<std::int64_t>(
        std::nearbyint(static_cast<double>(_segFrames) * static_cast<double>(_rate) / static_cast<double>(_fps)));
    const std::int64_t missing = expected - _segSamples;
    // Reset before the early return, so the next stretch starts from zero even when nothing is
    // padded; a surplus is not carried over.
    _segFrames = 0;
    _segSamples = 0;
    if (missing < 1 || Error || _file == nullptr) {
        return;
    }
    std::fill(_bytes.begin(), _bytes.end(), std::uint8_t{0});
    const std::int64_t frameBytes = static_cast<std::int64_t>(_channels) * 4;
    const std::int64_t chunkFrames = static_cast<std::int64_t>(_bytes.size()) / frameBytes;
    // With 8192 frames per chunk, 20000 missing ones go out as 8192, 8192 and 3616. A write error
    // ends the loop.
    for (std::int64_t left = missing; left > 0 && !Error;) {
        const std::int64_t chunk = std::min(left, chunkFrames);
        WriteBytes(_bytes.data(), static_cast<std::size_t>(chunk * frameBytes));
        _samples += chunk;
        left -= chunk;
    }
}

void AudioCapture::Close() {
    // Pausing comes first: the padding still needs the open file and the byte buffer, and its
    // samples must be in the count that goes into the header.
    Pause();
    if (_file != nullptr) {
        const std::uint64_t dataBytes =
            static_cast<std::uint64_t>(_samples) * static_cast<std::uint64_t>(_channels) * 4u;
        const std::array<std::uint8_t, HeaderBytes> header = Header(dataBytes, _rate, _channels);
        bool ok = std::fflush(_file) == 0;
        ok = ok && std::fseek(_file, 0, SEEK_SET) == 0;
        ok = ok && std::fwrite(header.data(), 1, header.size(), _file) == header.size();
        ok = ok && std::fflush(_file) == 0;
        const std::string message = ok ? std::string() : ErrnoText();
        // The fclose call stands on the left so that it runs even after a failed step. An earlier
        // Error from writing is not replaced.
        ok = (std::fclose(_file) == 0) && ok;
        _file = nullptr;
        if (!ok && !Error) {
            Error = "wav close: " + (message.empty() ? ErrnoText() : message);
        }
    }
    std::vector<float>().swap(_floats);
    std::vector<std::uint8_t>().swap(_bytes);
}

std::array<std::uint8_t, AudioCapture::HeaderBytes> AudioCapture::Header(std::uint64_t dataBytes, int rate,
                                                                         int channels) {
    // At the clamp, 4294967259 + 36 gives 4294967295, the largest 32-bit value; without it the
    // size below would wrap to a small number.
    const auto data = static_cast<std::uint32_t>(std::min(dataBytes, MaxDataBytes));
    std::array<std::uint8_t, HeaderBytes> header{};
    Ascii(header, 0, "RIFF");
    // RIFF counts what follows its first 8 bytes: 44 - 8 = 36 header bytes plus the samples, so
    // 384000 bytes of data give 384036.
    U32(header, 4, data + 36u);
    Ascii(header, 8, "WAVE");
    Ascii(header, 12, "fmt ");
    U32(header, 16, 16);
    U16(header, 20, 3);  // IEEE float samples
    U16(header, 22, static_cast<std::uint16_t>(channels));
    U32(header, 24, static_cast<std::uint32_t>(rate));
    U32(header, 28, static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 4u);
    U16(header, 32, static_cast<std::uint16_t>(channels * 4));
    U16(header, 34, 32);
    Ascii(header, 36, "data");
    U32(header, 40, data);
    return header;
}

void AudioCapture::Ascii(std::span<std::uint8_t> header, int offset, const char* four) {
    for (int i = 0; i < 4; ++i) {
        header[static_cast<std::size_t>(offset) + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(four[i]);
    }
}

void AudioCapture::U16(std::span<std::uint8_t> header, int offset, std::uint16_t value) {
    header[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value & 0xFFu);
    header[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Lowest byte first, as RIFF asks on any machine: 384000 is 0x0005DC00 and is stored as 00 DC 05
// 00.
void AudioCapture::U32(std::span<std::uint8_t> header, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        header[static_cast<std::size_t>(offset) + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
    }
}

// Input 0 is the video and input 1 the WAV. The picture is copied without encoding it anew, while
// the sound becomes AAC. The apad filter has no end of its own, so -t ends the file: 12.5 seconds
// are passed as 12.500000, and a negative length as zero.
std::vector<std::string> AudioCapture::MuxArguments(const std::string& video, const std::string& wav,
                                                    const std::string& output, double videoSeconds) {
    // The sound is padded with silence and cut at the picture's own length. Cutting at the end of the shorter
    // stream instead lets the padded sound run on for several video frames before the muxer stops it.
    return {"-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-i",
            FfmpegSink::FileArgument(video),
            "-i",
            FfmpegSink::FileArgument(wav),
            "-map",
            "0:v:0",
            "-map",
            "1:a:0",
            "-c:v",
            "copy",
            "-af",
            "apad",
            "-c:a",
            "aac",
            "-b:a",
            "192k",
            "-ar",
            "48000",
            "-ac",
            "2",
            "-t",
            fmt::format("{:.6f}", std::max(0.0, videoSeconds)),
            "-movflags",
            "+faststart",
            FfmpegSink::FileArgument(output)};
}

std::optional<std::string> AudioCapture::Mux(const std::string& ffmpeg, const std::string& video,
                                             const std::string& wav, int timeoutMs, double videoSeconds) {
    // Made beside the video, so the later rename stays within one folder; the .mp4 ending tells
    // ffmpeg the container.
    const std::string output = video + ".av.mp4";
    try {
        std::string error;
        std::unique_ptr<ChildProcess> process =
            ChildProcess::Start(ffmpeg, MuxArguments(video, wav, output, videoSeconds), ChildProcess::Options{}, error);
        if (!process) {
            throw std::runtime_error(error);
        }
        process->CloseInput();
        std::optional<int> code = process->Wait(std::chrono::milliseconds(timeoutMs));
        if (!code) {
            process->Kill();
            process.reset();
            TryDelete(output);
            return std::string("audio mux timed out");
        }
        if (*code != 0) {
            TryDelete(output);
            return fmt::format("audio mux: ffmpeg exit {}", *code);
        }
        std::error_code status;
        // An error makes file_size return a huge value, not zero, so status is tested as well.
        if (!std::filesystem::exists(output, status) || std::filesystem::file_size(output, status) == 0 || status) {
            TryDelete(output);
            return std::string("audio mux: no output");
        }
        // Renamed over the silent video in one step: whatever fails, one of the two copies stays.
        std::filesystem::rename(output, video);
        // The WAV goes only after the rename has worked; a rename that throws reaches the handler
        // below, which removes the joined copy and keeps both sources.
        TryDelete(wav);
        return std::nullopt;
    } catch (const std::exception& error) {
        TryDelete(output);
        return std::string("audio mux: ") + error.what();
    }
}

void AudioCapture::TryDelete(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace tarvik

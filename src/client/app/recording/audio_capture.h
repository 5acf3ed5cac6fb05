#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik {

/// How the sound output is laid out on speakers.
enum class SpeakerMode : std::uint8_t { Mono, Stereo, Quad, Surround, Mode5Point1, Mode7Point1, Prologic };

/// Records the game's mixed sound output, pulled frame by frame from the host mixer, into a
/// 32-bit float WAV file. Each stretch between cuts is padded with silence to the length of its
/// video frames, so sound and picture stay the same length. Main thread only.
class AudioCapture {
public:
    static constexpr const char* LaunchLabel = "launch";
    static constexpr int HeaderBytes = 44;
    /// The largest data size a header can hold, so that data size + 36 still fits in 32 bits.
    static constexpr std::uint64_t MaxDataBytes = 4294967259ull;
    /// The sound kinds that count as launch sounds: the first seven of the sound director.
    static constexpr int LaunchKinds = 7;

    /// Starts capturing into `path`; none, with `why`, when there is no sound output, the file
    /// cannot be made or the host's capture does not start.
    [[nodiscard]] static std::unique_ptr<AudioCapture> TryStart(const std::string& path, int fps, std::string& why);

    /// Creates the file anew with an empty header; throws std::runtime_error when it cannot.
    AudioCapture(const std::string& path, int rate, int channels, int fps);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    [[nodiscard]] int Rate() const { return _rate; }
    [[nodiscard]] int Channels() const { return _channels; }
    /// Seconds of sound in the file, silence included.
    [[nodiscard]] double Seconds() const;
    [[nodiscard]] std::int64_t SampleFrames() const { return _samples; }

    /// Takes this video frame's samples from the host; once per recorded frame.
    void Frame();
    /// A launch sound started since the last look.
    [[nodiscard]] bool LaunchStarted();
    /// Launch sounds started since start-up.
    [[nodiscard]] static int LaunchCount();

    /// Pads the stretch with silence and stops the host's capture.
    void Pause();
    /// Starts the host's capture again; false when it does not start.
    bool Resume();
    /// Pauses, writes the real sizes into the header and closes the file.
    void Close();

    /// Puts the WAV into the MP4 as its sound track, replacing the silent video; the sound is padded with
    /// silence and cut to `videoSeconds`, the picture's length. None on success, else the reason; a failure
    /// leaves the video and the WAV as they were.
    [[nodiscard]] static std::optional<std::string> Mux(const std::string& ffmpeg, const std::string& video,
                                                        const std::string& wav, int timeoutMs, double videoSeconds);
    /// The encoder's arguments for a mux (without the program's name).
    [[nodiscard]] static std::vector<std::string> MuxArguments(const std::string& video, const std::string& wav,
                                                               const std::string& output, double videoSeconds);
    /// Deletes a file when it exists; failures are ignored.
    static void TryDelete(const std::string& path);

    [[nodiscard]] static int ChannelsOf(SpeakerMode mode);
    /// The 44-byte header for `dataBytes` of samples (clamped to `MaxDataBytes`).
    [[nodiscard]] static std::array<std::uint8_t, HeaderBytes> Header(std::uint64_t dataBytes, int rate, int channels);
    static void Ascii(std::span<std::uint8_t> header, int offset, const char* four);
    static void U16(std::span<std::uint8_t> header, int offset, std::uint16_t value);
    static void U32(std::span<std::uint8_t> header, int offset, std::uint32_t value);

    /// The first write or close failure, or none.
    std::optional<std::string> Error;

private:
    /// Writes silence so the stretch is as long as its video frames; surplus samples stay.
    void PadSegment();
    void WriteBytes(const void* data, std::size_t size);

    std::FILE* _file = nullptr;
    int _rate;
    int _channels;
    std::vector<float> _floats;
    std::vector<std::uint8_t> _bytes;
    int _fps;
    std::int64_t _samples = 0;
    std::int64_t _segSamples = 0;
    int _segFrames = 0;
    int _launches = 0;
    bool _running = false;
};

}  // namespace tarvik

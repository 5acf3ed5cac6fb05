#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik {

/// How the game films itself, read once from the command line. Recording is on only with
/// "-tarvik-record DIR" and a non-empty DIR; every output file lies in that folder.
struct RecordOptions {
    /// The switch that turns recording on; its value is the output folder.
    static constexpr std::string_view Flag = "-tarvik-record";
    static constexpr std::string_view NameFlag = "-tarvik-record-name";
    static constexpr std::string_view FpsFlag = "-tarvik-record-fps";
    static constexpr std::string_view CinematicFlag = "-tarvik-record-cinematic";
    static constexpr std::string_view FfmpegFlag = "-tarvik-record-ffmpeg";
    static constexpr std::string_view PresetFlag = "-tarvik-record-preset";
    static constexpr std::string_view CrfFlag = "-tarvik-record-crf";
    static constexpr std::string_view VFlipFlag = "-tarvik-record-vflip";
    static constexpr std::string_view NoAudioFlag = "-tarvik-record-no-audio";
    static constexpr std::string_view OffscreenFlag = "-tarvik-record-offscreen";
    /// Where the encoder program is found when no switch names it.
    static constexpr const char* FfmpegVariable = "TARVIK_FFMPEG";

    /// Absolute path of the output folder.
    std::string Directory;
    /// Base name of the output files, made safe.
    std::string Name;
    /// Video frames per second, 10..120.
    int Fps = 60;
    /// Hides the mouse cursor; reported in the marks file.
    bool Cinematic = false;
    /// The encoder program; empty writes numbered JPEG frames instead.
    std::string FfmpegPath;
    /// The encoder's speed preset, made safe.
    std::string Preset = "medium";
    /// The encoder's constant rate factor, 0..51.
    int Crf = 18;
    /// -1 decides from the read-back, 0 keeps the rows, 1 flips them.
    int VFlip = -1;
    /// Captures the mixed sound output into a WAV file.
    bool Audio = true;
    /// Records the main camera rendered into a texture instead of the screen.
    bool Offscreen = false;

    /// The process-wide copy of `Cinematic`, set at start-up.
    static bool CinematicActive;

    [[nodiscard]] std::string VideoPath() const;
    [[nodiscard]] std::string FramesDir() const;
    [[nodiscard]] std::string AudioPath() const;
    [[nodiscard]] std::string MarksPath() const;

    /// The options, or none when recording is off. `ffmpegFromEnvironment` stands in for the
    /// variable when no switch names the encoder (none reads the variable itself).
    [[nodiscard]] static std::optional<RecordOptions> FromArgs(
        std::span<const std::string> args, std::optional<std::string> ffmpegFromEnvironment = std::nullopt);

    /// The value after a switch: none when the switch is absent, stands last or is followed by
    /// another "-tarvik-" switch.
    [[nodiscard]] static std::optional<std::string> Value(std::span<const std::string> args, std::string_view name);
    /// A plain decimal integer, or the fallback.
    [[nodiscard]] static int Int(const std::optional<std::string>& text, int fallback);
    [[nodiscard]] static int Clamp(int value, int lo, int hi);
    /// Letters, digits, "-" and "." stay; every other character becomes "_"; empty gives "session".
    [[nodiscard]] static std::string Safe(std::string_view text);
};

}  // namespace tarvik

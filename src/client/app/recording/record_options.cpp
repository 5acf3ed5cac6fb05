/*
 * Turns command-line arguments into a filled `RecordOptions`, or into none when the output folder
 * is missing or empty. `FromArgs` looks switches up through `Value` and `Has`, then passes numbers
 * through `Int` and `Clamp` and names through `Safe`, so odd input ends as a default or a limit
 * rather than an error. The path methods join the folder, the base name and a fixed ending, which
 * keeps the outputs of one run together.
 */
#include "client/app/recording/record_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include <utf8proc.h>

#include "core/text/utf16.h"

namespace tarvik {

namespace {

constexpr std::string_view SwitchPrefix = "-tarvik-";
constexpr char32_t FirstBeyondOneUnit = 0x10000;
constexpr std::string_view SmokeFlag = "-tarvik-smoke";
constexpr std::string_view SmokeScenarioFlag = "-tarvik-smoke-scenario";

// Compares whole arguments, so "-tarvik-record" is not found in "-tarvik-record-fps".
bool Has(std::span<const std::string> args, std::string_view name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

// The letters and decimal digits of every script, as far as one UTF-16 unit holds them: a character beyond it is
// judged unit by unit, and a lone surrogate is neither.
bool IsLetterOrDigit(char32_t c) {
    if (c >= FirstBeyondOneUnit) {
        return false;
    }
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND:
            return true;
        default:
            return false;
    }
}

bool KeptInName(char32_t c) {
    return IsLetterOrDigit(c) || c == '-' || c == '.';
}

std::string AbsolutePath(const std::string& dir) {
    std::error_code error;
    // This overload reports a failure through `error` instead of throwing, and the folder is then
    // used as given. Normalising works on the text alone: "/v/a/../b" becomes "/v/b".
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

}  // namespace

bool RecordOptions::CinematicActive = false;

std::string RecordOptions::VideoPath() const {
    return (std::filesystem::path(Directory) / (Name + ".mp4")).string();
}
std::string RecordOptions::FramesDir() const {
    return (std::filesystem::path(Directory) / (Name + "-frames")).string();
}
std::string RecordOptions::AudioPath() const {
    return (std::filesystem::path(Directory) / (Name + ".wav")).string();
}
std::string RecordOptions::MarksPath() const {
    return (std::filesystem::path(Directory) / (Name + ".marks.json")).string();
}

std::optional<RecordOptions> RecordOptions::FromArgs(std::span<const std::string> args,
                                                     std::optional<std::string> ffmpegFromEnvironment) {
    std::optional<std::string> dir = Value(args, Flag);
    if (!dir || dir->empty()) {
        return std::nullopt;
    }
    RecordOptions o;
    o.Directory = AbsolutePath(*dir);
    if (std::optional<std::string> name = Value(args, NameFlag)) {
        o.Name = Safe(*name);
    } else if (std::optional<std::string> scenario = Value(args, SmokeScenarioFlag)) {
        o.Name = Safe(*scenario);
    } else if (Value(args, SmokeFlag)) {
        o.Name = "duel";
    } else {
        o.Name = "session";
    }
    // The fallback covers a missing or unreadable number, the limits cover the rest: "500" gives
    // 120, "5" gives 10 and "fast" gives 60.
    o.Fps = Clamp(Int(Value(args, FpsFlag), 60), 10, 120);
    o.Cinematic = Has(args, CinematicFlag);
    // The switch wins over the argument, and the argument over the variable. An argument that is
    // present but empty still counts, so the variable is not read then.
    if (std::optional<std::string> ffmpeg = Value(args, FfmpegFlag)) {
        o.FfmpegPath = *ffmpeg;
    } else if (ffmpegFromEnvironment) {
        o.FfmpegPath = *ffmpegFromEnvironment;
    } else if (const char* variable = std::getenv(FfmpegVariable)) {
        o.FfmpegPath = variable;
    }
    if (std::optional<std::string> preset = Value(args, PresetFlag)) {
        o.Preset = Safe(*preset);
    }
    o.Crf = Clamp(Int(Value(args, CrfFlag), 18), 0, 51);
    o.VFlip = Clamp(Int(Value(args, VFlipFlag), -1), -1, 1);
    o.Audio = !Has(args, NoAudioFlag);
    o.Offscreen = Has(args, OffscreenFlag);
    return o;
}

std::optional<std::string> RecordOptions::Value(std::span<const std::string> args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) {
            continue;
        }
        // Only the full prefix marks another switch, so the "-1" in "-tarvik-record-vflip -1" is
        // accepted as a value. The search ends at the first match, even when a later repeat of the
        // switch has a value.
        if (i + 1 >= args.size() || args[i + 1].starts_with(SwitchPrefix)) {
            return std::nullopt;
        }
        return args[i + 1];
    }
    return std::nullopt;
}

int RecordOptions::Int(const std::optional<std::string>& text, int fallback) {
    if (!text) {
        return fallback;
    }
    // A plain integer with an optional sign; surrounding blanks are allowed, nothing else.
    std::string_view s = *text;
    constexpr std::string_view Blanks = " \t\n\v\f\r";
    while (!s.empty() && Blanks.find(s.front()) != std::string_view::npos) {
        s.remove_prefix(1);
    }
    while (!s.empty() && Blanks.find(s.back()) != std::string_view::npos) {
        s.remove_suffix(1);
    }
    // `std::from_chars` reads a minus but no plus, so the plus is removed by hand. Without the
    // inner check "+-5" would pass as -5.
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        if (s.starts_with('-')) {
            return fallback;
        }
    }
    int value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The `end` test refuses trailing text: "60fps" parses as 60 but stops before the "f". A
    // number too large for an int sets `error` and also gives the fallback.
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) {
        return fallback;
    }
    return value;
}

int RecordOptions::Clamp(int value, int lo, int hi) {
    return std::clamp(value, lo, hi);
}

std::string RecordOptions::Safe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // Moves on by whole characters, so a kept letter of several bytes is copied complete. "my
        // run/1" becomes "my_run_1".
        Utf16::Decoded c = Utf16::DecodeAt(text, at);
        if (KeptInName(c.CodePoint)) {
            safe.append(text.substr(at, c.Bytes));
        } else {
            // One mark for each UTF-16 unit the character counts.
            safe.append(c.Units, '_');
        }
        at += c.Bytes;
    }
    return safe.empty() ? "session" : safe;
}

}  // namespace tarvik

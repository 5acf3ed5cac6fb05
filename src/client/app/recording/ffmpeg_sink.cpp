/*
 * Sends raw frames to an ffmpeg child process, which encodes them to MP4. The writer thread calls
 * WriteFrame, which can block when ffmpeg stops reading, while ffmpeg's error lines arrive on
 * reader threads and gather in the locked log. Shutting down therefore follows a fixed order: end
 * the encoder if the writer is stuck, join the writer, then let go of the process.
 */
#include "client/app/recording/ffmpeg_sink.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "client/app/recording/record_options.h"
#include "host/system/child_process.h"

namespace tarvik {

namespace {

// Finish recognises a stuck writer by this exact text, so a different wording in the base class's
// result would skip the kill and the join.
constexpr std::string_view WriterLate = "writer did not finish in time";

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view Blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

}  // namespace

FfmpegSink::FfmpegSink(const std::string& ffmpeg, const RecordOptions& options, int width, int height, bool vflip)
    : FrameSink(width, height) {
    ChildProcess::Options child;
    child.OnErrorLine = [this](std::string_view line) {
        std::lock_guard lock(_logLock);
        _log.append(line);
        _log.push_back('\n');
    };
    std::string error;
    _process = ChildProcess::Start(ffmpeg, Arguments(options, width, height, vflip), std::move(child), error);
    if (!_process) {
        throw std::runtime_error(error);
    }
    // Started last, because the writer uses _process, which must be set by then.
    StartWriter();
}

FfmpegSink::~FfmpegSink() {
    // The writer may still be blocked on the encoder's input: ending the encoder lets it go.
    if (_process && WriterRunning()) {
        _process->Kill();
    }
    JoinWriter();
    // Released here and not left to the members' own destruction, which would destroy the log
    // before the process.
    _process.reset();  // joins the readers that append to the log
}

std::vector<std::string> FfmpegSink::Arguments(const RecordOptions& options, int width, int height, bool vflip) {
    std::string filter = vflip ? "vflip," : "";
    // The yuv420p format stores colour for blocks of 2 by 2 pixels, so an odd side is cut:
    // 1279x719 becomes 1278x718.
    filter += "crop=trunc(iw/2)*2:trunc(ih/2)*2";
    return {"-hide_banner",
            "-loglevel",
            "warning",
            "-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgba",
            "-s",
            fmt::format("{}x{}", width, height),
            "-framerate",
            fmt::format("{}", options.Fps),
            "-i",
            "-",
            "-vf",
            filter,
            "-c:v",
            "libx264",
            "-preset",
            options.Preset,
            "-crf",
            fmt::format("{}", options.Crf),
            "-pix_fmt",
            "yuv420p",
            "-movflags",
            "+faststart",
            FileArgument(options.VideoPath())};
}

std::string FfmpegSink::FileArgument(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        // Still never a switch: a relative path is taken from the working folder.
        return (std::filesystem::path(".") / path).string();
    }
    return absolute.lexically_normal().string();
}

void FfmpegSink::WriteFrame(std::span<const std::uint8_t> rgba, int /*index*/) {
    if (!_process->Write(rgba.data(), rgba.size())) {
        throw std::runtime_error("the encoder's input is closed");
    }
}

void FfmpegSink::Abandon() {
    _process->Kill();
}

std::optional<std::string> FfmpegSink::Finish(int timeoutMs) {
    // The writer has to be done before CloseInput tells the encoder that no more frames come. The
    // timeout is used here and again in Wait, so 5000 can take about 10 seconds.
    std::optional<std::string> result = FrameSink::Finish(timeoutMs);
    if (result == WriterLate) {
        // The writer is stuck on an encoder that stopped reading: end the encoder so the writer's
        // write fails, and join it before anything it uses goes away.
        _process->Kill();
        JoinWriter();
    }
    _process->CloseInput();
    std::optional<int> code = _process->Wait(std::chrono::milliseconds(timeoutMs));
    if (!code) {
        _process->Kill();
        return std::string("ffmpeg did not exit in time");
    }
    // An earlier failure from the base outranks the exit code; a code of zero with no such failure
    // returns none.
    if (*code == 0 || result) {
        return result;
    }
    return fmt::format("ffmpeg exit {}: {}", *code, Tail());
}

void FfmpegSink::Dispose() {
    if (_process && WriterRunning()) {
        _process->Kill();
    }
    JoinWriter();
    FrameSink::Dispose();
    _process.reset();
}

std::string FfmpegSink::Tail() const {
    std::lock_guard lock(_logLock);
    std::string_view text = Trimmed(_log);
    if (text.size() > TailChars) {
        // For 1000 bytes the cut starts at 400; if that is a UTF-8 continuation byte it moves on,
        // so the text may be slightly shorter than 600.
        std::size_t start = text.size() - TailChars;
        // Never start inside a character.
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            ++start;
        }
        text.remove_prefix(start);
    }
    return std::string(text);
}

}  // namespace tarvik

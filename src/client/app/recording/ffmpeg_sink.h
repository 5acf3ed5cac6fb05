#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/app/recording/frame_sink.h"

namespace tarvik {

class ChildProcess;
struct RecordOptions;

/// Pipes raw RGBA frames into the outside encoder, which writes the MP4.
class FfmpegSink final : public FrameSink {
public:
    /// Longest error output kept for a failure message, in characters.
    static constexpr std::size_t TailChars = 600;

    /// Starts the encoder; throws std::runtime_error when it cannot be started.
    FfmpegSink(const std::string& ffmpeg, const RecordOptions& options, int width, int height, bool vflip);
    ~FfmpegSink() override;

    /// The encoder's arguments (without the program's name).
    [[nodiscard]] static std::vector<std::string> Arguments(const RecordOptions& options, int width, int height,
                                                            bool vflip);
    /// A path as an argument that the encoder cannot read as a switch or a protocol: absolute and normal.
    [[nodiscard]] static std::string FileArgument(const std::string& path);

    /// Closes the encoder's input and waits for it up to `timeoutMs`; an encoder that did not exit
    /// (or whose writer is stuck) is ended. The first failure, or none.
    [[nodiscard]] std::optional<std::string> Finish(int timeoutMs) override;
    void Dispose() override;

    /// The encoder's error output, trimmed, its last `TailChars` characters when longer.
    [[nodiscard]] std::string Tail() const;

protected:
    void WriteFrame(std::span<const std::uint8_t> rgba, int index) override;
    /// Ends the encoder, so a writer blocked on its input fails and drains.
    void Abandon() override;

private:
    std::unique_ptr<ChildProcess> _process;
    mutable std::mutex _logLock;
    std::string _log;
};

}  // namespace tarvik

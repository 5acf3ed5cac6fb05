#pragma once

#include <string>

#include "client/app/recording/frame_sink.h"

namespace tarvik {

/// Writes each frame as a numbered JPEG file (000001.jpg first) into a folder, for runs without an encoder.
class JpgSink final : public FrameSink {
public:
    static constexpr int Quality = 90;

    /// Creates the folder; throws std::runtime_error when it cannot.
    JpgSink(std::string dir, int width, int height, bool vflip);
    ~JpgSink() override;

    /// The file name of a frame: index + 1 in six digits, then ".jpg".
    [[nodiscard]] static std::string FileName(int index);

protected:
    void WriteFrame(std::span<const std::uint8_t> rgba, int index) override;

private:
    std::string _dir;
    bool _vflip;
    FrameBuffer _flip;
    std::vector<std::uint8_t> _encoded;
};

}  // namespace tarvik

/*
 * Encodes each frame as a JPEG on the writer thread and stores it as its own numbered file. The
 * base class does the queueing and calls WriteFrame with a rising index; an exception from there
 * becomes the sink's error and stops further writing.
 */
#include "client/app/recording/jpg_sink.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "host/render/images/jpeg.h"

namespace tarvik {

JpgSink::JpgSink(std::string dir, int width, int height, bool vflip)
    : FrameSink(width, height), _dir(std::move(dir)), _vflip(vflip) {
    std::error_code error;
    std::filesystem::create_directories(_dir, error);
    if (error) {
        throw std::runtime_error("cannot create " + _dir + ": " + error.message());
    }
    // Started last, when the folder exists and the members WriteFrame uses are ready.
    StartWriter();
}

// Joins here because WriteFrame uses this class's members, which are gone by the time the base
// destructor runs.
JpgSink::~JpgSink() {
    JoinWriter();
}

std::string JpgSink::FileName(int index) {
    return fmt::format("{:06d}.jpg", index + 1);
}

void JpgSink::WriteFrame(std::span<const std::uint8_t> rgba, int index) {
    std::span<const std::uint8_t> rows = rgba;
    if (!_vflip) {
        // The encoder takes rows bottom first; these came top first.
        const std::size_t stride = static_cast<std::size_t>(Width()) * 4;
        _flip.resize(rgba.size());
        for (int y = 0; y < Height(); ++y) {
            std::memcpy(_flip.data() + static_cast<std::size_t>(y) * stride,
                        rgba.data() + static_cast<std::size_t>(Height() - 1 - y) * stride, stride);
        }
        rows = _flip;
    }
    Jpeg::Encode(Width(), Height(), rows, Quality, _encoded);
    const std::string path = (std::filesystem::path(_dir) / FileName(index)).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(_encoded.data()), static_cast<std::streamsize>(_encoded.size()));
    // Flushing before the test brings out errors that buffered data would otherwise hide until the
    // file closes.
    file.flush();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tarvik

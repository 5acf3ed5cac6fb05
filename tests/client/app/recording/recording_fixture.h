#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/system/child_process.h"

namespace tarvik::test {

/// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-recording-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

/// Writes an executable shell script that stands in for the encoder.
inline std::string FakeEncoder(const TempFolder& folder, const std::string& name, const std::string& body) {
    std::string path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

/// The real encoder, from TARVIK_FFMPEG or the usual place; empty when it is not installed
/// (scripts/test installs it).
inline std::string RealEncoder(const char* program = "ffmpeg") {
    if (const char* variable = std::getenv("TARVIK_FFMPEG"); variable != nullptr && std::string(program) == "ffmpeg") {
        return variable;
    }
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
        std::string path = std::string(dir) + program;
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    return {};
}

/// Runs a program to its end; its output lines, or none when it failed.
inline std::optional<std::vector<std::string>> RunLines(const std::string& program,
                                                        const std::vector<std::string>& args) {
    auto lines = std::make_shared<std::vector<std::string>>();
    auto lock = std::make_shared<std::mutex>();
    ChildProcess::Options options;
    options.OnOutputLine = [lines, lock](std::string_view line) {
        std::lock_guard guard(*lock);
        lines->emplace_back(line);
    };
    std::string error;
    std::unique_ptr<ChildProcess> process = ChildProcess::Start(program, args, std::move(options), error);
    if (!process) {
        return std::nullopt;
    }
    process->CloseInput();
    std::optional<int> code = process->Wait(std::chrono::seconds(60));
    if (code != 0) {
        return std::nullopt;
    }
    return *lines;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// An RGB colour of a decoded picture.
struct Rgb {
    int R = 0;
    int G = 0;
    int B = 0;
};

/// The first picture of a video or image file decoded with the real encoder, top row first.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;

    [[nodiscard]] test::Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
        return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
    }
};

inline std::optional<Picture> DecodeFirstPicture(const std::string& file, int width, int height,
                                                 const TempFolder& scratch) {
    const std::string raw = scratch / "decoded.rgb";
    if (!RunLines(RealEncoder(),
                  {"-v", "error", "-y", "-i", file, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw})) {
        return std::nullopt;
    }
    Picture picture{width, height, ReadBytes(raw)};
    if (picture.Rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        return std::nullopt;
    }
    return picture;
}

/// Red dominates: the picture's top half in the tests.
inline bool Reddish(Rgb c) {
    return c.R > 150 && c.G < 90 && c.B < 90;
}

}  // namespace tarvik::test

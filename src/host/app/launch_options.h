#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// The host's own switches, read from the command line once at start-up.
struct LaunchOptions {
    /// "-tarvik-headless": an offscreen window and no audio device.
    bool Headless = false;
    /// "-tarvik-fixed-step": every clock advances 1/60 s a frame and nothing sleeps.
    bool FixedStep = false;
    /// "-screen-width N", "-screen-height N", "-screen-fullscreen [0|1]".
    std::optional<int> ScreenWidth;
    std::optional<int> ScreenHeight;
    std::optional<bool> FullScreen;
    /// Every argument after the program's name, as given.
    std::vector<std::string> Args;

    /// Reads the switches; a bad number is ignored with a warning, a size is kept within 1..16384.
    [[nodiscard]] static LaunchOptions Parse(std::span<const std::string> args);
    [[nodiscard]] static LaunchOptions FromMain(int argc, const char* const* argv);
};

/// The arguments the process was started with (empty in tests until set).
namespace CommandLine {

[[nodiscard]] const std::vector<std::string>& Args();
/// True when the exact argument stands anywhere.
[[nodiscard]] bool Has(std::string_view arg);
void SetArgs(std::vector<std::string> args);

}  // namespace CommandLine
}  // namespace tarvik

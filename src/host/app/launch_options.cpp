/*
 * Turns the command line into LaunchOptions and, separately, keeps a process-wide list of
 * arguments for lookup by exact text. FromMain drops the program's name and hands the rest to
 * Parse, which walks once from left to right, so a later switch overrides an earlier one. Parse
 * does not fill the stored list: that is left to SetArgs.
 */
#include "host/app/launch_options.h"

#include <charconv>

#include "host/app/log.h"

namespace tarvik {
namespace {

constexpr int MaxScreenSide = 16384;

// The whole text must be a decimal number: "800" passes, "800px" stops short of its end, and "0",
// "20000", an overflow or an absent value fail the same way, with one warning.
std::optional<int> ScreenSide(const std::string& arg, const std::string* value) {
    int number = 0;
    if (value != nullptr) {
        auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
        if (error == std::errc() && end == value->data() + value->size() && number >= 1 && number <= MaxScreenSide) {
            return number;
        }
    }
    Log::Warning(arg + " wants a number of pixels from 1 to " + std::to_string(MaxScreenSide) + "; ignored");
    return std::nullopt;
}

std::vector<std::string>& StoredArgs() {
    static std::vector<std::string> args;
    return args;
}

}  // namespace

LaunchOptions LaunchOptions::Parse(std::span<const std::string> args) {
    LaunchOptions options;
    options.Args.assign(args.begin(), args.end());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string* next = i + 1 < args.size() ? &args[i + 1] : nullptr;
        if (arg == "-tarvik-headless") {
            options.Headless = true;
        } else if (arg == "-tarvik-fixed-step") {
            options.FixedStep = true;
        } else if (arg == "-screen-width" || arg == "-screen-height") {
            std::optional<int> side = ScreenSide(arg, next);
            (arg == "-screen-width" ? options.ScreenWidth : options.ScreenHeight) = side;
            // Only an accepted value is stepped over. In "-screen-width -tarvik-headless" the
            // second word is refused as a number, then read as a switch on the next turn.
            if (side) {
                ++i;
            }
        } else if (arg == "-screen-fullscreen") {
            // The value is optional: "-screen-fullscreen 0" asks for a window.
            if (next != nullptr && (*next == "0" || *next == "1")) {
                options.FullScreen = *next == "1";
                ++i;
            } else {
                options.FullScreen = true;
            }
        }
    }
    return options;
}

LaunchOptions LaunchOptions::FromMain(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return Parse(args);
}

namespace CommandLine {

const std::vector<std::string>& Args() {
    return StoredArgs();
}

bool Has(std::string_view arg) {
    for (const std::string& each : StoredArgs()) {
        if (each == arg) {
            return true;
        }
    }
    return false;
}

void SetArgs(std::vector<std::string> args) {
    StoredArgs() = std::move(args);
}

}  // namespace CommandLine
}  // namespace tarvik

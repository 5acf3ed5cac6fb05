#pragma once

// A virtual X server with no window manager, for tests that open real windows or run the game in one.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/system/child_process.h"
#include "support/scoped_variable.h"

namespace tarvik {

// A virtual X server of the given screen size ("800x600") on a display number of its own choosing.
class VirtualDisplay {
public:
    bool Start(std::string& error, const std::string& screen = "800x600") {
        using namespace std::chrono_literals;
        ChildProcess::Options options;
        options.OnOutputLine = [this](std::string_view line) {
            std::lock_guard lock(_mutex);
            _number = std::string(line);
        };
        _server = ChildProcess::Start("Xvfb", {"-displayfd", "1", "-screen", "0", screen + "x24", "-nolisten", "tcp"},
                                      std::move(options), error);
        for (auto waited = 0ms; _server && waited < 10s; waited += 10ms) {
            if (std::optional<std::string> number = Number()) {
                _name = ":" + *number;
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        error = "the virtual display did not start";
        return false;
    }
    [[nodiscard]] const std::string& Name() const { return _name; }

private:
    std::optional<std::string> Number() {
        std::lock_guard lock(_mutex);
        return _number;
    }
    std::unique_ptr<ChildProcess> _server;
    std::mutex _mutex;
    std::optional<std::string> _number;
    std::string _name;
};

}  // namespace tarvik

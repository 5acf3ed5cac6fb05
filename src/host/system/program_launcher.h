#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvik {

/// Starts another program that outlives the game (the desktop launcher that updates it): an argument vector, never a
/// shell, in its own session, not waited for. Main thread.
namespace ProgramLauncher {

/// Starts the program from the working folder ("" for the game's own); "" when it started, else the error.
std::string StartDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir);

/// Replaces the starter (tests); none goes back to the real one.
void SetStarter(
    std::function<std::string(const std::string&, const std::vector<std::string>&, const std::string&)> starter);

}  // namespace ProgramLauncher
}  // namespace tarvik

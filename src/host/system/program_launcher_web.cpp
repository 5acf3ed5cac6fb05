#include "host/system/program_launcher.h"

// A web page starts no programs; the launcher that updates the desktop game has nothing to start here.
namespace tarvik::ProgramLauncher {

namespace {

using Starter = std::function<std::string(const std::string&, const std::vector<std::string>&, const std::string&)>;

Starter& Replacement() {
    static Starter starter;
    return starter;
}

}  // namespace

std::string StartDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir) {
    if (Replacement()) {
        return Replacement()(program, args, workingDir);
    }
    return "cannot start " + program + ": a web page starts no programs";
}

void SetStarter(Starter starter) {
    Replacement() = std::move(starter);
}

}  // namespace tarvik::ProgramLauncher

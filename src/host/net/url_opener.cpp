#include "host/net/url_opener.h"

#include <memory>

#include "host/app/log.h"
#include "host/net/url_check.h"
#include "host/system/child_process.h"

namespace tarvik {

namespace {

struct OpenerState {
    std::string Program = "xdg-open";
    std::vector<std::string> LeadingArgs;
    // Openers that may still run: some hand the address on and end, some stay with the browser they started.
    std::vector<std::unique_ptr<ChildProcess>> Running;
};

OpenerState& State() {
    static OpenerState state;
    return state;
}

}  // namespace

namespace UrlOpener {

bool IsOpenable(std::string_view url) {
    return NetDetail::IsAbsoluteUrl(url, "http", "https");
}

bool Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("Not opening an address that is not an http or https URL");
        return false;
    }
    std::vector<std::string> args = State().LeadingArgs;
    // One argument: the opener sees the address as data, never as options or words of a command.
    args.emplace_back(url);
    std::string error;
    std::unique_ptr<ChildProcess> opener = ChildProcess::Start(State().Program, args, {}, error);
    if (!opener) {
        Log::Warning("Could not start the browser: " + error);
        return false;
    }
    // Never waited for here, so the frame is not held up; finished ones are reaped on the next call.
    std::erase_if(State().Running, [](const std::unique_ptr<ChildProcess>& process) { return !process->Running(); });
    State().Running.push_back(std::move(opener));
    return true;
}

void SetOpener(std::string program, std::vector<std::string> leadingArgs) {
    State().Program = std::move(program);
    State().LeadingArgs = std::move(leadingArgs);
}

void ResetOpener() {
    State().Program = "xdg-open";
    State().LeadingArgs.clear();
}

}  // namespace UrlOpener
}  // namespace tarvik

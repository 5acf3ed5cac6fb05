#include "host/system/child_process.h"

// A web page starts no programs: every start fails with the reason, so no process ever exists.
namespace tarvik {

struct ChildProcess::Impl {};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

ChildProcess::~ChildProcess() = default;

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& /*args*/,
                                                  Options /*options*/, std::string& error) {
    error = "cannot start " + program + ": a web page starts no programs";
    return nullptr;
}

bool ChildProcess::Write(const void* /*data*/, std::size_t /*size*/) {
    return false;
}

void ChildProcess::CloseInput() {}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds /*timeout*/) {
    return std::nullopt;
}

bool ChildProcess::Running() {
    return false;
}

void ChildProcess::Kill() {}

int ChildProcess::Pid() const {
    return 0;
}

}  // namespace tarvik

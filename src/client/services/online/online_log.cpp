#include "client/services/online/online_log.h"

#include <map>
#include <string>

#include "client/net/api_exception.h"
#include "client/net/guid.h"
#include "client/net/named_failure.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

std::map<std::string, float, std::less<>>& NextAt() {
    static std::map<std::string, float, std::less<>> nextAt;
    return nextAt;
}

// Writes "[Online] " operation " " detail, unless this key logged less than the throttle ago; whether it did.
bool WarnUnlessThrottled(std::string_view operation, std::string_view detail) {
    auto now = static_cast<float>(Time::RealSinceStartup());
    auto& nextAt = NextAt();
    auto found = nextAt.find(operation);
    if (found != nextAt.end() && now < found->second) {
        return false;
    }
    float next = now + OnlineLog::ThrottleSeconds;
    if (found != nextAt.end()) {
        found->second = next;
    } else {
        nextAt.emplace(std::string(operation), next);
    }
    std::string line = "[Online] ";
    line += operation;
    line += ' ';
    line += detail;
    Log::Warning(line);
    return true;
}

// What the failure's own message says went wrong: for a server call only a transport's text, since the status
// is in the warning already and the rest of the error is the server's.
std::string_view ReasonOf(const std::exception& failure) {
    if (const auto* api = dynamic_cast<const ApiException*>(&failure)) {
        const ApiError& error = api->Error();
        return error.IsNetwork() && error.MessageKey ? std::string_view(*error.MessageKey) : std::string_view();
    }
    return failure.what();
}

}  // namespace

namespace OnlineLog {

void Warn(std::string_view operation, std::string_view detail) {
    (void)WarnUnlessThrottled(operation, detail);
}

void Failure(std::string_view operation, const std::exception& failure) {
    std::string detail(NamedFailure::NameOf(failure));
    if (const auto* api = dynamic_cast<const ApiException*>(&failure)) {
        detail += " http=" + std::to_string(api->Status());
        if (api->Error().RequestId) {
            if (std::optional<std::string> id = Guid::FromPlainHex(*api->Error().RequestId)) {
                detail += " requestId=" + *id;
            }
        }
    }
    // The warning keeps its fixed form, which diagnostics read; the reason follows it as information.
    if (WarnUnlessThrottled(operation, detail)) {
        if (std::string_view reason = ReasonOf(failure); !reason.empty()) {
            std::string line = "[Online] ";
            line.append(operation).append(" ").append(detail).append(": ").append(reason);
            Log::Info(line);
        }
    }
}

void Failure(std::string_view operation, const std::exception_ptr& failure) {
    if (!failure) {
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& caught) {
        Failure(operation, caught);
    } catch (...) {
        Warn(operation, "Exception");
    }
}

void SocketClosed(int code) {
    Warn("socket.closed", "code=" + std::to_string(code));
}

void Reset() {
    NextAt().clear();
}

}  // namespace OnlineLog
}  // namespace tarvik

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

}  // namespace

namespace OnlineLog {

void Warn(std::string_view operation, std::string_view detail) {
    auto now = static_cast<float>(Time::RealSinceStartup());
    auto& nextAt = NextAt();
    auto found = nextAt.find(operation);
    if (found != nextAt.end() && now < found->second) {
        return;
    }
    float next = now + ThrottleSeconds;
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
    } else if (std::string_view reason = failure.what(); !reason.empty()) {
        // "TypeName: message", as the host logs what escapes a callback.
        detail += ": ";
        detail += reason;
    }
    Warn(operation, detail);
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

/*
 * Reads the process's open-file limit with getrlimit and lifts the soft value to the hard one,
 * which needs no privilege. Failures only reach the log, so the game carries on with the limit it
 * has.
 */
#include "host/system/descriptor_limit.h"

#ifndef TARVIK_WEB
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/app/log.h"
#endif

namespace tarvik::DescriptorLimit {

std::optional<Limits> Current() {
#ifdef TARVIK_WEB
    return std::nullopt;
#else
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0) {
        return std::nullopt;
    }
    return Limits{.Soft = now.rlim_cur, .Hard = now.rlim_max};
#endif
}

void RaiseToHard() {
#ifndef TARVIK_WEB
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0) {
        Log::Warning(std::string("[Host] cannot read the open-file limit: ") + std::strerror(errno));
        return;
    }
    if (now.rlim_cur >= now.rlim_max) {
        return;
    }
    // setrlimit sets both values, so the copy carries the hard limit over unchanged.
    rlimit raised = now;
    raised.rlim_cur = now.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        Log::Warning("[Host] cannot raise the open-file limit from " + std::to_string(now.rlim_cur) + " to " +
                     (now.rlim_max == RLIM_INFINITY ? std::string("unlimited") : std::to_string(now.rlim_max)) + ": " +
                     std::strerror(error));
    }
#endif
}

}  // namespace tarvik::DescriptorLimit

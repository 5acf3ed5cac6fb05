#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace tarvik::test {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory in quarantine, so the resident size no longer tells what is held.
inline constexpr bool ResidentSizeTellsWhatIsHeld = false;
#else
inline constexpr bool ResidentSizeTellsWhatIsHeld = true;
#endif

/// The process's resident memory now, in bytes (0 where the system does not say).
inline std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

/// Starts the process's peak resident size afresh at its size now; false where the system does not allow it.
inline bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
}

/// The most the process has held resident since its start or the last ResetPeakResident, in bytes (0 where the
/// system does not say). Unlike a sample of ResidentBytes, it sees what a single call held for a moment.
inline std::int64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            std::int64_t kilobytes = 0;
            return status >> kilobytes ? kilobytes * 1024 : 0;
        }
    }
    return 0;
}

}  // namespace tarvik::test

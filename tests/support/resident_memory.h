#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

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

}  // namespace tarvik::test

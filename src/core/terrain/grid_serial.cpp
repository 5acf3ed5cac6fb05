/*
 * Hands out serials from one process-wide atomic counter.
 */
#include "core/terrain/grid_serial.h"

#include <atomic>

namespace tarvik {

uint64_t NextGridSerial() {
    static std::atomic<uint64_t> last{0};
    // fetch_add returns the old value, so the first serial is 0 + 1 = 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace tarvik

#pragma once

#include <cstdint>

namespace tarvik {

/// A number that no other grid of this process has had or will have; 0 is never handed out.
/// Caches key on (serial, revision), never on an address: a freed grid's memory is reused at once.
[[nodiscard]] uint64_t NextGridSerial();

}  // namespace tarvik

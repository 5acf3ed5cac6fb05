#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// Stamp bits that one match newly earned on one entry (read by ArchiveDiscovery).
struct ArchiveStampGain {
    std::string Kind;
    std::string Code;
    int32_t Bits = 0;
};

}  // namespace tarvik

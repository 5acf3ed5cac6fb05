#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// A medal tier that one match newly reached (read by ArchiveDiscovery).
struct ArchiveMedalGain {
    std::string Code;
    int32_t Tier = 0;
};

}  // namespace tarvik

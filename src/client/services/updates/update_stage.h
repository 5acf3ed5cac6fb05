#pragma once

#include <cstdint>

namespace tarvik {

/// Where the update flow stands. Downloading, NeedPermission and Installing are the busy stages.
enum class UpdateStage : std::int32_t {
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    Offline = 3,
    Available = 4,
    Downloading = 5,
    NeedPermission = 6,
    Installing = 7,
    Failed = 8,
};

}  // namespace tarvik

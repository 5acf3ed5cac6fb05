#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// One challenge of the current week.
struct ArchiveChallengeView {
    std::string Code;
    std::string Metric;
    int32_t Target = 0;
    /// Shards paid when claimed.
    int32_t Reward = 0;
    int32_t Progress = 0;
    bool Done = false;
    bool Claimed = false;

    /// Reads one element of the server's "challenges"; never fails.
    [[nodiscard]] static ArchiveChallengeView From(const JsonView& v);
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tarvik {

/// One definition of the weekly challenge pool: reach `Target` of a metric ("postcards", "matches", "stamps" or
/// "kills") within the week for `RewardShards`.
struct ArchiveChallenge {
    std::string Code;
    std::string Metric;
    int32_t Target = 0;
    int32_t RewardShards = 0;

    ArchiveChallenge(std::string code, std::string metric, int32_t target, int32_t rewardShards)
        : Code(std::move(code)), Metric(std::move(metric)), Target(target), RewardShards(rewardShards) {}
};

}  // namespace tarvik

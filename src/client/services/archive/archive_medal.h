#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarvik {

/// One medal of the archive: the statistic it counts and its bronze, silver and gold thresholds.
struct ArchiveMedal {
    std::string Code;
    /// The statistic key the medal counts.
    std::string StatCode;
    /// Bronze, silver, gold.
    std::array<int32_t, 3> Thresholds{};

    ArchiveMedal(std::string code, std::string statCode, int32_t bronze, int32_t silver, int32_t gold)
        : Code(std::move(code)), StatCode(std::move(statCode)), Thresholds{bronze, silver, gold} {}

    /// 0 below bronze, 1..3 for the highest threshold reached.
    [[nodiscard]] int32_t TierFor(int64_t value) const;
    /// The threshold of the next tier to reach from this one; 0 for a tier below 0 or of 3 and more.
    [[nodiscard]] int32_t NextFor(int32_t tier) const;
};

}  // namespace tarvik

/*
 * Maps total XP to a level, the progress inside it and the prestige steps beyond level 50. Need
 * defines the curve; Cumulative adds it up and FromXp walks it upwards from level 1.
 */
#include "client/services/archive/archive_levels.h"

#include <algorithm>

namespace tarvik::ArchiveLevels {

namespace {
/// The level where the curve steepens.
constexpr int32_t SteepFrom = 30;
}  // namespace

int64_t Need(int32_t level) {
    if (level <= 0 || level >= MaxLevel) {
        return 0;
    }
    if (level < SteepFrom) {
        return 15 * static_cast<int64_t>(level) + 45;
    }
    // Continues the curve upwards: level 29 needs 480, level 30 needs 520 and level 49 needs 1090.
    return (static_cast<int64_t>(level) - SteepFrom) * 30 + 520;
}

int64_t Cumulative(int32_t level) {
    int64_t total = 0;
    const int32_t last = std::min(level, MaxLevel);
    // Stops before the level itself, as its own need is not yet paid: level 3 is reached at 60 +
    // 75 = 135.
    for (int32_t k = 1; k < last; ++k) {
        total += Need(k);
    }
    return total;
}

Progress FromXp(int64_t totalXp) {
    const int64_t xp = std::max<int64_t>(0, totalXp);
    int64_t reached = 0;
    for (int32_t level = 1; level < MaxLevel; ++level) {
        const int64_t need = Need(level);
        if (xp < reached + need) {
            return Progress{.Level = level, .IntoLevelXp = xp - reached, .NextLevelXp = need};
        }
        reached += need;
    }
    // Reached only once the needs of levels 1 to 49 are covered. Their sum must equal Level50Xp,
    // so change the curve and that constant together.
    const int64_t beyond = xp - Level50Xp;
    // Capped before narrowing, so a huge total cannot overflow. A total of 32000 leaves 8070
    // beyond, which is prestige 2 with 70 into the step.
    const auto prestige = static_cast<int32_t>(std::min<int64_t>(MaxPrestige, beyond / XpPerPrestige));
    return Progress{.Level = MaxLevel,
                    .IntoLevelXp = beyond,
                    .NextLevelXp = 0,
                    .Prestige = prestige,
                    .IntoPrestigeXp = prestige < MaxPrestige ? beyond % XpPerPrestige : XpPerPrestige};
}

int32_t LevelsGained(int64_t oldXp, int64_t newXp) {
    const int32_t a = std::min(MaxLevel, FromXp(oldXp).Level);
    const int32_t b = std::min(MaxLevel, FromXp(newXp).Level);
    return b > a ? b - a : 0;
}

}  // namespace tarvik::ArchiveLevels

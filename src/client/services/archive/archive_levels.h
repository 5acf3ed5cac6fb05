#pragma once

#include <cstdint>

namespace tarvik {

/// The career's level curve: levels 1 to 50, then up to five prestige steps of 4000 XP. The server reports the same
/// numbers; these rules are part of the shared contract.
namespace ArchiveLevels {

inline constexpr int32_t MaxLevel = 50;
inline constexpr int32_t MaxPrestige = 5;
inline constexpr int64_t XpPerPrestige = 4000;
/// The total XP at which level 50 is reached.
inline constexpr int64_t Level50Xp = 23930;

/// Where a total of XP stands on the curve.
struct Progress {
    int32_t Level = 0;
    /// XP earned inside the current level.
    int64_t IntoLevelXp = 0;
    /// XP the current level needs in all; 0 at level 50.
    int64_t NextLevelXp = 0;
    /// 0..5.
    int32_t Prestige = 0;
    /// XP inside the current prestige step, 0..4000 (a full bar at the last step).
    int64_t IntoPrestigeXp = 0;
};

/// XP that a level needs to reach the next; 0 outside 1..49.
[[nodiscard]] int64_t Need(int32_t level);
/// Total XP at which a level is reached; 0 below 2, 23930 from 50 on.
[[nodiscard]] int64_t Cumulative(int32_t level);
/// A negative total counts as 0.
[[nodiscard]] Progress FromXp(int64_t totalXp);
/// Levels (up to 50) gained between two totals; 0 when the total fell.
[[nodiscard]] int32_t LevelsGained(int64_t oldXp, int64_t newXp);

}  // namespace ArchiveLevels
}  // namespace tarvik

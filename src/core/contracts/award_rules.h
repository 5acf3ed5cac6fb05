#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarvik {

/// One seat's statistics for judging one round. A default value judges like a missing seat: it wins nothing.
struct AwardStats {
    int32_t DamageDealt = 0;
    int32_t DamageTaken = 0;
    int32_t SelfDamage = 0;
    int32_t Overkill = 0;
    int32_t Kills = 0;
    int32_t FallKills = 0;
    int32_t SelfOuts = 0;
    int32_t Revenges = 0;
    int32_t CellsDestroyed = 0;
    int32_t ShieldAbsorbed = 0;
    int32_t ParachuteSaves = 0;
    int32_t NearMisses = 0;
    int32_t EnvUse = 0;
    int32_t ShotsFired = 0;
    int32_t LongestHit = 0;
    int32_t BestMoment = 0;
    int32_t FinalHp = 0;
    bool Alive = false;
};

/// One award given: the index into the award table, the winner's index in the judged seats and its value.
struct AwardPick {
    int32_t DefIndex = 0;
    int32_t Seat = 0;
    int32_t Value = 0;
};

/// Picks a round's most valuable seat and up to three awards from a fixed table; also stars for trophy counts.
namespace AwardRules {

/// The award codes; their order is the awards' priority.
inline constexpr std::array<std::string_view, 16> Codes = {
    "fall_kills", "long_shot", "self",    "env",    "moment",   "near", "chute",    "damage",
    "cells",      "overkill",  "revenge", "shield", "survivor", "tank", "pacifist", "shots"};
/// The smallest value that wins each award.
inline constexpr std::array<int32_t, 16> Mins = {1, 6, 1, 10, 40, 1, 1, 1, 20, 15, 1, 10, 1, 60, 2, 4};
inline constexpr int32_t MaxAwards = 3;

/// The value of award defIndex for the seat; 0 for an index outside the table.
[[nodiscard]] int32_t ValueOf(int32_t defIndex, const AwardStats& s);
/// 40 when alive + damage + 60 per kill + cells / 2 + best moment / 2 - self damage / 2.
[[nodiscard]] int32_t MvpScore(const AwardStats& s);
/// The index of the seat with the highest score above 0 (the first on ties), or -1.
[[nodiscard]] int32_t Mvp(std::span<const AwardStats> seats);
/// The index of the seat leading award defIndex with at least its minimum (the first on ties), or -1; value is
/// the leading value, 0 when there is no leader.
[[nodiscard]] int32_t Leader(std::span<const AwardStats> seats, int32_t defIndex, int32_t& value);
/// The round's awards: at most one to each seat and none to the most valuable seat first, then the places left
/// from the skipped awards in table order; never more than MaxAwards, never an award twice.
void Pick(std::span<const AwardStats> seats, int32_t mvpSeat, std::vector<AwardPick>& output);
/// 3 for 25 trophies or more, 2 for 5 to 24, 1 for 1 to 4, 0 otherwise.
[[nodiscard]] int32_t TrophyStars(int32_t count);

}  // namespace AwardRules
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <vector>

#include "client/services/archive/award_result.h"
#include "core/contracts/award_rules.h"

namespace tarvik {

class ChronicleData;
struct AwardDef;
struct SeatStats;

/// Turns chronicle statistics into the shared award rules' records, asks the rules for the most valuable seat, the
/// leaders and the picks, and wraps the picks into award results.
namespace AwardPicker {

inline constexpr int MaxAwards = 3;

/// All zero for none.
[[nodiscard]] AwardStats ToAwardStats(const SeatStats* s);
/// One record per seat of the data.
[[nodiscard]] std::vector<AwardStats> ToAwardStats(const ChronicleData& d);
/// The rules' MVP score; 0 for none.
[[nodiscard]] int32_t MvpScore(const SeatStats* s);
/// The rules' most valuable seat; -1 for none.
[[nodiscard]] int Mvp(const ChronicleData* d);
/// Clears output and fills it with at most MaxAwards results; nothing more without data.
void Pick(const ChronicleData* d, int mvp, std::vector<AwardResult>& output);
/// The seat leading the award, with its value; -1 and 0 without data or for a definition outside the catalogue.
[[nodiscard]] int Leader(const ChronicleData* d, const AwardDef* def, int32_t& value);

}  // namespace AwardPicker
}  // namespace tarvik

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

class BattleState;
struct ActionResolved;
struct ArchiveSummary;
struct SeatSummary;

/// The disasters each seat of the archive saw, was struck by, turned against an enemy and lived through, by the
/// codes the archive records ("quake", "landslide", "tornado", "dirtcloud", "flood", "tide", "rain", "fog", "smoke",
/// "wildfire", "lightning").
namespace DisasterLog {

/// Records the disasters of one accepted action, given the state before it: seen by every living tank, affecting
/// the seats they reach, and reused by the seat credited with an enemy's harm.
void TrackDisasters(ArchiveSummary& summary, const BattleState& before, const ActionResolved& ev);

/// Counts the disasters the seat saw as survived; for a tank alive at the end of a round.
void Survive(SeatSummary& seat);

/// The disaster that a "TankDamaged" detail names; none for no detail or a detail of no disaster.
[[nodiscard]] std::optional<std::string_view> DisasterCodeOfDamage(const std::optional<std::string>& detail);

}  // namespace DisasterLog
}  // namespace tarvik

#pragma once

namespace tarvik {

class BattleState;
struct ArchiveSummary;

/// The awards of one offline round, picked from the summary's round counters.
namespace RoundAwards {

/// Adds the round's trophies to the seats that won them, then sets every round counter back to zero. Seats the
/// summary lacks up to the highest seat of the state are added.
void AwardRound(ArchiveSummary& summary, const BattleState& finalState);

}  // namespace RoundAwards
}  // namespace tarvik

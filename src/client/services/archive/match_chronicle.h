#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/chronicle_recorder.h"
#include "client/services/archive/round_report.h"

namespace tarvik {

class BattleSession;
class BattleState;
class BattleWorld;
class GameCommand;
class MatchSet;
class ResolveResult;
struct ArchiveSummary;

/// Watches every battle played on this device, local or online, and turns each accepted action into per-seat
/// statistics. When a round ends it writes the round report (headline, grudge, MVP, awards, and after a set's
/// last round the front page), hands it to the award ceremony, writes the practice notebook, and keeps the set's
/// bounties in step with restarts. The battle controller attaches it once per battle after subscribing itself,
/// so that the controller sees each action first, and detaches it when the battle ends. Main thread only.
class MatchChronicle {
public:
    MatchChronicle() = delete;

    /// Subscribes to the session and attaches the feel director to the world; nothing without a session. New set
    /// data is made for another match set or seat count; round data always.
    static void Attach(const std::shared_ptr<BattleSession>& session, BattleWorld* world);
    /// Unsubscribes from the session and the persona quotes, and forgets the session.
    static void Detach();
    /// Detach, when the chronicle is attached to this session (a battle that ends after the next one attached
    /// leaves the next one alone).
    static void DetachFrom(const BattleSession& session);

    static void OnAccepted(const ResolveResult& r, const GameCommand& command);
    static void OnRestarted();
    static void OnPersonaQuote(int seat);

    /// Closes the current round with its final state: report, ceremony, notebook.
    static void CloseRound(const BattleState& final);
    /// The payroll preview, the practice accumulator's round end and, after a single match or a set's last round,
    /// the notebook. Failures are logged, never thrown.
    static void RecordPractice(const BattleState& final, MatchSet* set, bool setFinal);
    /// One display name per tank of the state.
    [[nodiscard]] static std::vector<std::string> SeatNames(const BattleState& s);
    [[nodiscard]] static std::string MvpLine(const SeatStats& s);
    /// The seat with the most set points after this round, the higher set MVP score on ties, then the lower seat.
    [[nodiscard]] static int BestSetSeat(const MatchSet& set, const BattleState& final);
    /// The persona code of each AI seat from the battle's seed; empty for the other seats.
    [[nodiscard]] static std::vector<std::string> BuildPersonaRoster(const BattleSession& session, int seats);

    /// The current round's data; none before the first attach.
    [[nodiscard]] static const ChronicleData* Round();
    /// The set's data summed over its closed rounds.
    [[nodiscard]] static const ChronicleData* Set();
    /// The report of the last closed round; none after new set data.
    [[nodiscard]] static const RoundReport* LastReport();
    /// The attached session has an online driver.
    [[nodiscard]] static bool Online();
    /// The practice summary of the set so far (offline only); none online or before the first attach.
    [[nodiscard]] static const ArchiveSummary* Practice();
    /// The bounty tracker's target seat when one runs and is enabled, else -1.
    [[nodiscard]] static int BountyTargetSeat();
    [[nodiscard]] static ChronicleRecorder& Recorder();

    /// Detaches and forgets every piece of set and round data (tests).
    static void ResetForTests();
};

}  // namespace tarvik

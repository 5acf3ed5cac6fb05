#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvik {

class BattleState;
struct ActionResolved;
struct FinalView;
struct RoundView;
struct SeatNotice;

/// How the battle driver presents a match step.
enum class StepType : int32_t {
    /// Play the resolved action from Before to After.
    Action = 0,
    /// Show After directly, without playback.
    Reset = 1,
    /// News only: round, result, shop, time-out and forfeit.
    Info = 2,
};

/// One unit of match progress that the match client hands to the battle driver, in the order of the server's
/// versions. Built only by the match model (and thinned by the client); its states are shared with the model.
struct MatchStep {
    StepType Type = StepType::Info;
    /// The match version after this step.
    int64_t Version = 0;
    /// The server's batch kind ("MatchStarted", "ActionResolved", "TurnTimedOut", "RoundEnded", "ShopAction",
    /// "RoundStarted", "MatchEnded"), or "Snapshot".
    std::optional<std::string> Kind;
    /// The match phase after the step; none when the server gave none.
    std::optional<std::string> Phase;
    /// The model's battle before the step; none before the first state.
    std::shared_ptr<BattleState> Before;
    /// The battle after the step; none for news without a state.
    std::shared_ptr<BattleState> After;
    /// The server's resolved action (Action steps).
    std::shared_ptr<const ActionResolved> Action;
    /// A seat's turn timed out.
    std::shared_ptr<const SeatNotice> Timeout;
    /// A seat forfeited.
    std::shared_ptr<const SeatNotice> Forfeit;
    /// A round ended, with its placements and points.
    std::shared_ptr<const RoundView> Round;
    /// The match's final result.
    std::shared_ptr<const FinalView> Result;
    /// The shop opened with this step.
    bool ShopOpened = false;
    /// The step comes from a full snapshot.
    bool Snapshot = false;

    /// Carries news a player must still see when the states around it are skipped: a time-out, a forfeit, a
    /// round or final result, or the shop opening.
    [[nodiscard]] bool HasNews() const;
    /// The same news as an Info step with this step's kind, version and phase and no states.
    [[nodiscard]] MatchStep NewsOnly() const;
};

}  // namespace tarvik

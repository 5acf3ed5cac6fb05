#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/action_changes.h"
#include "core/contracts/action_snapshots.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/match_result.h"
#include "core/contracts/world_info.h"

namespace tarvik {

/// The battle phase after an action.
namespace PhaseNames {
/// The battle is running.
inline constexpr std::string_view Aim = "Aim";
/// The match is over.
inline constexpr std::string_view Ended = "Ended";
}  // namespace PhaseNames

/// The record of one accepted command: its events in order and the battle after it, as the server sends it and
/// snapshot replay applies it. The change lists hold one entry per cell whose final content differs, sorted in
/// CellKey order; the tank, hazard and charge lists are complete copies.
struct ActionResolved {
    /// The battle state's version after the action.
    int64_t Version = 0;
    /// The turn in which the command was given.
    int32_t TurnNo = 0;
    /// The seat that gave the command.
    int32_t Seat = 0;
    /// The command type's name, "Move" ... "TransferCredits".
    std::optional<std::string> CommandType;
    /// Every event in the order produced. A deque, so an emitted event can be filled in after later ones are added.
    std::deque<EffectEvent> OrderedEffects;
    std::vector<CellChange> ChangedCells;
    /// Every tank in seat order.
    std::vector<TankSnapshot> TanksAfter;
    std::vector<HazardSnapshot> HazardsAfter;
    std::vector<ChargeSnapshot> ChargesAfter;
    /// PhaseNames::Aim or PhaseNames::Ended.
    std::optional<std::string> PhaseAfter;
    int32_t NextSeat = 0;
    int32_t WindXAfter = 0;
    int32_t WindZAfter = 0;
    /// None when the resolution was asked not to compute it.
    std::optional<std::string> StateHash;
    /// The battle state's own result once the match has ended; none while it runs. Read-only.
    std::shared_ptr<const MatchResult> Result;
    /// The changes below are filled only in battles with an environment.
    std::vector<OverlayChange> ChangedOverlays;
    std::vector<FireChange> ChangedFire;
    /// In the order they happened.
    std::vector<ObjectChange> ChangedObjects;
    /// When a world phase ran during the action.
    std::optional<WorldInfo> World;
    /// The environment's public text after the action; none without an environment.
    std::optional<std::string> EnvAfter;
    int32_t TurnNoAfter = 0;
    /// Whether the seat whose turn it is has already moved.
    bool MovedThisTurnAfter = false;
    int32_t LapNo = 1;
    /// Bit n for seat n: the seats that have acted in the current lap.
    int64_t LapActedSeats = 0;
    int32_t NextHazardId = 1;
    int32_t NextChargeId = 1;
    /// A copy of the state's team cursor; none when the state has none.
    std::optional<std::vector<int32_t>> TeamCursorAfter;
};

}  // namespace tarvik

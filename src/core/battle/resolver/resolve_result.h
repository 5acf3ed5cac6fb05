#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/action_resolved.h"
#include "core/projectiles/projectile_trace.h"

namespace tarvik {

class BattleState;

/// The answer of the resolver: the new state with its record and the shot's traces, or a rejection that hands back
/// the given state.
class ResolveResult {
public:
    bool Accepted = false;
    /// The reason code of a rejection (ResolveErrors); none when accepted.
    std::optional<std::string> ErrorCode;
    /// Human-readable detail of a rejection, often none.
    std::optional<std::string> ErrorDetail;
    /// Accepted: the new state. Rejected: the state that was given, unchanged.
    std::shared_ptr<BattleState> State;
    /// The record of the accepted command; null when rejected.
    std::shared_ptr<ActionResolved> Event;
    /// One trace per projectile of a shot; empty for every other command and for rejections.
    std::vector<ProjectileTrace> Trajectories;

    /// A rejection carrying the given state.
    [[nodiscard]] static ResolveResult Reject(std::shared_ptr<BattleState> state, std::string_view code,
                                              std::optional<std::string> detail);
};

}  // namespace tarvik

/*
 * Builds the shared option presets and the rejected form of a resolve result. Each preset is a
 * constant local static, made on the first call and returned by reference.
 */
#include "core/battle/resolver/resolve_options.h"

#include <string>
#include <utility>

#include "core/battle/resolver/resolve_result.h"

namespace tarvik {

const ResolveOptions& ResolveOptions::Default() {
    // BuildRecord is not named, so it keeps its default of true.
    static const ResolveOptions options{.ComputeStateHash = true, .SkipWorldPhase = false};
    return options;
}

const ResolveOptions& ResolveOptions::Simulation() {
    static const ResolveOptions options{.ComputeStateHash = false, .SkipWorldPhase = true};
    return options;
}

const ResolveOptions& ResolveOptions::Trial() {
    static const ResolveOptions options{.ComputeStateHash = false, .SkipWorldPhase = true, .BuildRecord = false};
    return options;
}

ResolveResult ResolveResult::Reject(std::shared_ptr<BattleState> state, std::string_view code,
                                    std::optional<std::string> detail) {
    // Event and Trajectories stay at their defaults, null and empty.
    ResolveResult result;
    result.Accepted = false;
    result.ErrorCode = std::string(code);
    result.ErrorDetail = std::move(detail);
    result.State = std::move(state);
    return result;
}

}  // namespace tarvik

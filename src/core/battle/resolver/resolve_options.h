#pragma once

namespace tarvik {

/// How a resolution runs: with or without the state hash and the world phase.
class ResolveOptions {
public:
    /// Fill the resolved action's state hash.
    bool ComputeStateHash = true;
    /// Copied into the effect context; the world phase does nothing while it is set.
    bool SkipWorldPhase = false;

    /// Hash on, world phase on: play.
    [[nodiscard]] static const ResolveOptions& Default();
    /// Hash off, world phase off: the AI's cheap candidate trials.
    [[nodiscard]] static const ResolveOptions& Simulation();
};

}  // namespace tarvik

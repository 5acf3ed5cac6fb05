#pragma once

namespace tarvik {

/// How a resolution runs: with or without the state hash, the world phase and the resolved action.
class ResolveOptions {
public:
    /// Fill the resolved action's state hash.
    bool ComputeStateHash = true;
    /// Copied into the effect context; the world phase does nothing while it is set.
    bool SkipWorldPhase = false;
    /// Build the resolved action; without it the result's Event is null and only its state and traces tell.
    bool BuildRecord = true;

    /// Hash on, world phase on: play.
    [[nodiscard]] static const ResolveOptions& Default();
    /// Hash off, world phase off: the AI's cheap candidate trials.
    [[nodiscard]] static const ResolveOptions& Simulation();
    /// As Simulation, and without the resolved action: a trial that only the new state and the traces are read of.
    [[nodiscard]] static const ResolveOptions& Trial();
};

}  // namespace tarvik

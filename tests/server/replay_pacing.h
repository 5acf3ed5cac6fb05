#pragma once

namespace tarvik {

class ResolveResult;
struct Ruleset;

namespace test {

/// Seconds the game takes to play an accepted action back, step by step as its action player and feel director pace
/// it: the command's own segment (each hop of a move; a shot's aim, its flight at the simulation's pace with a longer
/// one sped up to the longest flight, the most hit-stop an action is granted and the hold of a disaster it set off),
/// the kill cam's slow motion on a kill, each later segment (the world's in the time the environment rules give it,
/// any other with a step's pause wherever the tick moves on) and the final hold. Waits for falling tanks and moving
/// cells to come to rest cannot be foreseen and are left out.
[[nodiscard]] double ReplaySeconds(const ResolveResult& result, const Ruleset& rules);

}  // namespace test
}  // namespace tarvik

#pragma once

#include <string_view>

namespace tarvik {

class BattleWorld;
class GameCommand;
class ResolveResult;
struct SmokeReport;

/// What feeds the run report: counting accepted actions, looking for broken materials in the scene, and the
/// machine and window the run happened on. Main thread only.
namespace SmokeChecks {

/// Counts one accepted action: commands by kind, its effect events, changed cells, falls and eliminations. A null
/// command counts as a pass.
void Record(SmokeReport& report, const ResolveResult& result, const GameCommand* command);
/// Effect events of `kind` among the action's ordered effects; 0 without an action.
[[nodiscard]] int Count(const ResolveResult& result, std::string_view kind);
/// The world shows a shell in flight: some direct child of its "Shells" group is active.
[[nodiscard]] bool AnyShellActive(const BattleWorld* world);
/// Adds one line for every empty material slot, material without a shader, or shader that failed to build, for
/// every renderer in the scene, each text once.
void CollectMaterialIssues(SmokeReport& report);
/// The engine version, platform and graphics interface, window size and real seconds since start-up.
void FillEnvironment(SmokeReport& report);

}  // namespace SmokeChecks
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>

#include "client/match/battle_mode.h"

namespace tarvik {

/// The game's process-wide switches for the whole run (the host's own switches are `LaunchOptions`).
namespace GameLaunchOptions {

/// The seed of play-test matches.
inline constexpr std::uint64_t PlaytestSeed = 20261203;

/// The scenario runner's: no first-time controls guide, no title intro.
[[nodiscard]] bool SuppressGuide();
void SetSuppressGuide(bool on);
/// The scenario runner's "opening" scenario: the title's opening plays although the guide is suppressed.
[[nodiscard]] bool PlayOpeningInSmoke();
void SetPlayOpeningInSmoke(bool on);
/// The after-load boot creates no application object.
[[nodiscard]] bool SuppressAutoBoot();
void SetSuppressAutoBoot(bool on);

/// The play-test map handed in by the hosting page, always played hot-seat; false when there is none.
bool TryGetPlaytest(std::string& mapJson, BattleMode& mode);

/// All switches off (tests).
void Reset();

}  // namespace GameLaunchOptions
}  // namespace tarvik

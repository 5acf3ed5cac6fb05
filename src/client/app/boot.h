#pragma once

#include <string_view>

namespace tarvik {

/// Start-up of the game after the scene exists: one persistent object "TarvikApp" carrying the application object.
namespace Boot {

/// Name of the scene object that carries the application object.
inline constexpr std::string_view RootName = "TarvikApp";

/// Runs once after the scene is ready: creates "TarvikApp" with a GameApp on it, unless the launch options suppress
/// the boot or a GameApp already exists.
void OnAfterSceneLoad();

}  // namespace Boot
}  // namespace tarvik

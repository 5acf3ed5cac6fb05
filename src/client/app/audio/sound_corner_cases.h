#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace tarvik {

/// Layout self-check of the sound corner: on every screen, screen size and interface scale the button stays on the
/// canvas and covers no other control nor the update strip.
namespace SoundCornerCases {

/// Physical screen sizes.
inline constexpr std::array<glm::vec2, 4> Screens = {glm::vec2{3840, 2160}, glm::vec2{1920, 1080}, glm::vec2{1280, 720},
                                                     glm::vec2{720, 1600}};
/// The player's interface scale settings.
inline constexpr std::array<float, 6> UserScales = {0.75f, 0.85f, 1.0f, 1.2f, 1.4f, 2.0f};

/// The failures in the order found; empty when all hold.
[[nodiscard]] std::vector<std::string> Run();

}  // namespace SoundCornerCases
}  // namespace tarvik

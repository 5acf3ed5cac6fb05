#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// The game's read-only resources, named by their path under the resources folder without the
/// extension ("Maps/three-islands", "Fonts/TarvikKorean"). An installed game searches only the share/tarvik beside
/// its bin folder; a game run from its build, the build's resources folder, then the source tree's resources/.
namespace Resources {

/// The file for a name; with `extension` (".json") only that one matches. None when absent.
[[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view name, std::string_view extension = {});
[[nodiscard]] std::optional<std::string> ReadText(std::string_view name, std::string_view extension = {});
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name,
                                                                 std::string_view extension = {});
/// Names (without extension, with the folder) of the files directly in a folder, from every root,
/// sorted and without repeats: List("Maps") gives "Maps/three-islands", ...
[[nodiscard]] std::vector<std::string> List(std::string_view folder);

/// The roots searched, in order.
[[nodiscard]] const std::vector<std::filesystem::path>& Roots();
/// Replaces the roots (tests); empty returns to the default ones.
void SetRoots(std::vector<std::filesystem::path> roots);

}  // namespace Resources
}  // namespace tarvik

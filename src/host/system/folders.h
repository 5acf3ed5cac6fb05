#pragma once

#include <filesystem>
#include <optional>

namespace tarvik {

/// Where the game keeps its files, created on first use with access for the user alone (0700).
namespace Folders {

/// $XDG_DATA_HOME/tarvik, else ~/.local/share/tarvik.
[[nodiscard]] std::filesystem::path Data();
/// $XDG_CACHE_HOME/tarvik, else ~/.cache/tarvik.
[[nodiscard]] std::filesystem::path Cache();
/// Whether files can be made in the folder now: tried by making one and removing it again (the folder's mode
/// alone does not tell, on a read-only mount or for the superuser).
[[nodiscard]] bool CanWrite(const std::filesystem::path& folder);
/// Points both somewhere else (tests); empty returns to the XDG folders.
void Override(std::optional<std::filesystem::path> data, std::optional<std::filesystem::path> cache);

}  // namespace Folders
}  // namespace tarvik

#pragma once

#include <filesystem>
#include <optional>

namespace tarvik {

/// Where the game keeps its files, created on first use with access for the user alone (0700).
namespace Folders {

/// The browser's data folder, apart from the resources the page unpacks: the page keeps it in the browser's storage
/// across reloads, loaded before the game starts (src/web/storage.pre.js mounts this same path).
inline constexpr const char* WebData = "/tarvik-data";
/// The browser's cache folder, in memory only.
inline constexpr const char* WebCache = "/tarvik-cache";

/// $XDG_DATA_HOME/tarvik, else ~/.local/share/tarvik; `WebData` in the browser.
[[nodiscard]] std::filesystem::path Data();
/// $XDG_CACHE_HOME/tarvik, else ~/.cache/tarvik; `WebCache` in the browser.
[[nodiscard]] std::filesystem::path Cache();
/// Whether files can be made in the folder now: tried by making one and removing it again (the folder's mode
/// alone does not tell, on a read-only mount or for the superuser).
[[nodiscard]] bool CanWrite(const std::filesystem::path& folder);
/// Points both somewhere else (tests); empty returns to the platform's folders.
void Override(std::optional<std::filesystem::path> data, std::optional<std::filesystem::path> cache);

/// The platform's own folders, before any override and not yet created.
[[nodiscard]] std::filesystem::path DefaultData();
[[nodiscard]] std::filesystem::path DefaultCache();

/// Says that a file was saved in its final place (written whole, moved over the old one, or removed). On the
/// desktop the file already lies where it is kept; in the browser a file in the data folder is copied to the
/// browser's storage soon after, so that it outlives the page.
void FileCommitted(const std::filesystem::path& file);

}  // namespace Folders
}  // namespace tarvik

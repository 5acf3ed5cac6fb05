#pragma once

#include <filesystem>
#include <string_view>

namespace tarvik {

/// Files that a rename puts into place: their bytes reach the disk before the rename shows them, so a power cut
/// leaves the old file or the new one, never a short or empty one.
namespace DurableFile {

/// Writes the whole text to `path`, replacing it, and flushes it to the disk. Throws `std::runtime_error` whose
/// message is the first failure's system text (a full disk shows in the write or the flush, not in what follows).
void Write(const std::filesystem::path& path, std::string_view bytes);

/// Makes a rename inside the folder durable; a folder that cannot be synced loses nothing already written.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace DurableFile
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/downloaded_map.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class GameApi;

/// The device's cache of official map files, one file per map version in the data folder's "maps", named by the
/// version id. A file is written only after its bytes verified, through a temporary file, so the folder never
/// holds a partial or unproven map; a file that no longer matches its catalogue hash is deleted. Failures to read
/// or write the folder are logged and never fail a fetch. Main thread.
namespace MapCache {

/// The data folder's "maps".
[[nodiscard]] std::filesystem::path Folder();
/// The cache file of a version: its id as 32 lower-case hexadecimal digits, then ".map"; none when the id does
/// not read as a GUID.
[[nodiscard]] std::optional<std::filesystem::path> FileFor(std::string_view versionId);

/// Fetches, verifies and caches one map version. A fresh catalogue (just listed from the server) is trusted: a
/// matching file is used without a request. Otherwise a matching file is revalidated with its hash as entity tag.
/// Fails with ApiException: a local "BAD_VERSION_ID", "EMPTY_MAP", "HASH_MISMATCH", "MAP_UNREADABLE" or
/// "CORE_HASH_MISMATCH", or the REST client's failure; or with the cancellation.
[[nodiscard]] Task<std::shared_ptr<const DownloadedMap>> FetchAsync(std::shared_ptr<GameApi> api, OfficialMap info,
                                                                    CancelToken ct, bool freshCatalog);
/// Checks and compiles the bytes of a version (FromCache false); throws ApiException with a local code.
[[nodiscard]] std::shared_ptr<DownloadedMap> Verify(const OfficialMap& info, std::span<const uint8_t> bytes);
/// A cache file's bytes when their SHA-256 matches `sha` (letter case ignored); a file that does not match is
/// deleted. None for no file and for a file that cannot be read (logged).
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadIfMatches(const std::filesystem::path& path,
                                                                std::string_view sha);
/// Writes a cache file through its temporary file; a failure is logged and leaves no partial file.
void Store(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace MapCache
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "client/net/named_failure.h"

namespace tarvik {

/// A cache file that could not be read, written, moved or deleted (a full disk, a refused access).
class CacheFileError : public std::filesystem::filesystem_error, public NamedFailure {
public:
    CacheFileError(const std::string& what, const std::filesystem::path& path, std::error_code code)
        : std::filesystem::filesystem_error(what, path, code) {}
    [[nodiscard]] std::string_view FailureName() const noexcept override { return "IOError"; }
};

/// Reading and replacing the files of the device's caches. A file is replaced by writing its temporary file (its
/// name followed by ".tmp") and moving that into place, so a reader never sees a partial file.
namespace CacheFile {

/// The temporary file of a cache file.
[[nodiscard]] std::filesystem::path TemporaryOf(const std::filesystem::path& path);
/// The whole file, or none when there is no file. Throws CacheFileError when it cannot be read.
[[nodiscard]] std::optional<std::vector<uint8_t>> Read(const std::filesystem::path& path);
/// Creates the folder, writes the temporary file (replacing an older one) and moves it over the old file.
/// Throws CacheFileError on any failure, after removing the temporary file; the old file is then untouched.
void Replace(const std::filesystem::path& path, std::span<const uint8_t> bytes);
/// Deletes the file if there is one. Throws CacheFileError when it cannot.
void Delete(const std::filesystem::path& path);

}  // namespace CacheFile
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

/// Digests of whole files, read in 64 KiB pieces so that a large file is never held in memory. Thread-safe: the
/// update flow hashes its package on the worker thread.
namespace FileDigest {

/// The 32-byte SHA-256 of the file's bytes. Throws std::filesystem::filesystem_error when it cannot be opened or read.
[[nodiscard]] std::vector<std::uint8_t> Sha256(const std::string& path);

}  // namespace FileDigest
}  // namespace tarvik

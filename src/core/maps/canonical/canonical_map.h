#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvik {

struct CompiledMap;

/// The one canonical text of a compiled map: compact JSON whose UTF-8 bytes are the map's exchange form and whose
/// SHA-256 is the map hash. The server publishes official maps as these bytes, so every byte is contract, and
/// writing a map read back from canonical bytes gives those bytes again.
namespace CanonicalMap {

/// Format 1 for schema versions below 2, format 2 (overlays, objects, environment) otherwise.
[[nodiscard]] std::string ToJson(const CompiledMap& map);
/// ToJson as UTF-8 without a byte order mark; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::vector<uint8_t> ToBytes(const CompiledMap& map);
/// The SHA-256 of the bytes as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string Sha256Hex(std::span<const uint8_t> bytes);
/// Sha256Hex(ToBytes(map)): the map hash.
[[nodiscard]] std::string Hash(const CompiledMap& map);

}  // namespace CanonicalMap
}  // namespace tarvik

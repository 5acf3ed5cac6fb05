#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/json/sip_hash.h"

namespace tarvik {

/// The secret of the hash index that large JSON objects keep of their members. A server that knows it could choose
/// member names that crowd into the same slots; one that does not cannot aim at them. Process-wide: the default is
/// a fixed key, so that tests and tools repeat exactly, and the game sets one from the system's random bytes at
/// start, before it reads any JSON. The key decides only where members sit in the index, never what a document
/// parses to, in what order its members come or what is written.
namespace JsonIndexKey {

inline constexpr SipHash::Key Default{.K0 = 0x243f6a8885a308d3ULL, .K1 = 0x13198a2e03707344ULL};

/// The 16 bytes as a key, little-endian.
[[nodiscard]] SipHash::Key FromBytes(std::span<const std::uint8_t, 16> bytes);

/// Replaces the key. An object indexed under the earlier key would no longer find its members: set it before any
/// object is parsed or built, and never while another thread uses JSON.
void Set(const SipHash::Key& key);
/// Back to Default (tests).
void Reset();
[[nodiscard]] const SipHash::Key& Current();

/// The hash of a member name under the current key.
[[nodiscard]] std::uint64_t HashOf(std::string_view name);

}  // namespace JsonIndexKey
}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

/// A keyed 64-bit hash (SipHash-2-4): without the 128-bit key, nobody can choose texts whose hashes collide.
/// The same bytes and key give the same hash on every platform.
namespace SipHash {

struct Key {
    std::uint64_t K0 = 0;
    std::uint64_t K1 = 0;

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

[[nodiscard]] std::uint64_t Hash(std::string_view bytes, const Key& key);

}  // namespace SipHash
}  // namespace tarvik

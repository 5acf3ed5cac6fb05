/*
 * Keeps the one process-wide key that member names are hashed under; access to it is not
 * synchronised.
 */
#include "core/json/json_index_key.h"

#include <cstddef>

namespace tarvik::JsonIndexKey {
namespace {

// Initialised at compile time, so static initialisers elsewhere already see the default key.
constinit SipHash::Key current = Default;

// The first byte is the lowest: 01 02 gives 0x0201.
std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        word |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return word;
}

}  // namespace

SipHash::Key FromBytes(std::span<const std::uint8_t, 16> bytes) {
    return {.K0 = LittleEndian(bytes.first<8>()), .K1 = LittleEndian(bytes.last<8>())};
}

void Set(const SipHash::Key& key) {
    current = key;
}

void Reset() {
    current = Default;
}

const SipHash::Key& Current() {
    return current;
}

std::uint64_t HashOf(std::string_view name) {
    return SipHash::Hash(name, current);
}

}  // namespace tarvik::JsonIndexKey

/*
 * Hashes a byte string under a key by absorbing it eight bytes at a time into four 64-bit words of
 * state, then stirring that state and folding it into one result. Hash sets the state up from the
 * key and drives Word and Absorb in text order.
 */
#include "core/json/sip_hash.h"

#include <cstddef>

namespace tarvik::SipHash {
namespace {

constexpr int CompressionRounds = 2;
constexpr int FinalRounds = 4;

// bits must lie between 1 and 63, since a shift by 64 is undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

struct State {
    std::uint64_t V0;
    std::uint64_t V1;
    std::uint64_t V2;
    std::uint64_t V3;

    void Round() {
        V0 += V1;
        V1 = RotateLeft(V1, 13);
        V1 ^= V0;
        V0 = RotateLeft(V0, 32);
        V2 += V3;
        V3 = RotateLeft(V3, 16);
        V3 ^= V2;
        V0 += V3;
        V3 = RotateLeft(V3, 21);
        V3 ^= V0;
        V2 += V1;
        V1 = RotateLeft(V1, 17);
        V1 ^= V2;
        V2 = RotateLeft(V2, 32);
    }

    void Absorb(std::uint64_t word) {
        V3 ^= word;
        for (int i = 0; i < CompressionRounds; ++i) {
            Round();
        }
        V0 ^= word;
    }
};

// Bytes are read as little-endian words whatever the machine's order.
std::uint64_t Word(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return word;
}

}  // namespace

std::uint64_t Hash(std::string_view bytes, const Key& key) {
    State state{.V0 = key.K0 ^ 0x736f6d6570736575ULL,
                .V1 = key.K1 ^ 0x646f72616e646f6dULL,
                .V2 = key.K0 ^ 0x6c7967656e657261ULL,
                .V3 = key.K1 ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() - bytes.size() % 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        state.Absorb(Word(bytes, at, 8));
    }
    // This last word is absorbed even when no bytes are left over. For 11 bytes it holds the last
    // three in its low 24 bits and the length 11 in its top byte, so texts that differ only in
    // trailing zero bytes give different words.
    state.Absorb(Word(bytes, whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xff} << 56));
    state.V2 ^= 0xff;
    for (int i = 0; i < FinalRounds; ++i) {
        state.Round();
    }
    return state.V0 ^ state.V1 ^ state.V2 ^ state.V3;
}

}  // namespace tarvik::SipHash

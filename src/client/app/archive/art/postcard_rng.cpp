/*
 * Steps a 32-bit state modulo 2^32; Float scales the top 24 bits of a Next draw.
 */
#include "client/app/archive/art/postcard_rng.h"

namespace tarvik {

PostcardRng::PostcardRng(uint32_t seed) : _s(seed == 0 ? 2654435769u : seed) {}

uint32_t PostcardRng::Next() {
    _s = _s * 1664525u + 1013904223u;
    return _s;
}

float PostcardRng::Float() {
    return static_cast<float>(Next() >> 8u) / 16777216.0f;
}

}  // namespace tarvik

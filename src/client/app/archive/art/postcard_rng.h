#pragma once

#include <cstdint>

namespace tarvik {

/// The postcard painter's random stream: a 32-bit linear congruential generator, so a card always looks the same.
class PostcardRng {
public:
    /// A seed of 0 starts from 2654435769.
    explicit PostcardRng(uint32_t seed);

    uint32_t Next();
    /// In [0, 1).
    float Float();

private:
    uint32_t _s;
};

}  // namespace tarvik

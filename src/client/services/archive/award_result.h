#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

struct AwardDef;

/// One awarded title: the definition (from AwardCatalog::All, which lives for the process), the winner, the winning
/// value and the explanation, made in the language of the moment it was picked.
struct AwardResult {
    const AwardDef* Def = nullptr;
    int Seat = -1;
    int32_t Value = 0;
    std::string Line;
};

}  // namespace tarvik

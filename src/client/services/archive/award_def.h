#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

struct SeatStats;

/// One award of the round's titles: its code, the least value that wins it, how a seat's record gives its value,
/// and the sentence that explains why the winner won it.
struct AwardDef {
    using ValueFn = int32_t (*)(const SeatStats& s);
    using LineFn = std::string (*)(const SeatStats& s, int32_t value);

    /// The award code, also the middle of its text keys "award.<id>.*".
    std::string Id;
    int32_t Min = 0;
    ValueFn Value = nullptr;
    LineFn Line = nullptr;

    /// "award.<id>.title", looked up at each read.
    [[nodiscard]] std::string Title() const;
    /// "award.<id>.nick", looked up at each read.
    [[nodiscard]] std::string Nick() const;
};

}  // namespace tarvik

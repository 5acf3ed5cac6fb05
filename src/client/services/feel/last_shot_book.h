#pragma once

#include <array>
#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

/// For each seat, the impact cells of its last two shots, for the markers of where it hit before.
class LastShotBook {
public:
    static constexpr int MaxSeats = 8;

    /// Keeps the first impact of each action (by state version) of seats 0..7; older ones move back.
    void Record(int seat, int64_t version, const CellKey& cell);
    /// 0..2; 0 outside seats 0..7.
    [[nodiscard]] int Count(int seat) const;
    /// Index 0 is the latest.
    [[nodiscard]] const CellKey& Cell(int seat, int i) const;
    void Clear();

private:
    std::array<std::array<CellKey, 2>, MaxSeats> _cells{};
    std::array<int, MaxSeats> _count{};
    std::array<int64_t, MaxSeats> _action{};
};

/// For each seat, until when it counts as threatened by an announced impact. Unscaled seconds.
class ThreatBoard {
public:
    /// For seats 0..7 the later of the old and the new time.
    void Mark(int seat, float until);
    [[nodiscard]] bool IsThreatened(int seat, float now) const;
    void Clear() { _until.fill(0.0f); }

private:
    std::array<float, LastShotBook::MaxSeats> _until{};
};

}  // namespace tarvik

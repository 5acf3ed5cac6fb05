#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tarvik {

class BattleState;

/// The living seats in the order in which they act next, the current seat first, for the HUD's turn strip. At most
/// eight seats are listed.
class TurnOrder {
public:
    static constexpr int MaxSeats = 8;

    /// Rebuilds from the shown state unless it is the same state object at the same version, shown with the same
    /// replaying flag, as last time. Nothing for none.
    void Update(const std::shared_ptr<const BattleState>& s, bool replaying);

    /// Seats listed.
    [[nodiscard]] int Count() const { return _count; }
    /// The i-th seat to act, 0 <= i < Count; ArgumentError otherwise.
    [[nodiscard]] int operator[](int i) const;
    /// Turn advances until the i-th listed seat acts (0 for the current seat), 0 <= i < Count; ArgumentError
    /// otherwise.
    [[nodiscard]] int TurnsUntil(int i) const;

    /// Turns left before the world phase: the living tanks that have not yet acted in this lap. A seat of 64 or
    /// more has no lap bit and always counts.
    [[nodiscard]] static int CountUntilWorldPhase(const BattleState& s);

private:
    void Rebuild(const BattleState& s);
    void CheckIndex(int i) const;

    std::array<int, MaxSeats> _seats{};
    std::array<int, MaxSeats> _dist{};
    // Weak, so that the state is not kept alive, yet a live match is certain to be the same object: its address
    // cannot have been reused while it lives.
    std::weak_ptr<const BattleState> _state;
    std::int64_t _version = -1;
    bool _replaying = false;
    int _count = 0;
};

}  // namespace tarvik

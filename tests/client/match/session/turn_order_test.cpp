#include "client/match/session/turn_order.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

/// A free-for-all of `seats` living tanks, seat i at index i.
std::shared_ptr<BattleState> Battle(int seats, int current) {
    auto s = std::make_shared<BattleState>();
    for (int seat = 0; seat < seats; ++seat) {
        TankState tank;
        tank.Seat = seat;
        s->Tanks.push_back(tank);
    }
    s->CurrentSeat = current;
    return s;
}

std::vector<int> Listed(const TurnOrder& order) {
    std::vector<int> seats;
    seats.reserve(static_cast<std::size_t>(order.Count()));
    for (int i = 0; i < order.Count(); ++i) {
        seats.push_back(order[i]);
    }
    return seats;
}

TEST(TurnOrder, ListsLivingSeatsByTurnsUntilTheyAct) {
    std::shared_ptr<BattleState> s = Battle(5, 2);
    s->Tanks[3].Alive = false;
    TurnOrder order;
    order.Update(s, false);
    EXPECT_EQ(Listed(order), (std::vector<int>{2, 4, 0, 1}));
    EXPECT_EQ(order.TurnsUntil(0), 0);
    EXPECT_EQ(order.TurnsUntil(3), 3);
    EXPECT_THROW((void)order[4], ArgumentError);
    EXPECT_THROW((void)order[-1], ArgumentError);
}

TEST(TurnOrder, EqualDistancesKeepListOrder) {
    // Seats the turn never reaches are all as far as the number of living tanks.
    std::shared_ptr<BattleState> s = Battle(4, 0);
    s->Tanks[2].Seat = 9;
    s->Tanks[3].Seat = 7;
    TurnOrder order;
    order.Update(s, false);
    EXPECT_EQ(Listed(order), (std::vector<int>{0, 1, 9, 7}));
    EXPECT_EQ(order.TurnsUntil(2), 4);
    EXPECT_EQ(order.TurnsUntil(3), 4);
}

TEST(TurnOrder, ListsAtMostEightSeats) {
    std::shared_ptr<BattleState> s = Battle(10, 0);
    TurnOrder order;
    order.Update(s, false);
    EXPECT_EQ(Listed(order), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(TurnOrder, RebuildsOnlyForAnotherStateVersionOrReplayFlag) {
    std::shared_ptr<BattleState> s = Battle(3, 0);
    TurnOrder order;
    order.Update(s, false);
    ASSERT_EQ(order.Count(), 3);

    // Changed in place at the same version: the cached order stands.
    s->Tanks[1].Alive = false;
    order.Update(s, false);
    EXPECT_EQ(order.Count(), 3);
    order.Update(nullptr, true);
    EXPECT_EQ(order.Count(), 3);

    order.Update(s, true);
    EXPECT_EQ(order.Count(), 2);

    s->Tanks[2].Alive = false;
    s->Version += 1;
    order.Update(s, true);
    EXPECT_EQ(order.Count(), 1);
}

TEST(TurnOrder, AStateInTheMemoryOfAFreedOneIsAnotherState) {
    TurnOrder order;
    std::shared_ptr<BattleState> s = Battle(3, 0);
    order.Update(s, false);
    s.reset();
    // Likely at the same address, with the same version.
    std::shared_ptr<BattleState> next = Battle(2, 0);
    order.Update(next, false);
    EXPECT_EQ(order.Count(), 2);
}

TEST(TurnOrder, CountsTheLivingSeatsStillToActThisLap) {
    std::shared_ptr<BattleState> s = Battle(4, 0);
    s->LapActedSeats = 0b0101;
    EXPECT_EQ(TurnOrder::CountUntilWorldPhase(*s), 2);
    s->Tanks[1].Alive = false;
    EXPECT_EQ(TurnOrder::CountUntilWorldPhase(*s), 1);
    // A seat beyond the lap bits always counts, even with every bit set.
    s->Tanks[2].Seat = 64;
    s->LapActedSeats = ~std::uint64_t{0};
    EXPECT_EQ(TurnOrder::CountUntilWorldPhase(*s), 1);
}

}  // namespace
}  // namespace tarvik

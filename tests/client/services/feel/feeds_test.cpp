/*
 * Drives four small time-stamped trackers of battle feedback: damage numbers, the kill feed,
 * recent impact cells and seat threats. Each test passes the time or action number itself, so
 * nothing waits on a clock and expiry can be checked at exact moments. In the popper, hits build
 * up a stack per seat and Tick then updates the shown number and ends old stacks, so reads of
 * Shown follow a Tick.
 */
#include <gtest/gtest.h>

#include "client/services/feel/kill_feed_log.h"
#include "client/services/feel/last_shot_book.h"
#include "client/world/fx/damage_popper.h"

namespace tarvik {
namespace {

const glm::vec3 TankTop{4.0f, 2.0f, 7.0f};

TEST(DamagePopper, HitsOfOneActionAddUp) {
    DamagePopper popper;
    popper.BeginAction();
    popper.Hit(2, 12, {0.0f, 0.0f, 0.0f, 1.0f}, false, false, TankTop, 1.0f);
    popper.Hit(2, 18, {0.0f, 0.0f, 0.0f, 1.0f}, false, false, TankTop, 1.1f);
    popper.Tick(1.2f);
    EXPECT_EQ(popper.StackOf(2)->Total, 30);
    EXPECT_EQ(popper.StackOf(2)->Shown, 30);
    // The input is black, so lightening moves red from 0 to 0.15.
    EXPECT_FLOAT_EQ(popper.StackOf(2)->Color.R, 0.15f);  // shooter colour lightened
    // A new action closes the running total: the next hit gives 5, not 35. Without this call the
    // two earlier hits would still count.
    popper.BeginAction();
    popper.Hit(2, 5, {}, true, false, TankTop, 1.3f);
    EXPECT_EQ(popper.StackOf(2)->Total, 5);
    EXPECT_EQ(popper.StackOf(2)->Color, DamagePopper::NatureColor);
    // Seat 9 has no stack at all and yields null, while seat 1 has one that a hit of 0 does not
    // bring to life.
    popper.Hit(9, 5, {}, true, false, TankTop, 1.3f);
    popper.Hit(1, 0, {}, true, false, TankTop, 1.3f);
    EXPECT_EQ(popper.StackOf(9), nullptr);
    EXPECT_FALSE(popper.StackOf(1)->Live);
}

TEST(DamagePopper, StacksExpireUnlessTouched) {
    DamagePopper popper;
    popper.Hit(0, 10, {}, false, false, TankTop, 0.0f);
    // A subtitle also counts as a touch. Measured from 1.5, the stack is still live after 1.5 s
    // and gone after 2 s.
    popper.SetSub(0, "shield", {}, TankTop, 1.5f);
    popper.Tick(3.0f);
    EXPECT_TRUE(popper.StackOf(0)->Live);
    popper.Tick(3.5f);
    EXPECT_FALSE(popper.StackOf(0)->Live);
}

TEST(DamagePopper, ASubtitleWithoutDamageStandsOnItsTank) {
    DamagePopper popper;
    popper.SetSub(3, "surrender", {1.0f, 1.0f, 1.0f, 1.0f}, TankTop, 2.0f);
    const DamagePopper::Stack* stack = popper.StackOf(3);
    EXPECT_TRUE(stack->Live);
    EXPECT_EQ(stack->Total, 0);
    EXPECT_EQ(stack->Sub, "surrender");
    EXPECT_EQ(stack->Anchor, TankTop);
    // On a live stack the anchor stays where the damage put it.
    popper.Hit(4, 6, {}, false, false, TankTop, 2.0f);
    popper.SetSub(4, "crit", {}, glm::vec3(0.0f), 2.1f);
    EXPECT_EQ(popper.StackOf(4)->Anchor, TankTop);
}

TEST(DamagePopper, FallDamageCountsUp) {
    DamagePopper popper;
    // The last flag marks a fall, whose number rises with time: 0 of 40 at the hit, 20 after 0.2
    // s, and the full 40 by 0.5 s without overshooting.
    popper.Hit(1, 40, {}, true, true, TankTop, 10.0f);
    popper.Tick(10.0f);
    EXPECT_EQ(popper.StackOf(1)->Shown, 0);
    popper.Tick(10.2f);
    EXPECT_EQ(popper.StackOf(1)->Shown, 20);
    popper.Tick(10.5f);
    EXPECT_EQ(popper.StackOf(1)->Shown, 40);

    // A fall after other damage in the same stack shows its total at once.
    popper.Hit(5, 10, {}, false, false, TankTop, 10.0f);
    popper.Hit(5, 30, {}, true, true, TankTop, 10.0f);
    popper.Tick(10.0f);
    EXPECT_EQ(popper.StackOf(5)->Shown, 40);
}

TEST(DamagePopper, TextsAndSizes) {
    EXPECT_EQ(DamagePopper::MinusText(7), "-7");
    EXPECT_EQ(DamagePopper::MinusText(250), "-250");
    EXPECT_EQ(DamagePopper::MinusText(200), "-200");
    EXPECT_EQ(DamagePopper::FontSize(0), 18);
    // The sizes fit 18 plus a third of the damage rounded down: 77 / 3 gives 25 and so 43, 78 / 3
    // gives 26 and so 44.
    EXPECT_EQ(DamagePopper::FontSize(77), 43);
    EXPECT_EQ(DamagePopper::FontSize(78), 44);

    DamagePopper popper;
    // Labels live in a ring of eight, so the ninth overwrites slot 0 and slot 1 still holds l1. At
    // time 3 the label from second 1 has expired, the one from second 2 has not.
    for (int i = 0; i < 9; ++i) {
        popper.AddLabel("l" + std::to_string(i), {}, TankTop, static_cast<float>(i));
    }
    EXPECT_EQ(popper.LabelAt(0).Text, "l8");
    EXPECT_EQ(popper.LabelAt(1).Text, "l1");
    popper.Tick(3.0f);
    EXPECT_FALSE(popper.LabelAt(1).Live);
    EXPECT_TRUE(popper.LabelAt(2).Live);
}

TEST(KillFeedLog, KeepsTheLastFourForSixSeconds) {
    KillFeedLog log;
    for (int i = 0; i < 5; ++i) {
        log.Add("k" + std::to_string(i), {}, static_cast<float>(i));
    }
    ASSERT_EQ(log.Count(), 4);
    EXPECT_EQ(log.Line(0).Text, "k1");
    EXPECT_EQ(log.Line(3).Text, "k4");
    // Line k1 was added at 1 and ends at 7; k2, added at 2, lasts until 8 and moves up to index 0.
    log.Prune(7.5f);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Line(0).Text, "k2");
    log.Prune(20.0f);
    EXPECT_EQ(log.Count(), 0);
    log.Add("again", {}, 21.0f);
    EXPECT_EQ(log.Line(0).Text, "again");
}

TEST(LastShotBook, FirstImpactOfEachActionKeepsTwo) {
    LastShotBook book;
    book.Record(1, 10, {1, 1, 1});
    book.Record(1, 10, {2, 2, 2});  // same action
    EXPECT_EQ(book.Count(1), 1);
    EXPECT_EQ(book.Cell(1, 0), CellKey(1, 1, 1));
    book.Record(1, 11, {3, 3, 3});
    book.Record(1, 12, {4, 4, 4});
    EXPECT_EQ(book.Count(1), 2);
    // Index 0 is the newest impact. Action 12 pushes out the cell of action 10, and action 11
    // moves to index 1.
    EXPECT_EQ(book.Cell(1, 0), CellKey(4, 4, 4));
    EXPECT_EQ(book.Cell(1, 1), CellKey(3, 3, 3));
    // Seat 8 is out of range: the record is dropped and its count reads 0.
    book.Record(8, 1, {0, 0, 0});
    EXPECT_EQ(book.Count(8), 0);
    book.Clear();
    EXPECT_EQ(book.Count(1), 0);
}

TEST(ThreatBoard, KeepsTheLaterTime) {
    ThreatBoard board;
    board.Mark(3, 8.0f);
    // An earlier end does not shorten a threat. The end itself is excluded: threatened at 7.9,
    // free at 8.0.
    board.Mark(3, 5.0f);
    EXPECT_TRUE(board.IsThreatened(3, 7.9f));
    EXPECT_FALSE(board.IsThreatened(3, 8.0f));
    board.Mark(8, 100.0f);
    board.Mark(-1, 100.0f);
    EXPECT_FALSE(board.IsThreatened(8, 0.0f));
    EXPECT_FALSE(board.IsThreatened(-1, 0.0f));
}

}  // namespace
}  // namespace tarvik

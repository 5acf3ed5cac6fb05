/*
 * Replays turn results on a HudModel and checks the state it shows at each step. Begin takes the
 * states before and after a command and shows a copy of the first; Present applies one effect
 * event to that copy; Finish compares the copy with the result and goes back to the live state.
 * Outside a replay the model shows whatever its callback returns. The tests build the states by
 * hand, so no battle or world is needed.
 */
#include "client/app/battle/hud_model.h"

#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/rules/ruleset.h"

namespace tarvik::test {
namespace {

/// Two tanks: seat 0 with 80 hp, 90 fuel and a 10 hp shield; seat 1 with 50 hp.
std::shared_ptr<BattleState> Before() {
    auto s = std::make_shared<BattleState>();
    s->Tanks.resize(2);
    s->Tanks[0].Seat = 0;
    s->Tanks[0].Hp = 80;
    s->Tanks[0].Fuel = 90;
    s->Tanks[0].ShieldHp = 10;
    s->Tanks[1].Seat = 1;
    s->Tanks[1].Hp = 50;
    return s;
}

EffectEvent Event(std::string kind, int seat, int amount = 0) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Amount = amount;
    return e;
}

// The callback reads Live at each call, so a test changes the live state by assigning the member.
// The limits are fixed here because the expected numbers rest on them: healing stops at 100 hp and
// an uncounted move costs 4 fuel.
class HudModelTest : public ::testing::Test {
protected:
    HudModelTest() : Model([this] { return Live; }, Rules) {
        Rules->MaxHp = 100;
        Rules->FuelPerCell = 4;
    }

    // Rules and Live must stay above Model: members are built in the order they are declared, and
    // Model is given Rules as it is built.
    std::shared_ptr<Ruleset> Rules = Ruleset::CreateDefault();
    std::shared_ptr<BattleState> Live = Before();
    HudModel Model;
};

TEST_F(HudModelTest, HealthDropsOnlyWhenTheDamageIsPresented) {
    std::shared_ptr<BattleState> after = Before();
    after->Tanks[1].Hp = 20;
    // The live state already has the damage, as after an accepted command, yet the replay must go
    // on showing 50 hp until the event comes.
    Live = after;
    Model.Begin(Before(), after);
    ASSERT_TRUE(Model.IsReplaying());
    EXPECT_EQ(Model.State()->Tanks[1].Hp, 50);
    Model.Present(Event("TankDamaged", 1, 30));
    EXPECT_EQ(Model.State()->Tanks[1].Hp, 20);
    EXPECT_EQ(after->Tanks[1].Hp, 20) << "the result is never written";
    Model.Finish();
    EXPECT_FALSE(Model.IsReplaying());
    // Compares addresses: after Finish the model hands out the live object itself, no longer its
    // copy.
    EXPECT_EQ(Model.State(), Live);
    EXPECT_EQ(Model.Compared, 1);
    EXPECT_TRUE(Model.Mismatches.empty());
}

TEST_F(HudModelTest, FuelFallsEvenlyOverTheCountedMoves) {
    struct Case {
        int moves;
        int endFuel;
        std::vector<int> shown;
    };
    // Seat 0 starts with 90 fuel. Three counted moves down to 60 cost 10 each; a single one takes
    // all 30 at once. Without a count, 90 - 4 gives 86, and the next step would give 82 but stops
    // at 84.
    const Case cases[] = {
        {.moves = 3, .endFuel = 60, .shown = {80, 70, 60}},
        {.moves = 1, .endFuel = 60, .shown = {60}},
        // Uncounted moves take the rules' fuel per cell, never below the end fuel.
        {.moves = 0, .endFuel = 84, .shown = {86, 84, 84}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<BattleState> after = Before();
        after->Tanks[0].Fuel = c.endFuel;
        std::deque<EffectEvent> effects;
        // These events only let Begin count the moves to come; the ones presented below are built
        // separately.
        for (int i = 0; i < c.moves; ++i) {
            effects.push_back(Event("Moved", 0));
        }
        // There is no Finish between the cases. A new Begin starts over from its own first state,
        // so each case has 90 fuel again.
        Model.Begin(Before(), after, &effects);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EffectEvent move = Event("Moved", 0);
            move.ToCell = CellKey(static_cast<int>(i), 0, 1);
            Model.Present(move);
            shown.push_back(Model.State()->Tanks[0].Fuel);
        }
        EXPECT_EQ(shown, c.shown) << c.moves << " counted moves";
        // A move also puts the shown tank on its target cell: after three steps that is column 2,
        // the last one presented.
        EXPECT_EQ(Model.State()->Tanks[0].Support, CellKey(static_cast<int>(c.shown.size()) - 1, 0, 1));
    }
}

TEST_F(HudModelTest, EventsStayWithinTheirLimits) {
    Model.Begin(Before(), Before());
    // Each amount overshoots on purpose: 80 + 50 stops at 100, a shield of 10 less 25 at 0, and 50
    // - 70 at 0. Seat 7 does not exist, and its event must be ignored.
    Model.Present(Event("Healed", 0, 50));
    Model.Present(Event("ShieldAbsorbed", 0, 25));
    Model.Present(Event("TankDamaged", 1, 70));
    Model.Present(Event("TankDamaged", 7, 70));
    const BattleState& s = *Model.State();
    EXPECT_EQ(s.Tanks[0].Hp, 100);
    EXPECT_EQ(s.Tanks[0].ShieldHp, 0);
    EXPECT_EQ(s.Tanks[1].Hp, 0);
    Model.Present(Event("TankEliminated", 1));
    // The amount is the number left, not the number used: the tank starts with none and shows 2
    // afterwards.
    EffectEvent item = Event("ItemConsumed", 0, 2);
    item.Detail = "hexshield";
    Model.Present(item);
    EXPECT_FALSE(Model.State()->Tanks[1].Alive);
    EXPECT_EQ(Model.State()->Tanks[0].ItemCount("hexshield"), 2);
}

TEST_F(HudModelTest, MissingStateReplaysNothing) {
    const int revision = Model.Revision;
    // Without a first state there is nothing to replay, but the revision still moves on by two.
    // The damage presented next must leave the live state on show.
    Model.Begin(nullptr, Before());
    EXPECT_EQ(Model.Revision, revision + 2);
    EXPECT_FALSE(Model.IsReplaying());
    Model.Present(Event("TankDamaged", 0, 10));
    EXPECT_EQ(Model.State(), Live);
}

TEST_F(HudModelTest, DisagreementsAreWrittenDownUpToTwenty) {
    std::shared_ptr<BattleState> after = Before();
    after->TurnNo = 4;
    after->Tanks[1].Hp = 35;
    after->Tanks[1].Alive = false;
    // No event is presented, so the copy keeps 50 hp and a living tank while the result says 35
    // and dead. Both differences of seat 1 go into one line, and seat 0 agrees and adds none.
    Model.Begin(Before(), after);
    Model.Finish();
    ASSERT_EQ(Model.Mismatches.size(), 1u);
    EXPECT_EQ(Model.Mismatches[0], "turn 4 seat 1: hud hp 50/alive True/shield 0 core 35/False/0");
    // With the first replay this makes 31 comparisons and as many disagreements. The list stops at
    // 20 while the counter goes on.
    for (int i = 0; i < 30; ++i) {
        Model.Begin(Before(), after);
        Model.Finish();
    }
    EXPECT_EQ(Model.Mismatches.size(), 20u);
    EXPECT_EQ(Model.Compared, 31);
}

}  // namespace
}  // namespace tarvik::test

/*
 * Checks the helpers behind the fun scenario in three groups. FunQuipBook is fed pairs of speech
 * bubbles as if frame by frame and must count each bubble once and note seats that speak too soon.
 * The SmokeFun functions that pick weapons, list fire commands and classify callouts run on a
 * plain Ruleset or on hand-made data. The last group starts a real battle and checks that lowering
 * hit points and planning a gathering move work on copies and leave the live state alone.
 */
#include "client/scenarios/fun/smoke_fun.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "client/app/battle/battle_fixture.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik::test {
namespace {

// The default priority of 1 is subject to the cooldown; the cases use 3 and 4 for lines that count
// as high priority.
FunBubble Bubble(int seat, float born, int priority = 1) {
    return {seat, "line", priority, born, true};
}

TEST(SmokeFunQuipsTest, TheCooldownCountsPerSeatAndSkipsHighPriority) {
    struct Case {
        const char* Name;
        FunBubble First;
        FunBubble Second;
        int Violations;
    };
    // The first two rows bracket the cooldown: a gap of 2.49 s passes and one of 2.47 s does not,
    // so the limit lies between them. Rows five and six show seats clamped to 0 to 7, which makes
    // -4 share a cooldown with 0, and 12 with 7.
    const Case cases[] = {
        {"2.49 s apart keeps the quiet", Bubble(3, 10.0f), Bubble(3, 12.49f), 0},
        {"2.47 s apart breaks it", Bubble(3, 10.0f), Bubble(3, 12.47f), 1},
        {"a loud line may come at once", Bubble(3, 10.0f), Bubble(3, 10.5f, 3), 0},
        {"other seats are not counted", Bubble(3, 10.0f), Bubble(4, 10.5f), 0},
        {"negative seats book on seat 0", Bubble(0, 10.0f), Bubble(-4, 11.0f), 1},
        {"seats past 7 book on seat 7", Bubble(7, 10.0f), Bubble(12, 11.0f), 1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh book, since the book remembers what it has seen. The first
        // bubble is passed again beside the second, so a count of 2 also proves that it was not
        // booked twice.
        FunQuipBook book;
        (void)book.Sample({c.First, FunBubble{}});
        (void)book.Sample({c.First, c.Second});
        EXPECT_EQ(book.Quips, 2) << c.Name;
        EXPECT_EQ(book.Violations, c.Violations) << c.Name;
        EXPECT_EQ(book.Violation.has_value(), c.Violations > 0) << c.Name;
    }
    FunQuipBook book;
    (void)book.Sample({Bubble(2, 1.0f), FunBubble{}});
    (void)book.Sample({Bubble(2, 2.0f), FunBubble{}});
    // Born at 1.0 and 2.0 on the same seat, the bubbles are 1.00 s apart; the message gives that
    // gap and the line.
    EXPECT_EQ(book.Violation, "seat 2 spoke again after 1.00 s: line");
}

TEST(SmokeFunQuipsTest, EachBubbleIsCountedOnceAndTheThirdIsSignalled) {
    FunQuipBook book;
    EXPECT_FALSE(book.Sample({Bubble(1, 5.0f), FunBubble{}}));
    EXPECT_FALSE(book.Sample({Bubble(1, 5.0f), FunBubble{}})) << "the same bubble in a later frame";
    EXPECT_FALSE(book.Sample({Bubble(1, 5.0f), Bubble(2, 6.0f, 4)}));
    EXPECT_EQ(book.Quips, 2);
    EXPECT_EQ(book.Priority, 1);
    EXPECT_EQ(book.MaxBubbles, 2);
    // Seat 2's bubble is already booked and seat 5's is new, so the count goes from 2 to 3, and
    // this is the sample that returns true.
    EXPECT_TRUE(book.Sample({Bubble(5, 9.0f), Bubble(2, 6.0f, 4)}));
    EXPECT_EQ(book.Quips, 3);
    FunBubble dead = Bubble(5, 20.0f);
    dead.Live = false;
    EXPECT_FALSE(book.Sample({dead, FunBubble{}}));
    EXPECT_EQ(book.Quips, 3) << "a bubble that is not live is skipped";
}

TEST(SmokeFunCandidatesTest, WeaponListsFollowReachAndKind) {
    const Ruleset rules;
    const std::vector<std::string> doubles = SmokeFun::FunDoubleWeapons(rules);
    ASSERT_FALSE(doubles.empty());
    EXPECT_LE(doubles.size(), 6u);
    // Works out a weapon's reach separately from the code under test: the widest radius among its
    // explosions and shockwaves, with an arc counting as 9 whatever its own radius.
    auto reach = [&](const std::string& id) {
        int best = 0;
        for (const EffectDef& e : rules.Weapons->TryGet(id)->Effects) {
            if (e.Kind == EffectKind::Explode || e.Kind == EffectKind::Shockwave) {
                best = std::max(best, e.Radius);
            } else if (e.Kind == EffectKind::Arc) {
                best = std::max(best, 9);
            }
        }
        return best;
    };
    for (size_t i = 0; i < doubles.size(); ++i) {
        EXPECT_GE(reach(doubles[i]), 2) << doubles[i];
        if (i > 0) {
            EXPECT_GE(reach(doubles[i - 1]), reach(doubles[i])) << "widest first";
        }
    }

    const std::vector<std::string> falls = SmokeFun::FunFallWeapons(rules);
    ASSERT_FALSE(falls.empty());
    EXPECT_LE(falls.size(), 8u);
    // Positions in the catalogue must not fall from one listed weapon to the next; starting at 0
    // lets the first weapon stand anywhere.
    size_t last = 0;
    for (const std::string& id : falls) {
        const auto& all = rules.Weapons->All();
        const size_t at = static_cast<size_t>(
            std::find_if(all.begin(), all.end(), [&](const auto& w) { return w->WeaponId == id; }) - all.begin());
        EXPECT_GE(at, last) << "catalogue order";
        last = at;
    }
}

TEST(SmokeFunCandidatesTest, AddWeaponsGroupsByWeaponAndSkipsWhatTheTankCannotFire) {
    const Ruleset rules;
    const WeaponDef* limited = nullptr;
    // Takes the first weapon with limited ammunition from the catalogue, so that the test does not
    // hang on one weapon's name.
    for (const auto& weapon : rules.Weapons->All()) {
        if (!weapon->UnlimitedAmmo()) {
            limited = weapon.get();
            break;
        }
    }
    ASSERT_NE(limited, nullptr);
    TankState me;
    me.Seat = 2;
    // Two aims for one usable weapon give 2 commands. The limited weapon has no ammunition entry
    // and the last id is unknown, so both are passed over without an error.
    const std::vector<FunAim> aims = {{10, 250, 40, 0}, {3590, 400, 52, 1}};
    std::vector<std::shared_ptr<GameCommand>> list;
    SmokeFun::FunAddWeapons(rules, 2, me, aims, {"standard", *limited->WeaponId, "no-such-weapon"}, list);
    ASSERT_EQ(list.size(), 2u) << "no ammunition entry for the limited weapon";
    // Ammunition for exactly one shot is enough. The commands are alternatives, so that one shot
    // is offered with both aims: 2 weapons times 2 aims make 4, all aims of the first weapon
    // before those of the next.
    me.Ammo[*limited->WeaponId] = limited->AmmoCost;
    list.clear();
    SmokeFun::FunAddWeapons(rules, 2, me, aims, {"standard", *limited->WeaponId}, list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(SmokeFun::FunDescribe(*list[0]), "standard yaw 10 pitch 250 power 40");
    EXPECT_EQ(SmokeFun::FunDescribe(*list[1]), "standard yaw 3590 pitch 400 power 52");
    EXPECT_EQ(SmokeFun::FunDescribe(*list[2]), *limited->WeaponId + " yaw 10 pitch 250 power 40");
    EXPECT_EQ(SmokeFun::FunDescribe(PassCommand(1)), "Pass");
}

TEST(SmokeFunHuntTest, AMultiKillTrickShotStandsForTheDoubleKill) {
    EffectEvent kill;
    kill.Kind = "TankEliminated";
    EffectEvent damage;
    damage.Kind = "TankDamaged";
    struct Case {
        const char* Name;
        CalloutHit Hit;
        CalloutKind Wanted;
    };
    // A trick shot becomes a double kill when its count is at least 2 and its trigger is an
    // elimination. The long shot has a count of 11 but a damage trigger, so the count alone must
    // not decide.
    const Case cases[] = {
        {"a double kill", {CalloutKind::DoubleKill, 0, 2, &kill}, CalloutKind::DoubleKill},
        {"a fall kill", {CalloutKind::FallKill, 0, 1, &kill}, CalloutKind::FallKill},
        {"a nature kill", {CalloutKind::NatureKill, 1, 1, &kill}, CalloutKind::NatureKill},
        {"two kills counted by a trick shot", {CalloutKind::TrickShot, 0, 2, &kill}, CalloutKind::DoubleKill},
        {"three kills too", {CalloutKind::TrickShot, 0, 3, &kill}, CalloutKind::DoubleKill},
        {"a revenge or cliff push on one kill", {CalloutKind::TrickShot, 0, 1, &kill}, CalloutKind::None},
        {"a long shot", {CalloutKind::TrickShot, 0, 11, &damage}, CalloutKind::None},
        {"a trick shot without trigger", {CalloutKind::TrickShot, 0, 2, nullptr}, CalloutKind::None},
        {"an unwanted kind", {CalloutKind::FirstKill, 0, 1, &kill}, CalloutKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SmokeFun::FunWantedKind(c.Hit), c.Wanted) << c.Name;
    }
}

class SmokeFunBattleTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Start(Config(SeatKind::Human, SeatKind::Human));
    }
};

TEST_F(SmokeFunBattleTest, LoweredCopiesSetOnlyTheNamedLivingTanksToOneHitPoint) {
    // A reference to the live state, read again at the end to show that neither lowering wrote
    // through to it.
    const BattleState& s = *Controller->State();
    const std::shared_ptr<BattleState> lowered = SmokeFun::FunLowered(s, 0);
    EXPECT_EQ(lowered->Tank(0)->Hp, s.Tank(0)->Hp) << "the actor keeps its hit points";
    EXPECT_EQ(lowered->Tank(1)->Hp, 1);
    const std::shared_ptr<BattleState> pair = SmokeFun::FunLoweredPair(s, 0, 1);
    EXPECT_EQ(pair->Tank(0)->Hp, 1);
    EXPECT_EQ(pair->Tank(1)->Hp, 1);
    EXPECT_GT(s.Tank(1)->Hp, 1) << "the live state is untouched";
}

TEST_F(SmokeFunBattleTest, GatheringDrivesTowardsTheNearestEnemyButNeverOntoIt) {
    // Works on a clone, because the test moves tanks and sets turn flags that the running battle
    // must not see.
    std::shared_ptr<BattleState> s = Controller->State()->Clone();
    s->CurrentSeat = 0;
    s->MovedThisTurn = false;
    s->Tank(0)->Support = {-3, 0, 1};
    s->Tank(1)->Support = {3, 0, 1};
    const Ruleset& rules = *Session->Rules;
    std::unique_ptr<MoveCommand> move = SmokeFun::FunGather(*s, rules, 0, false);
    ASSERT_NE(move, nullptr);
    ASSERT_FALSE(move->Path.empty());
    const CellKey end = move->Path.back();
    // The tanks start 6 hexes apart, at -3 and 3 on one axis. The move must end nearer than 6 but
    // not at 0, which would be the enemy's own hex.
    const int d = HexCoord::Distance(end.Q, end.R, 3, 0);
    EXPECT_LT(d, 6);
    EXPECT_GT(d, 0);
    EXPECT_EQ(SmokeFun::FunGather(*s, rules, 0, true), nullptr) << "off once the double kill is scripted";

    s->Tank(1)->Support = {-1, 0, 1};
    EXPECT_EQ(SmokeFun::FunGather(*s, rules, 0, false), nullptr) << "two tanks already stand 2 hexes apart";
    // Puts the enemy back at distance 6, so that the turn's spent move is the one reason left for
    // getting no command.
    s->Tank(1)->Support = {3, 0, 1};
    s->MovedThisTurn = true;
    EXPECT_EQ(SmokeFun::FunGather(*s, rules, 0, false), nullptr) << "already moved this turn";
}

}  // namespace
}  // namespace tarvik::test

/*
 * Pins down, character by character, the canonical text of a battle state and the digest made from
 * it. CanonicalText writes a header line, then teams, tanks, hazards, charges, terrain and
 * environment, and Compute hashes that text. The tests fix the layout with literal strings, then
 * check which fields are left out and which must change the hash. Both sides of a match have to
 * produce the same bytes, so a changed separator or sort order breaks these tests even when no
 * value differs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "codec_fixture.h"
#include "core/battle/codec/state_hasher.h"

namespace tarvik {
namespace {

/// The state of the documented example: two lines that fix every separator of the header and a tank.
std::shared_ptr<BattleState> ExampleState() {
    auto s = std::make_shared<BattleState>();
    // Neighbouring numbers in the header mostly differ, such as turn 4 beside seat 1 and wind 3
    // beside -2, so two swapped fields would show in the text.
    s->Version = 7;
    s->TurnNo = 4;
    s->CurrentSeat = 1;
    s->WindX = 3;
    s->WindZ = -2;
    s->LapNo = 2;
    s->LapActedSeats = 3;
    TankState tank;
    tank.Support = {2, -1, 4};
    tank.Hp = 80;
    tank.Fuel = 40;
    tank.YawDeg = 120;
    tank.Ammo = {{"dirt", 2}, {"skipper", 0}};
    s->Tanks.push_back(tank);
    return s;
}

TEST(StateHasherTest, CanonicalTextOfEveryLineKind) {
    auto s = ExampleState();
    // Every count is followed by a space, which is why one stands before "|items", and an empty
    // item list still leaves its marker. The 1 after the fuel is the alive flag, and e0 is a tank
    // that was not eliminated.
    EXPECT_EQ(StateHasher::CanonicalText(*s),
              "v7|rd1|t4|s1|Aim|m0|w3,-2|lap2,3|ids1,1\n"
              "tank 0 (2,-1,4) 80 40 1 120 e0 dirt=2 skipper=0 |items |turn 0,0,0\n");

    s->Mode = MatchMode::Teams;
    s->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 1});
    s->TeamCursor = std::vector<int32_t>{0, 0};
    // The highest bit is set, so the text must print the value unsigned, as 9223372036854775809; a
    // signed conversion would give a negative number.
    s->LapActedSeats = 0x8000000000000001ull;
    s->MovedThisTurn = true;
    TankState& t = s->Tanks[0];
    t.Alive = false;
    t.EliminatedAtVersion = 6;
    t.Items = {{"hexshield", 1}};
    t.MoveBonus = 2;
    t.FuelBonus = -3;
    t.ItemUsesThisTurn = 1;
    t.ShieldHp = 25;
    t.ShieldSourceSeat = 1;
    t.BuriedSupport = CellKey(0, -3, 2);
    auto hazard = std::make_shared<HazardState>();
    hazard->Id = 4;
    hazard->OwnerSeat = 1;
    hazard->Cell = {1, -1, 0};
    hazard->CreatedTurn = 2;
    hazard->CyclesLeft = 3;
    hazard->LastTickLap = 1;
    hazard->TickDamage = 5;
    hazard->BurnDamage = 6;
    s->Hazards.push_back(hazard);
    auto charge = std::make_shared<PendingCharge>();
    charge->Id = 2;
    charge->HostCell = {0, 0, -1};
    charge->PlantedTurn = 3;
    charge->FuseTurn = 5;
    charge->Radius = 2;
    charge->CellDamage = 40;
    charge->TankDamage = 30;
    s->Charges.push_back(charge);
    // The cells go in out of order. The text sorts them as numbers by x, then y, so (-1,-2,0)
    // comes first and (1,0,0) last. The "#3" suffix appears for the wood alone, since the other
    // two have no object id.
    s->Terrain.Set({1, 0, 0}, TerrainCell("rock", -1));
    s->Terrain.Set({-1, 2, 0}, TerrainCell("wood", 20, 3));
    s->Terrain.Set({-1, -2, 0}, TerrainCell("soil", 30));

    EXPECT_EQ(StateHasher::CanonicalText(*s),
              "v7|rd1|t4|s1|Aim|m1|w3,-2|lap2,9223372036854775809|ids1,1\n"
              "teams 0 1 0 1 |cursor 0 0\n"
              "tank 0 (2,-1,4) 80 40 0 120 e6 dirt=2 skipper=0 |items hexshield=1 |turn 2,-3,1 |shield 25,1 "
              "|buried (0,-3,2)\n"
              "hazard 4 fire 1 (1,-1,0) 2 3 1 5 6\n"
              "charge 2 0 (0,0,-1) 3 5 2,40,30\n"
              "-1,-2,0,soil,30\n"
              "-1,2,0,wood,20,#3\n"
              "1,0,0,rock,-1\n");

    // A shield without hit points is left out whoever raised it; teams without arrays keep their markers.
    t.ShieldHp = 0;
    s->TeamOf = nullptr;
    // The mode is still Teams, so the line itself remains, with both lists empty.
    s->TeamCursor.reset();
    const std::string text = StateHasher::CanonicalText(*s);
    EXPECT_EQ(text.find("|shield"), std::string::npos);
    EXPECT_NE(text.find("\nteams |cursor\n"), std::string::npos);
}

/// The terrain's lines at their longest: every number at its widest, and a material name longer than the room the
/// text sets aside for the whole terrain.
TEST(StateHasherTest, TerrainLinesOfWidestNumbersAndALongName) {
    BattleState s;
    const std::string longName(5000, 'x');
    s.Terrain.Set({INT32_MIN, INT32_MIN, INT32_MIN}, TerrainCell("rock", INT32_MIN, INT32_MIN));
    // This cell and the next share x and y and differ in layer, -1 against 0, so their order
    // depends on the third sort key.
    s.Terrain.Set({INT32_MAX, 0, -1}, TerrainCell(longName, INT32_MAX, INT32_MAX));
    // Durability 0 is written, while an object id of 0 is left out together with its "#".
    s.Terrain.Set({INT32_MAX, 0, 0}, TerrainCell("soil", 0));
    EXPECT_EQ(StateHasher::CanonicalText(s),
              "v1|rd1|t1|s0|Aim|m0|w0,0|lap1,0|ids1,1\n"
              "-2147483648,-2147483648,-2147483648,rock,-2147483648,#-2147483648\n"
              "2147483647,0,-1," +
                  longName +
                  ",2147483647,#2147483647\n"
                  "2147483647,0,0,soil,0\n");
}

TEST(StateHasherTest, DigestOfAKnownText) {
    const BattleState s;
    EXPECT_EQ(StateHasher::CanonicalText(s), "v1|rd1|t1|s0|Aim|m0|w0,0|lap1,0|ids1,1\n");
    // The digest covers the exact text above, including its final newline, so any deliberate
    // change to the header needs a new value here.
    EXPECT_EQ(StateHasher::Compute(s), "2b2e57a2a09a4a4fe9bbff11de92b26d6672f45bbce27973532a5dd8294fd31e");
    EXPECT_EQ(StateHash::Compute(s), StateHasher::Compute(s));
}

TEST(StateHasherTest, EnvironmentOnlyWeaponsAtZeroAreLeftOut) {
    EXPECT_TRUE(StateHasher::IsEnvOnly("tidebomb"));
    EXPECT_TRUE(StateHasher::IsEnvOnly("stormrod"));
    // The lookup is case-sensitive.
    EXPECT_FALSE(StateHasher::IsEnvOnly("Tidebomb"));
    EXPECT_FALSE(StateHasher::IsEnvOnly("dirt"));

    auto without = ExampleState();
    auto withZero = ExampleState();
    // The zero entry is tried in both maps, since ammo and items are written by separate parts of
    // the line.
    withZero->Tanks[0].Ammo.emplace("tidebomb", 0);
    withZero->Tanks[0].Items.emplace("stormrod", 0);
    EXPECT_EQ(StateHasher::Compute(*without), StateHasher::Compute(*withZero));

    withZero->Tanks[0].Ammo["tidebomb"] = 1;
    EXPECT_NE(StateHasher::CanonicalText(*withZero).find(" dirt=2 skipper=0 tidebomb=1 |items"), std::string::npos);
    // An ordinary weapon at 0 stays in the line.
    without->Tanks[0].Ammo.emplace("lance", 0);
    // The lance was added last but stands between dirt and skipper, because the counts are written
    // in name order.
    EXPECT_NE(StateHasher::CanonicalText(*without).find(" dirt=2 lance=0 skipper=0"), std::string::npos);
}

TEST(StateHasherTest, FieldsOutsideTheTextDoNotChangeTheHash) {
    auto base = testing::TwoTanks();
    const std::string hash = StateHasher::Compute(*base);
    auto other = base->Clone();
    other->RulesetId = "another";
    other->Seed = 1;
    other->RngCounter = 1000;
    other->Result = std::make_shared<const MatchResult>();
    other->Tanks[1].Surrendered = true;
    other->Env = std::make_shared<EnvState>();
    // Guards the premise of the next check: an environment adds nothing to the text as long as it
    // is pristine.
    ASSERT_TRUE(other->Env->IsPristine());
    EXPECT_EQ(StateHasher::Compute(*other), hash);

    // Fields inside the text change it, and so does an environment in which something has happened.
    for (const auto& change : std::vector<std::function<void(BattleState&)>>{
             [](BattleState& s) { s.RoundNo = 2; },
             [](BattleState& s) { s.Tanks[0].Hp -= 1; },
             [](BattleState& s) {
                 s.Terrain.Remove({0, 0, 2});
             },
             [](BattleState& s) { s.Mode = MatchMode::Teams; },
             [](BattleState& s) { s.Env = testing::BusyEnv(); },
         }) {
        // A fresh clone for each change keeps one difference from hiding or causing another.
        auto changed = base->Clone();
        change(*changed);
        EXPECT_NE(StateHasher::Compute(*changed), hash);
    }

    auto busy = base->Clone();
    busy->Env = testing::BusyEnv();
    std::string envLines;
    busy->Env->AppendHash(envLines);
    const std::string text = StateHasher::CanonicalText(*busy);
    // Without this, a text shorter than the environment's lines would wrap the unsigned
    // subtraction below, and substr would throw instead of the test failing cleanly.
    ASSERT_GE(text.size(), envLines.size());
    EXPECT_EQ(text.substr(text.size() - envLines.size()), envLines);
    // BusyEnv does set TailSky and TailLeft, so their absence shows that the hash lines leave them
    // out.
    EXPECT_EQ(envLines.find("tail="), std::string::npos);
}

TEST(StateHasherTest, DigestIsLowercaseHexOfWellFormedBytes) {
    auto s = ExampleState();
    // A lone surrogate from JSON is hashed as U+FFFD, as the server's encoder writes it.
    s->Tanks[0].Ammo = {{"\xED\xA0\x80", 1}};
    auto replaced = ExampleState();
    // These bytes are one U+FFFD. The three surrogate bytes must become a single replacement;
    // replacing each byte would give three and a different hash.
    replaced->Tanks[0].Ammo = {{"\xEF\xBF\xBD", 1}};
    const std::string hash = StateHasher::Compute(*s);
    EXPECT_EQ(hash, StateHasher::Compute(*replaced));
    ASSERT_EQ(hash.size(), 64u);
    for (const char c : hash) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << hash;
    }
}

}  // namespace
}  // namespace tarvik

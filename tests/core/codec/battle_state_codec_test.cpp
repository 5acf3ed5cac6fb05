/*
 * Fixes the JSON form of a battle state, both the full text and the public one that leaves out
 * hidden values. Encoding writes terrain as a delta against the state's map, and decoding applies
 * that delta to a copy of the map handed in, so both sides need the same map. The failure tests
 * encode a sound state, swap one piece of the text and compare the error message. Because of this,
 * the exact key order and spacing matter in the expected texts and in the replacements as well.
 * The closing test covers the small field readers that other codecs share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_fixture.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/state_hasher.h"
#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/json/mini_json.h"
#include "core/maps/map_limits.h"
#include "support/round_island.h"

namespace tarvik {
namespace {

// The two tanks of the fixture exactly as the encoder writes them. The seat range tests also use
// this text as the piece to replace, so a change in tank keys or their order must be made here
// too.
const std::string TankTexts =
    R"("tanks":[{"seat":0,"support":[0,0,2],"hp":100,"fuel":40,"alive":true,"surrendered":false,"yawDeg":0,)"
    R"("eliminatedAtVersion":0,"ammo":{"dirt":2,"standard":-1},"items":{"fuelcell":1},"moveBonus":0,)"
    R"("fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1},)"
    R"({"seat":1,"support":[1,0,1],"hp":90,"fuel":40,"alive":true,"surrendered":false,"yawDeg":90,)"
    R"("eliminatedAtVersion":0,"ammo":{"dirt":2,"standard":-1},"items":{"fuelcell":1},"moveBonus":0,)"
    R"("fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1}])";

/// The text with its first occurrence of from replaced; fails the test when from is absent.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The expectation above doesn't stop the function, and std::string::replace throws for a
    // position past the end, so an absent piece must skip the call.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

/// A "tanks" member with seats 0 to count - 1.
std::string TankList(int count) {
    std::string list = R"("tanks":[)";
    for (int seat = 0; seat < count; ++seat) {
        // The keys "alive" and "surrendered" are left out. The decoder accepts that, and an absent
        // "alive" reads as false.
        list += (seat > 0 ? "," : "") + std::string(R"({"seat":)") + std::to_string(seat) +
                R"(,"support":[0,0,0],"hp":1,"fuel":0,"yawDeg":0,"eliminatedAtVersion":0,"ammo":{},"items":{},)"
                R"("moveBonus":0,"fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1})";
    }
    return list + "]";
}

// Returns the decoder's message, or "no error" when the text is accepted. Other exception types
// are not caught, so they fail the calling test instead of passing as a refusal.
std::string DecodeError(const std::string& text, const std::shared_ptr<const CompiledMap>& map) {
    try {
        (void)BattleStateCodec::Decode(text, map);
    } catch (const FormatError& error) {
        return error.what();
    }
    return "no error";
}

TEST(BattleStateCodecTest, FreshBattleWritesKeysInOrderAndAnEmptyDelta) {
    const auto s = testing::TwoTanks();
    // The 64-bit values, such as the seed, are written as strings because many JSON readers hold
    // numbers as doubles, which are exact only up to 2^53. The terrain list is empty because the
    // state still matches its map.
    EXPECT_EQ(BattleStateCodec::Encode(*s),
              R"({"format":1,"public":false,"rulesetId":"rules-test","mapSlug":"tiny","version":1,"roundNo":1,)"
              R"("turnNo":1,"currentSeat":0,"phase":"Aim","moved":false,"seed":"12345678901234567890",)"
              R"("rngCounter":"7","wind":[0,0],"mode":"FreeForAll","teamOf":null,"teamCursor":null,"lapNo":1,)"
              R"("lapActedSeats":"0","nextHazardId":1,"nextChargeId":1,)" +
                  TankTexts + R"(,"hazards":[],"charges":[],"terrain":[],"result":null})");
    // The public text differs in three places: "public" is true, and "seed" and "rngCounter" are
    // absent, since they would let a reader work out later random draws.
    EXPECT_EQ(BattleStateCodec::EncodePublic(*s),
              R"({"format":1,"public":true,"rulesetId":"rules-test","mapSlug":"tiny","version":1,"roundNo":1,)"
              R"("turnNo":1,"currentSeat":0,"phase":"Aim","moved":false,"wind":[0,0],"mode":"FreeForAll",)"
              R"("teamOf":null,"teamCursor":null,"lapNo":1,"lapActedSeats":"0","nextHazardId":1,"nextChargeId":1,)" +
                  TankTexts + R"(,"hazards":[],"charges":[],"terrain":[],"result":null})");
}

/// Every part filled: teams, a buried tank, a hazard, a charge, changed and removed cells, a result, an environment.
std::shared_ptr<BattleState> BusyState() {
    auto s = testing::TwoTanks();
    s->Version = 12;
    s->RoundNo = 2;
    s->TurnNo = 9;
    s->CurrentSeat = 1;
    s->MovedThisTurn = true;
    s->WindX = -4;
    s->WindZ = 3;
    s->Mode = MatchMode::Teams;
    s->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1});
    s->TeamCursor = std::vector<int32_t>{0, -1};
    s->LapNo = 3;
    // The largest uint64 has a bit for 64 seats set and would not survive a trip through a double
    // or a signed integer.
    s->LapActedSeats = 18446744073709551615ull;
    s->NextHazardId = 5;
    s->NextChargeId = 2;
    s->Tanks[0].BuriedSupport = CellKey(0, 0, 1);
    s->Tanks[0].ShieldHp = 10;
    s->Tanks[0].ShieldSourceSeat = 1;
    s->Tanks[1].Alive = false;
    s->Tanks[1].Surrendered = true;
    s->Tanks[1].EliminatedAtVersion = 11;
    auto hazard = std::make_shared<HazardState>();
    hazard->Id = 4;
    hazard->Cell = {0, 0, 2};
    hazard->CyclesLeft = 2;
    s->Hazards.push_back(hazard);
    auto charge = std::make_shared<PendingCharge>();
    charge->Id = 1;
    charge->OwnerSeat = 1;
    charge->HostCell = {1, 0, 0};
    charge->FuseTurn = PendingCharge::ProximityFuseTurn;
    s->Charges.push_back(charge);
    // These four edits cover the kinds of delta entry: a map cell removed, one with other
    // durability, one that differs from the map just in its object id, and a cell that the map
    // doesn't have.
    s->Terrain.Remove({0, 0, 2});
    s->Terrain.Set({0, 0, 1}, TerrainCell("soil", 12));
    s->Terrain.Set({1, 0, 1}, TerrainCell("wood", 20, 0));
    s->Terrain.Set({-2, 1, 0}, TerrainCell("sand", 5, 9));
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = 0;
    result->Reason = "elimination";
    result->WinnerTeam = 0;
    result->Placements = {{0, 0, 1, 3.5}, {1, 1, 2, 0.1}};
    s->Result = result;
    s->Env = testing::BusyEnv();
    return s;
}

TEST(BattleStateCodecTest, TerrainDeltaAndEnvironmentForms) {
    const auto s = BusyState();
    const std::string text = BattleStateCodec::Encode(*s);
    // Entries are sorted by q, r and layer, not by the order of the edits, so equal terrains give
    // equal texts. A removed cell has null as its material, and the object id is written only when
    // it isn't 0, so the wood cell that lost its object has five elements.
    EXPECT_NE(text.find(R"("terrain":[[-2,1,0,"sand",5,9],[0,0,1,"soil",12],[0,0,2,null,0],[1,0,1,"wood",20]])"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("support":[0,0,2],)"), std::string::npos);
    // The buried support is an optional last key, present here because tank 0 has one; the tanks
    // of the fresh battle show no such key.
    EXPECT_NE(text.find(R"("shieldSourceSeat":1,"buriedSupport":[0,0,1]})"), std::string::npos);
    EXPECT_NE(text.find(R"("mode":"Teams","teamOf":[0,1],"teamCursor":[0,-1],"lapNo":3,)"
                        R"("lapActedSeats":"18446744073709551615")"),
              std::string::npos);
    EXPECT_NE(text.find(R"("hazards":[{"id":4,"kind":"fire","ownerSeat":0,"cell":[0,0,2],"createdTurn":0,)"
                        R"("cyclesLeft":2,"lastTickLap":0,"tickDamage":0,"burnDamage":0}])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("charges":[{"id":1,"ownerSeat":1,"hostCell":[1,0,0],"plantedTurn":0,)"
                        R"("fuseTurn":2147483647,"radius":0,"cellDamage":0,"tankDamage":0}])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("result":{"winnerSeat":0,"reason":"elimination","winnerTeam":0,"placements":)"
                        R"([{"seat":0,"team":0,"placement":1,"points":3.5},{"seat":1,"team":1,"placement":2,)"
                        R"("points":0.1}]})"),
              std::string::npos);
    // The environment is the last key of the state, so the final brace of this piece closes the
    // whole text. Its simple values are packed into one string, while overlays, fires and objects
    // are separate arrays.
    const std::string env = R"("env":{"scalars":")" + s->Env->Serialize() +
                            R"(","overlays":[[-1,0,1,"foliage",3,1],[0,0,3,"water",0,0]],)"
                            R"("fire":[[1,0,2,2,"surface",1]],"objects":[[1,"tree.m",1,0,1,"birch",3,"ok"]]}})";
    // Without this check a text shorter than the expected piece would make the subtraction wrap
    // round, and substr would throw instead of giving a readable failure.
    ASSERT_GE(text.size(), env.size());
    EXPECT_EQ(text.substr(text.size() - env.size()), env);
    EXPECT_NE(BattleStateCodec::EncodePublic(*s).find(s->Env->SerializePublic()), std::string::npos);

    // Without a map the whole terrain is listed.
    auto unmapped = testing::TwoTanks();
    // Dropping the map leaves nothing to compare with, so the slug becomes null and the untouched
    // cells are listed as well.
    unmapped->Map = nullptr;
    const std::string whole = BattleStateCodec::Encode(*unmapped);
    EXPECT_NE(whole.find(R"("mapSlug":null)"), std::string::npos);
    EXPECT_NE(whole.find(R"("terrain":[[0,0,0,"soil",30],[0,0,1,"soil",30],[0,0,2,"soil",30],[1,0,0,"rock",-1],)"
                         R"([1,0,1,"wood",20,1]])"),
              std::string::npos);
}

TEST(BattleStateCodecTest, DecodeRestoresTheStateAndWritesTheSameText) {
    const auto s = BusyState();
    for (const bool full : {true, false}) {
        const std::string text = full ? BattleStateCodec::Encode(*s) : BattleStateCodec::EncodePublic(*s);
        const auto decoded = BattleStateCodec::Decode(text, s->Map);
        // Encoding the decoded state again checks the fields that have no check of their own
        // below; one lost on reading would change the text.
        EXPECT_EQ(full ? BattleStateCodec::Encode(*decoded) : BattleStateCodec::EncodePublic(*decoded), text);
        // The hash must also match after the public form, where the seed, the counter and the
        // queued weather are gone. It therefore can't depend on those values, and players who see
        // just the public text can still compare hashes.
        EXPECT_EQ(StateHasher::Compute(*decoded), StateHasher::Compute(*s));
        EXPECT_EQ(decoded->Map, s->Map);
        // A different serial shows that the decoder put the delta on its own copy of the terrain.
        // Writing into the map's terrain would change it for the other battles that use that map.
        EXPECT_NE(decoded->Terrain.Serial(), s->Map->Terrain.Serial());
        EXPECT_TRUE(decoded->Tanks[1].Surrendered);
        EXPECT_EQ(*decoded->RulesetId, "rules-test");
        EXPECT_EQ(decoded->Result->Placements[1].Points, 0.1);
        EXPECT_EQ(decoded->Env->Objects.Get(1)->Variant, "birch");
        // The public form hides the random stream and the weather queued behind the forecast.
        EXPECT_EQ(decoded->Seed, full ? s->Seed : 0u);
        EXPECT_EQ(decoded->RngCounter, full ? s->RngCounter : 0u);
        EXPECT_EQ(decoded->Env->WeatherCounter, full ? 99u : 0u);
        EXPECT_EQ(decoded->Env->TailSky, full ? Sky::Rain : Sky::Clear);
    }

    // A six-element entry with object id 0 is the same cell as a five-element one; later entries win; a removal of
    // a cell the map lacks is harmless.
    const std::string text = Replace(BattleStateCodec::Encode(*testing::TwoTanks()), R"("terrain":[])",
                                     R"("terrain":[[0,0,3,"soil",4,0],[1,0,0,null,0],[1,0,0,"ice",2],[5,5,5,null,0]])");
    const auto decoded = BattleStateCodec::Decode(text, testing::TinyMap());
    EXPECT_EQ(decoded->Terrain.TryGet({0, 0, 3}), TerrainCell("soil", 4));
    EXPECT_EQ(decoded->Terrain.TryGet({1, 0, 0}), TerrainCell("ice", 2));
    EXPECT_EQ(decoded->Terrain.Count(), 6);
    EXPECT_EQ(decoded->Env, nullptr);

    // Without a map the terrain starts empty.
    EXPECT_EQ(BattleStateCodec::Decode(text, nullptr)->Terrain.Count(), 2);
}

// The largest state there is: every cell that the map limits allow, each in the delta (no map to differ from), and an
// overlay as large as they allow. It stays well within the JSON reader's count of values.
TEST(BattleStateCodecTest, TheStateOfTheLargestMapReadsBack) {
    const MapLimits limits = MapLimits::CreateDefault();
    const auto s = testing::TwoTanks(test::RoundIsland(limits.MaxRadius, 15));
    // The two bounds keep the test meaningful: the island must fit the limit but also fill more
    // than nine tenths of it. If the limits change, these fail first and the layer count above
    // needs adjusting.
    ASSERT_LE(s->Terrain.Count(), limits.MaxCells);
    ASSERT_GT(s->Terrain.Count(), limits.MaxCells * 9 / 10);
    s->Map = nullptr;
    s->Env = testing::BusyEnv();
    // The cell counter belongs to the outer loop, so it runs on from one row to the next and both
    // loops stop once the overlay limit is reached.
    for (int32_t q = -limits.MaxRadius, cells = 0; cells < limits.MaxOverlayCells; ++q) {
        for (int32_t r = -limits.MaxRadius; r <= limits.MaxRadius && cells < limits.MaxOverlayCells; ++r, ++cells) {
            s->Env->Overlay.Set({q, r, 15}, OverlayCell(OverlayKind::Foliage, 3, 0));
        }
    }
    const std::string text = BattleStateCodec::Encode(*s);
    // The texts are compared instead of the states, which covers the cells and the overlay in one
    // step.
    EXPECT_EQ(BattleStateCodec::Encode(*BattleStateCodec::Decode(text, nullptr)), text);
}

TEST(BattleStateCodecTest, LenientReads) {
    const std::string text = BattleStateCodec::EncodePublic(*testing::TwoTanks());
    // An absent "alive" is false without a problem; an empty seed string is 0; "mode" other than Teams is free.
    auto decoded = BattleStateCodec::Decode(Replace(text, R"("alive":true,)", ""), testing::TinyMap());
    EXPECT_FALSE(decoded->Tanks[0].Alive);
    decoded =
        BattleStateCodec::Decode(Replace(text, R"("moved":false,)", R"("moved":false,"seed":"",)"), testing::TinyMap());
    EXPECT_EQ(decoded->Seed, 0u);
    decoded =
        BattleStateCodec::Decode(Replace(text, R"("mode":"FreeForAll")", R"("mode":"teams")"), testing::TinyMap());
    // The mode name is matched with its exact case, so "teams" is not Teams and reads as a
    // free-for-all without an error.
    EXPECT_EQ(decoded->Mode, MatchMode::FreeForAll);
    // An absent string reads as 0, as the public text needs, since it carries no seed or counter.
    EXPECT_EQ(BattleStateCodec::ParseU64(std::nullopt), 0u);
    EXPECT_EQ(BattleStateCodec::ParseU64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(BattleStateCodec::U64(18446744073709551615ull), "18446744073709551615");
}

// One change to a sound text and the exact message it must cause. Only the first occurrence of
// From is replaced, so From must be long enough to hit the intended place.
struct ErrorCase {
    std::string From;
    std::string To;
    std::string Message;
};

TEST(BattleStateCodecTest, DecodeFailures) {
    const auto busy = BusyState();
    const std::string text = BattleStateCodec::Encode(*busy);
    // Some values sit just past a limit: 18446744073709551616 is 2^64, one more than the largest
    // uint64, and 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits. An absent
    // format counts as 0 and is refused like an unknown one. The last rows add a second object
    // with id 1 and one with id 0, as ids must be positive and unique.
    const std::vector<ErrorCase> cases = {
        {R"("format":1)", R"("format":2)", "Unsupported battle state format 2"},
        {R"("format":1,)", "", "Unsupported battle state format 0"},
        {R"("seed":"12345678901234567890")", R"("seed":"+1")", "Expected an unsigned 64-bit decimal string"},
        {R"("seed":"12345678901234567890")", R"("seed":"1 2")", "Expected an unsigned 64-bit decimal string"},
        {R"("seed":"12345678901234567890")", R"("seed":"18446744073709551616")",
         "Expected an unsigned 64-bit decimal string"},
        {R"("lapActedSeats":"18446744073709551615")", R"("lapActedSeats":"-1")",
         "Expected an unsigned 64-bit decimal string"},
        // The unsigned reader fails at once, before an earlier problem is reported.
        {R"("version":12,"roundNo":2,"turnNo":9,"currentSeat":1,"phase":"Aim","moved":true,"seed":"12345678901234567890")",
         R"("version":1.5,"roundNo":2,"turnNo":9,"currentSeat":1,"phase":"Aim","moved":true,"seed":"x")",
         "Expected an unsigned 64-bit decimal string"},
        {R"("seed":"12345678901234567890")", R"("seed":12)", "Field 'seed' must be a string"},
        {R"("version":12)", R"("version":1.5)", "Field 'version' must be an integer"},
        {R"("turnNo":9)", R"("turnNo":4294967296)", "Field 'turnNo' must be a 32-bit integer"},
        {R"("phase":"Aim",)", "", "Missing string 'phase'"},
        {R"("wind":[-4,3])", R"("wind":[1])", "wind must be an array of 2 integers"},
        {R"("wind":[-4,3])", R"("wind":[1,"a"])", "wind must contain integers only"},
        {R"("wind":[-4,3],)", "", "wind must be an array of 2 integers"},
        {R"("teamOf":[0,1])", R"("teamOf":[0,"x"])", "teamOf must contain integers"},
        {R"("tanks":[)", R"("tankz":[)", "Missing array 'tanks'"},
        {R"("support":[0,0,2])", R"("support":[0,0])", "Field 'support' must be an array of 3 integers"},
        {R"("ammo":{"dirt":2,)", R"("ammo":{"dirt":"2",)", "count 'dirt' must be an integer"},
        {R"("items":{"fuelcell":1})", R"("items":[])", "Field 'items' must be an object"},
        {R"("kind":"fire")", R"("kind":7)", "Field 'kind' must be a string"},
        {R"("hostCell":[1,0,0],)", "", "Missing cell 'hostCell'"},
        {R"([0,0,1,"soil",12])", R"([0,0,1,"soil"])",
         "terrain entries must be [q, r, layer, material, durability, objectId?]"},
        {R"([0,0,1,"soil",12])", R"([0,0,1,"soil",12,1,1])",
         "terrain entries must be [q, r, layer, material, durability, objectId?]"},
        {R"("winnerSeat":0,)", "", "Missing integer 'winnerSeat'"},
        {R"("placement":2)", R"("placement":null)", "Missing integer 'placement'"},
        {R"("scalars":)", R"("scalarz":)", "Missing string 'scalars'"},
        {R"("foliage")", R"("leaves")", "unknown overlay kind 'leaves'"},
        {R"([0,0,3,"water",0,0])", R"([0,0,3,"water",0])", "overlay entries must be [q, r, layer, kind, hp, objectId]"},
        {R"([1,0,2,2,"surface",1])", R"([1,0,2,"2","surface",1])",
         "fire entries must be [q, r, layer, burnLeft, kind, owner]"},
        {R"([1,"tree.m",1,0,1,"birch",3,"ok"])", R"([1,"tree.m",1,0,1,"birch",3,"ok"],[1,"rod",0,0,0,null,2,"ok"])",
         "object id 1 is not positive or is duplicated"},
        {R"([1,"tree.m",1,0,1,"birch",3,"ok"])", R"([0,"rod",0,0,0,null,2,"ok"])",
         "object id 0 is not positive or is duplicated"},
        {R"([1,"tree.m",1,0,1,"birch",3,"ok"])", R"([1,"tree.m",1,0,1,"birch",3])",
         "object entries must be [id, type, q, r, layer, variant, height, state]"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(DecodeError(Replace(text, c.From, c.To), busy->Map), c.Message) << c.From << " -> " << c.To;
    }
    EXPECT_EQ(DecodeError("[1]", busy->Map), "Battle state must be an object");
    // The wording of a syntax error is left open, but it has to arrive as a FormatError, since
    // DecodeError catches nothing else.
    EXPECT_NE(DecodeError("{", busy->Map), "no error");
    // The environment's own reader reports its errors as format errors too.
    EXPECT_NE(DecodeError(Replace(text, R"("scalars":"mode=2)", R"("scalars":"mode=9)"), busy->Map), "no error");
}

TEST(BattleStateCodecTest, SeatsAndTeamsOutOfRangeAreRefused) {
    const auto busy = BusyState();
    const std::string text = BattleStateCodec::Encode(*busy);
    // With two tanks, seats run from 0 to 1 and the team list needs exactly two entries. The
    // cursor needs one slot for each team, and its slots take a seat or -1 for none, so -1 passes
    // while -2 and 2 are refused. These checks matter because the values are later used as
    // indexes.
    const std::vector<ErrorCase> cases = {
        {R"("currentSeat":1)", R"("currentSeat":2)", "Battle state current seat out of range"},
        {R"("currentSeat":1)", R"("currentSeat":-1)", "Battle state current seat out of range"},
        {R"({"seat":1,)", R"({"seat":3,)", "Battle state tank seat out of range"},
        {R"("teamOf":[0,1])", R"("teamOf":[0,1,1])", "Battle state team map out of range"},
        {R"("teamOf":[0,1])", R"("teamOf":[0,2])", "Battle state team out of range"},
        {R"("teamOf":[0,1])", R"("teamOf":[-1,0])", "Battle state team out of range"},
        {R"("teamCursor":[0,-1])", R"("teamCursor":[0])", "Battle state team cursor out of range"},
        {R"("teamCursor":[0,-1])", R"("teamCursor":[0,-1,-1])", "Battle state team cursor out of range"},
        {R"("teamCursor":[0,-1])", R"("teamCursor":[0,2])", "Battle state team cursor seat out of range"},
        {R"("teamCursor":[0,-1])", R"("teamCursor":[-2,0])", "Battle state team cursor seat out of range"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(DecodeError(Replace(text, c.From, c.To), busy->Map), c.Message) << c.From << " -> " << c.To;
    }
    const std::string free = BattleStateCodec::Encode(*testing::TwoTanks());
    // Nine tanks are one more than a battle may have; the text with eight below is accepted.
    EXPECT_EQ(DecodeError(Replace(free, TankTexts, TankList(9)), busy->Map), "Battle state tank count out of range");

    // Valid layouts still read: a free-for-all text without team arrays, eight seats, and teams of unequal sizes.
    EXPECT_EQ(DecodeError(free, busy->Map), "no error");
    const std::string eight = Replace(free, TankTexts, TankList(8));
    EXPECT_EQ(DecodeError(eight, busy->Map), "no error");
    // The inner replacement turns the eight free seats into teams of 6, 1 and 1, and the outer one
    // moves the turn to seat 7, the highest allowed. The highest team is 2, so there are 3 teams,
    // which matches the three cursor slots.
    const std::string uneven = Replace(Replace(eight, R"("mode":"FreeForAll","teamOf":null,"teamCursor":null)",
                                               R"("mode":"Teams","teamOf":[0,0,0,0,0,0,1,2],"teamCursor":[7,-1,6])"),
                                       R"("currentSeat":0)", R"("currentSeat":7)");
    EXPECT_EQ(BattleStateCodec::Decode(uneven, busy->Map)->TeamCount(), 3);
}

TEST(BattleStateCodecTest, SharedReadersForOtherCodecs) {
    const JsonValue root = MiniJson::Parse(R"({"a":[1,2.0,"x"],"b":true,"c":"true","p":2})");
    const JsonObject* o = root.AsObject();
    JsonFields f;
    // A number written as 2.0 counts as the integer 2. The text "x" becomes 0 and keeps its place,
    // so later elements don't shift, and the fault is recorded as a problem in the JsonFields
    // object instead of being thrown.
    EXPECT_EQ(BattleStateCodec::ReadInts(f, o, "a"), (std::vector<int32_t>{1, 2, 0}));
    ASSERT_EQ(f.Problems().size(), 1u);
    EXPECT_EQ(f.Problems()[0].Message, "a must contain integers");
    // An absent key gives no list at all, which callers can tell apart from an empty one.
    EXPECT_EQ(BattleStateCodec::ReadInts(f, o, "missing"), std::nullopt);
    EXPECT_TRUE(BattleStateCodec::Bool(o, "b"));
    // The string "true" is not taken as a boolean, and a null object reads as false, so callers
    // need no check of their own first.
    EXPECT_FALSE(BattleStateCodec::Bool(o, "c"));
    EXPECT_FALSE(BattleStateCodec::Bool(nullptr, "b"));
    EXPECT_EQ(BattleStateCodec::Double(BattleStateCodec::Get(o, "p")), 2.0);
    // A value of the wrong type gives a neutral result: 0.0 for a number, and an empty object
    // where an array was found.
    EXPECT_EQ(BattleStateCodec::Double(BattleStateCodec::Get(o, "c")), 0.0);
    EXPECT_TRUE(BattleStateCodec::Obj(BattleStateCodec::Get(o, "a")).Empty());
    // A null result is normal for a battle still in progress, which is written as "result":null.
    EXPECT_EQ(BattleStateCodec::ReadResult(f, nullptr), nullptr);
}

}  // namespace
}  // namespace tarvik

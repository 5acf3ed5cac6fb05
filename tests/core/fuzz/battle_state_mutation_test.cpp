/*
 * Feeds altered battle state documents to BattleStateCodec::Decode and sends whatever it accepts
 * on through Encode and StateHasher. The two seed documents refer to the map built here, so they
 * decode against matching terrain before they are altered. Nothing is asserted about the decoded
 * values; a run fails on an exception other than FormatError or when a bound of the mutation
 * harness is passed.
 */
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/state_hasher.h"
#include "core/contracts/errors.h"
#include "core/maps/compiled_map.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// The slug has to stay equal to the mapSlug of both seeds, and the soil row from q = -2 to 2 holds
// the support cells of their tanks.
std::shared_ptr<const CompiledMap> SeedMap() {
    // Built on the first call and then shared, so decoding many texts does not build the map
    // again. It is const, so no decoded state can change it for the next.
    static const std::shared_ptr<const CompiledMap> map = [] {
        auto m = std::make_shared<CompiledMap>();
        m->Slug = "seed";
        for (int32_t q = -2; q <= 2; ++q) {
            m->Terrain.Set({q, 0, 0}, TerrainCell("soil", 30));
        }
        // The first seed lists this cell with 15 instead of 20, beside a null entry for (-2, 0, 0)
        // and a new cell at (0, 0, 1), so its terrain list covers a changed, a null and an added
        // cell.
        m->Terrain.Set({0, 1, 0}, TerrainCell("wood", 20, 1));
        return m;
    }();
    return map;
}

// The seeds differ so that optional parts appear both filled and empty. The first is not public,
// carries the seed and rngCounter, and has a hazard but no charges, teams or result. The second is
// public and leaves those two numbers out, but has teams, a charge, a result and an env block. A
// new field of the format is altered in place only once a seed contains it.
std::vector<std::string> StateSeeds() {
    // Adjacent literals join into one string, so only the comma after a closing brace separates
    // the two documents; a stray comma elsewhere would split one into fragments.
    return {
        R"({"format":1,"public":false,"rulesetId":"rules-v13","mapSlug":"seed","version":4,"roundNo":1,"turnNo":3,)"
        R"("currentSeat":1,"phase":"Aim","moved":false,"seed":"987654321","rngCounter":"12","wind":[3,-2],)"
        R"("mode":"FreeForAll","teamOf":null,"teamCursor":null,"lapNo":2,"lapActedSeats":"1","nextHazardId":2,)"
        R"("nextChargeId":1,"tanks":[{"seat":0,"support":[0,0,0],"hp":80,"fuel":40,"alive":true,)"
        R"("surrendered":false,"yawDeg":90,"eliminatedAtVersion":0,"ammo":{"dirt":2,"standard":-1},)"
        R"("items":{"fuelcell":1},"moveBonus":0,"fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1},)"
        R"({"seat":1,"support":[2,0,0],"hp":0,"fuel":10,"alive":false,"surrendered":true,"yawDeg":270,)"
        R"("eliminatedAtVersion":3,"ammo":{},"items":{},"moveBonus":1,"fuelBonus":0,"itemUses":1,"shieldHp":5,)"
        R"("shieldSourceSeat":0,"buriedSupport":[2,0,-1]}],"hazards":[{"id":1,"kind":"fire","ownerSeat":0,)"
        R"("cell":[1,0,0],"createdTurn":2,"cyclesLeft":3,"lastTickLap":1,"tickDamage":4,"burnDamage":5}],)"
        R"("charges":[],"terrain":[[-2,0,0,null,0],[0,0,1,"dirt",9],[0,1,0,"wood",15,1]],"result":null})",
        R"({"format":1,"public":true,"rulesetId":null,"mapSlug":"seed","version":9,"roundNo":2,"turnNo":7,)"
        R"("currentSeat":0,"phase":"Ended","moved":true,"wind":[0,0],"mode":"Teams","teamOf":[0,1,0],)"
        R"("teamCursor":[0,1],"lapNo":4,"lapActedSeats":"5","nextHazardId":1,"nextChargeId":3,"tanks":[)"
        R"({"seat":0,"support":[0,0,0],"hp":5,"fuel":0,"alive":true,"surrendered":false,"yawDeg":0,)"
        R"("eliminatedAtVersion":0,"ammo":{"lance":1},"items":{},"moveBonus":0,"fuelBonus":0,"itemUses":0,)"
        R"("shieldHp":0,"shieldSourceSeat":-1},{"seat":1,"support":[1,0,0],"hp":0,"fuel":0,"alive":false,)"
        R"("surrendered":false,"yawDeg":0,"eliminatedAtVersion":8,"ammo":{},"items":{},"moveBonus":0,)"
        R"("fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1},{"seat":2,"support":[-1,0,0],"hp":9,)"
        R"("fuel":0,"alive":true,"surrendered":false,"yawDeg":0,"eliminatedAtVersion":0,"ammo":{},"items":{},)"
        R"("moveBonus":0,"fuelBonus":0,"itemUses":0,"shieldHp":0,"shieldSourceSeat":-1}],"hazards":[],)"
        R"("charges":[{"id":2,"ownerSeat":2,"hostCell":[0,0,0],"plantedTurn":5,"fuseTurn":8,"radius":2,)"
        R"("cellDamage":30,"tankDamage":20}],"terrain":[],"result":{"winnerSeat":-1,"reason":"teamElimination",)"
        R"("winnerTeam":0,"placements":[{"seat":0,"team":0,"placement":1,"points":2.5},{"seat":1,"team":1,)"
        R"("placement":2,"points":0}]},"env":{"scalars":"mode=2 tg=127 sd=0 bw=12 ph=3 sky=2 left=1 q=2,1,0 )"
        R"(qb=-1,-1,-1 wet=2,0 sea=-1,-1,-1,0,0,0,0 wind=12,-1 ls=0 big=0,0 rain=0 oid=4 src= )"
        R"(p=strikeZone:1:-2:3:2:0 st=1:blind:2:5 gh=1:0:0:0:0","overlays":[[0,0,1,"water",0,0],)"
        R"([1,0,1,"foliage",3,1]],"fire":[[1,0,1,2,"surface",1]],"objects":[[1,"tree.m",0,1,0,"oak",3,"ok"],)"
        R"([3,"rod",2,0,1,null,2,"felled"]]}})",
    };
}

TARVIK_MUTATION_TEST(BattleState, FormatError, StateSeeds(), [](std::string_view text) {
    // A state refers to its map by slug, so Decode needs the map as well as the text.
    const std::shared_ptr<BattleState> state = BattleStateCodec::Decode(text, SeedMap());
    // Whatever reads must also write and hash.
    (void)BattleStateCodec::Encode(*state);
    (void)StateHasher::Compute(*state);
});

}  // namespace
}  // namespace tarvik

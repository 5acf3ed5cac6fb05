/*
 * Checks weather that covers a few hexes, the windstorm that pushes tanks, and the tornado. Local
 * items live in a list in the environment: spawning may evict an older item or be refused, ageing
 * counts phases, and under a disaster balance an item ends at a turn number instead. Windstorm and
 * tornado tests place tanks by hand, then compare cells, the order of events and the items left
 * over. Tanks that have no part in a case are moved to the rim or marked dead, so that they add no
 * events.
 */
#include <gtest/gtest.h>

#include "core/effects/trigger_site.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/local_weather/tornado_pass.h"
#include "core/env/weather/windstorm_system.h"
#include "core/hex/hex_coord.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/effect_def.h"
#include "core/weather/weather_fixture.h"

namespace tarvik {
namespace {

using testing::WeatherFixture;

/// Third-generation rules with room for two local weathers.
class LocalWeatherTest : public ::testing::Test {
protected:
    // The default environment is given its V3 rules here because local weather reads its limits
    // from them. A limit of 2 makes the third spawn the one that has to evict.
    LocalWeatherTest() {
        f.rules->Environment->V3 = WeatherV3Rules::CreateDefault();
        f.rules->Environment->V3->MaxLocalWeather = 2;
    }

    // Uses a site with ground at layer 0 and its centre one layer above, owner -1, radius 1 and a
    // life of 2 phases. Returns null when the spawn is refused.
    std::shared_ptr<LocalWeather> Spawn(std::string_view kind, int32_t q = 0) {
        const TriggerSite site = TriggerSite::At({q, 0, 0}, {q, 0, 1}, -1);
        return LocalWeatherSystem::Spawn(f.Context(), kind, site, EffectDef::Weather(std::string(kind), 1, 2), 5, 3,
                                         false);
    }

    WeatherFixture f;
};

TEST_F(LocalWeatherTest, AFullListEndsTheOldestFirst) {
    f.Context().ActorSeat = 1;
    const auto first = Spawn("fog");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner, 1) << "the site names no owner: the acting seat";
    EXPECT_EQ(first->Center, CellKey(0, 0, 1));
    EXPECT_EQ(first->PhasesLeft, 2);
    ASSERT_NE(Spawn("fog", 1), nullptr);
    ASSERT_NE(Spawn("fog", 2), nullptr);
    // The third spawn ends item 1 before it adds its own, so the list does not exceed its limit
    // even for a moment.
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"LocalWeatherAdded", "LocalWeatherAdded", "LocalWeatherEnded",
                                                   "LocalWeatherAdded"}));
    EXPECT_EQ(f.ctx->Events[0].Detail, "1:fog");
    EXPECT_EQ(f.ctx->Events[0].ProjectileId, 3);
    EXPECT_EQ(f.ctx->Events[2].Detail, "1:fog");
    EXPECT_EQ(f.Env().Local.size(), 2U);
    // An unknown kind is refused before an id is taken: three spawns used ids 1 to 3 and the next
    // is still 4.
    EXPECT_EQ(Spawn("hail"), nullptr);
    EXPECT_EQ(f.Env().NextLocalId, 4);
    f.Env().Local.clear();
    f.rules->Environment->V3->MaxLocalWeather = 0;
    EXPECT_EQ(Spawn("fog"), nullptr) << "no room at all: refused, not an endless eviction";
}

// With a balance, eviction may not cut short a timed item that has only just begun. The untimed
// smoke can go, but once cloud and fog are both young and timed, a further spawn is refused.
TEST_F(LocalWeatherTest, UnderABalanceYoungTimedItemsAreKept) {
    f.Env().DisasterBalance = DisasterBalance();
    const auto cloud = Spawn("cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->StartedTurn, f.state->TurnNo);
    EXPECT_GE(cloud->ExpiresTurn, f.state->TurnNo + 3);
    ASSERT_NE(Spawn("smoke"), nullptr) << "smoke is never timed";
    const size_t events = f.ctx->Events.size();
    EXPECT_NE(Spawn("fog"), nullptr) << "the untimed smoke makes room";
    // Sets the fog's dates by hand, so that it surely counts as timed and started this turn.
    f.Env().Local.back()->ExpiresTurn = f.state->TurnNo + 3;
    f.Env().Local.back()->StartedTurn = f.state->TurnNo;
    const size_t before = f.ctx->Events.size();
    EXPECT_EQ(Spawn("flood"), nullptr);
    // The refusal comes before any eviction, so not even an end event appears.
    EXPECT_EQ(f.ctx->Events.size(), before);
    EXPECT_GT(before, events);
}

TEST_F(LocalWeatherTest, AgeingAndQueries) {
    const auto cloud = Spawn("cloud");
    f.Env().WetLevel = 1;
    // A cloud of radius 1 adds one wet level to cells within a step of its centre, 1 + 1 = 2; a
    // cell 3 steps away keeps the global level.
    EXPECT_EQ(LocalWeatherSystem::WetUnderCloud(f.Env(), {1, 0, 0}), 2);
    EXPECT_EQ(LocalWeatherSystem::WetUnderCloud(f.Env(), {3, 0, 0}), 1);
    f.Context().Stage = "world";
    LocalWeatherSystem::Age(f.Context(), 66);
    EXPECT_EQ(cloud->PhasesLeft, 1);
    LocalWeatherSystem::Age(f.Context(), 66);
    EXPECT_TRUE(f.Env().Local.empty());
    EXPECT_EQ(f.Kinds().back(), "LocalWeatherEnded");
    // The test still holds the cloud although the list has dropped it. Ending it again must not
    // report a second end, so the count stays at one added and one ended.
    LocalWeatherSystem::End(f.Context(), cloud, 66);
    EXPECT_EQ(f.Kinds().size(), 2U) << "ending an item no longer listed says nothing";
    EXPECT_TRUE(LocalWeatherSystem::IsTimedDisaster("lightning"));
    EXPECT_FALSE(LocalWeatherSystem::IsTimedDisaster("dirtcloud"));
}

TEST_F(LocalWeatherTest, TimedItemsExpireAtTheirTurn) {
    f.Env().DisasterBalance = DisasterBalance();
    const auto fog = Spawn("fog");
    // One turn before expiry the item stays, and PhasesLeft now shows the single turn that
    // remains.
    f.state->TurnNo = fog->ExpiresTurn - 1;
    EXPECT_FALSE(LocalWeatherSystem::OnTurnStart(f.Context(), 15));
    EXPECT_EQ(fog->PhasesLeft, 1);
    f.state->TurnNo = fog->ExpiresTurn;
    LocalWeatherSystem::OnTurnStart(f.Context(), 15);
    EXPECT_TRUE(f.Env().Local.empty());
}

/// A windstorm blowing along +X at strength 13.
class WindstormTest : public ::testing::Test {
protected:
    // Puts the two tanks on neighbouring hexes in line with the wind, so seat 0 can move only if
    // seat 1 leaves first.
    WindstormTest() {
        f.Env().Sky = Sky::Windstorm;
        f.state->WindX = 13;
        f.state->Tanks[0].Support = {-1, 0, 0};
        f.state->Tanks[1].Support = {0, 0, 0};
    }

    WeatherFixture f;
};

TEST_F(WindstormTest, ARowOfTanksMovesTogetherFromTheDownwindEnd) {
    // The tank farthest downwind goes first and frees its hex for the one behind, which is why
    // seat 1 has the first event. In seat order, seat 0 would find its way blocked.
    EXPECT_EQ(WindstormSystem::Run(f.Context(), 62), 2);
    EXPECT_EQ(f.state->Tanks[0].Support, CellKey(0, 0, 0));
    EXPECT_EQ(f.state->Tanks[1].Support, CellKey(1, 0, 0));
    ASSERT_EQ(f.Kinds(), (std::vector<std::string>{"TankBlown", "TankBlown"}));
    EXPECT_EQ(f.ctx->Events[0].Seat, 1);
    EXPECT_EQ(f.ctx->Events[0].Amount, 0);
}

TEST_F(WindstormTest, ShelterOverheadWaterAndWeakWindStopIt) {
    // Strength 12 is just too weak; the same row moves at 13.
    f.state->WindX = 12;
    EXPECT_EQ(WindstormSystem::Run(f.Context(), 62), 0);
    f.state->WindX = 13;
    f.state->Terrain.Set({-2, 0, 2}, TerrainCell("soil", 30));  // a wall upwind of seat 0
    f.state->Terrain.Set({0, 0, 4}, TerrainCell("soil", 30));   // an overhang above seat 1
    // Both tanks need their own reason to stay, as one moving would already make the result 1.
    // Seat 0 keeps its wall to the end, while seat 1 is held first by the overhang and then by
    // water.
    EXPECT_EQ(WindstormSystem::Run(f.Context(), 62), 0);
    f.state->Terrain.Remove({0, 0, 4});
    f.Env().Overlay.Set({0, 0, 1}, OverlayCell(OverlayKind::Water, 0, 0));
    EXPECT_EQ(WindstormSystem::Run(f.Context(), 62), 0);
    // Whole-number distance along the wind, in thousandths: the cell lies at x = q + r/2 = 2 and z
    // = 2 × 0.866, so wind (3, -4) gives 6000 - 6928 = -928.
    EXPECT_EQ(WindstormSystem::Projection({1, 2, 0}, 3, -4), int64_t{2} * -4 * 866 + int64_t{3} * 4 * 500);
}

TEST_F(WindstormTest, AnEdgeLeavesTheTankUnsupported) {
    f.state->Tanks[1].Support = {3, 0, 0};
    f.state->Tanks[0].Alive = false;
    f.state->Terrain.Remove({3, 0, 0});
    f.state->Terrain.Set({3, 0, 0}, TerrainCell("soil", 30));
    f.state->Terrain.Remove({4, 0, 0});
    // Widens the map but not the ground, so (4, 0) is a legal hex with nothing to stand on. The
    // state holds its map as const, hence the cast.
    std::const_pointer_cast<CompiledMap>(f.state->Map)->Bounds.Radius = 5;
    EXPECT_EQ(WindstormSystem::Run(f.Context(), 62), 1);
    // The storm only moves the support cell and lets no tank drop, so the tank is left over empty
    // space when Run returns.
    EXPECT_EQ(f.state->Tanks[1].Support, CellKey(4, 0, 0));
    EXPECT_FALSE(f.state->Terrain.IsSolid({4, 0, 0}));
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

/// A tornado of radius 0 on the radius-3 island, placed on the list without its spawn pass.
class TornadoTest : public LocalWeatherTest {
protected:
    // Adds the item straight to the list, so no added event appears and no tank is hurt in
    // advance. An expiresTurn of 0 makes it untimed.
    std::shared_ptr<LocalWeather> Tornado(const CellKey& centre, int32_t dir, int32_t expiresTurn = 0) {
        auto item = std::make_shared<LocalWeather>();
        item->Id = f.Env().NextLocalId++;
        item->Kind = std::string(LocalWeatherKinds::Tornado);
        item->Center = centre;
        item->Radius = 0;
        item->PhasesLeft = 3;
        item->Dir = dir;
        item->ExpiresTurn = expiresTurn;
        f.Env().Local.push_back(item);
        return item;
    }
};

TEST_F(TornadoTest, StrongWindCarriesItTwoHexesAndTheMapEdgeEndsOrTurnsIt) {
    f.state->Tanks[0].Support = {-3, 0, 0};
    f.state->Tanks[1].Support = {-3, 3, 0};
    f.state->Terrain.Set({2, 0, 1}, TerrainCell("soil", 30));
    const auto fast = Tornado({0, 0, 1}, 0);
    // Strength 7 is enough for two hexes, 6 only for one. Speed comes from the wind, while the
    // direction comes from the item's own Dir.
    f.state->WindX = 7;
    LocalWeatherSystem::MoveTornadoes(f.Context(), 62);
    EXPECT_EQ(fast->Center, CellKey(2, 0, 2)) << "two hexes east, one above the raised ground";
    EXPECT_EQ(fast->Dir, 0);
    ASSERT_EQ(f.Kinds(), (std::vector<std::string>{"LocalWeatherMoved"}));
    EXPECT_EQ(f.ctx->Events[0].Cell, CellKey(0, 0, 1));
    EXPECT_EQ(f.ctx->Events[0].ToCell, CellKey(2, 0, 2));

    // In wind 6 one hex; pushed off the map the untimed one ends without a move, the timed one stays, turned round.
    const auto timed = Tornado({3, 0, 1}, 0, 9);
    f.state->WindX = 6;
    LocalWeatherSystem::MoveTornadoes(f.Context(), 62);
    EXPECT_EQ(fast->Center, CellKey(3, 0, 1));
    EXPECT_EQ(timed->Center, CellKey(3, 0, 1));
    // Headings count six directions, so the opposite of 0 is 3.
    EXPECT_EQ(timed->Dir, 3);
    LocalWeatherSystem::MoveTornadoes(f.Context(), 62);
    // The second pass reports two moves, as turning round in place counts as one. In the third
    // pass the untimed tornado ends first and the timed one then moves west.
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"LocalWeatherMoved", "LocalWeatherMoved", "LocalWeatherMoved",
                                                   "LocalWeatherEnded", "LocalWeatherMoved"}));
    EXPECT_EQ(f.Env().Local, (std::vector<std::shared_ptr<LocalWeather>>{timed}));
    EXPECT_EQ(timed->Center, CellKey(2, 0, 2)) << "back west with its turned heading";
}

TEST_F(TornadoTest, APassHurtsAndThrowsTheTanksItCoversButNotADeadOne) {
    f.state->Tanks[0].Support = {0, 0, 0};
    f.state->Tanks[1].Support = {-3, 3, 0};
    const auto twister = Tornado({0, 0, 1}, 0);
    TornadoPass::Run(f.Context(), *twister, -1, 62);
    // A copy, not a reference: tank 0 is moved again below, while its landing cell is still
    // needed.
    const TankState thrown = f.state->Tanks[0];
    EXPECT_EQ(thrown.Hp, 100 - f.rules->Environment->V3->TornadoDamage);
    const int32_t distance = HexCoord::Distance(0, 0, thrown.Support.Q, thrown.Support.R);
    EXPECT_TRUE(distance == 1 || distance == 2) << distance;
    EXPECT_EQ(thrown.Support.Layer, 0);
    ASSERT_EQ(f.Kinds().back(), "TankSlid");
    EXPECT_EQ(f.ctx->Events.back().Detail, "tornado");
    EXPECT_EQ(f.ctx->Events.back().Cell, CellKey(0, 0, 0));

    // The same pass again lands the same way: the throw draws from its own seeded stream.
    auto again = std::make_unique<WeatherFixture>();
    again->rules->Environment->V3 = WeatherV3Rules::CreateDefault();
    again->state->Tanks[1].Support = {-3, 3, 0};
    TornadoPass::Run(again->Context(), *twister, -1, 62);
    EXPECT_EQ(again->state->Tanks[0].Support, thrown.Support);

    f.state->Tanks[1].Support = thrown.Support;
    // Leaves less Hp than the tornado takes, so the damage kills before the throw is reached.
    f.state->Tanks[1].Hp = 3;
    f.state->Tanks[0].Support = {-3, 0, 0};
    const auto second = Tornado(thrown.Support.Up(1), 0);
    // Only later events are searched, as the first pass has already left a TankSlid in the list.
    const size_t before = f.ctx->Events.size();
    TornadoPass::Run(f.Context(), *second, -1, 63);
    EXPECT_FALSE(f.state->Tanks[1].Alive);
    EXPECT_EQ(f.state->Tanks[1].Support, thrown.Support) << "a tank the tornado kills is not thrown";
    for (size_t i = before; i < f.ctx->Events.size(); ++i) {
        EXPECT_NE(f.ctx->Events[i].Kind, "TankSlid");
    }
}

}  // namespace
}  // namespace tarvik

/*
 * Checks the height, the out-of-play texts and the item totals of the seat list against a bare
 * battle state, with no battle started. Three tanks stand on neighbouring cells, but only the
 * first has terrain under it, and the texts tell a fall from a knockout by that difference. The
 * tests change the shared state step by step, so the order of the steps within a test matters.
 */
#include "client/app/hud/seat_list.h"

#include <memory>

#include <gtest/gtest.h>

#include "client/services/texts/texts.h"
#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"
#include "core/rules/item_catalog.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {
namespace {

class SeatListTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        Loc::SetLanguage(GameLanguage::En, false);
        for (int seat = 0; seat < 3; ++seat) {
            TankState tank;
            tank.Seat = seat;
            tank.Support = CellKey(seat, 0, 1);
            State.Tanks.push_back(std::move(tank));
        }
        // Seats 1 and 2 keep a support cell that the terrain does not contain, which makes them
        // read as fallen.
        State.Terrain.Set(CellKey(0, 0, 1), TerrainCell("soil", 30));
    }

    BattleState State;
};

TEST_F(SeatListTest, HeightHasARowPerTank) {
    EXPECT_FLOAT_EQ(SeatList::Height(State), 26.0f * 3 + 18 + 8);
    // Without tanks only the fixed 18 + 8 = 26 remains; three rows make it 78 + 26 = 104.
    EXPECT_FLOAT_EQ(SeatList::Height(BattleState()), 26.0f);
}

TEST_F(SeatListTest, OutOfPlayTextsFollowTheFirstRuleThatApplies) {
    TankState& standing = State.Tanks[0];
    TankState& fallen = State.Tanks[1];
    EXPECT_EQ(SeatList::DeadText(State, standing), Loc::T("ui.a.seats.ko"));
    EXPECT_EQ(SeatList::DeadText(State, fallen), Loc::T("ui.a.seats.fell"));
    // The ground under this tank is still missing, so the text shows that surrender is checked
    // before the fall.
    fallen.Surrendered = true;
    EXPECT_EQ(SeatList::DeadText(State, fallen), Loc::T("ui.a.seats.surrendered"));

    // A placement in the result outranks both other rules: seat 1 has surrendered and has no
    // ground, yet reads as third. Seat 0 is left out on purpose.
    auto result = std::make_shared<MatchResult>();
    result->Placements.push_back({.Seat = 1, .Team = 1, .Placement = 3, .Points = 0});
    result->Placements.push_back({.Seat = 2, .Team = 2, .Placement = 20, .Points = 0});
    State.Result = result;
    EXPECT_EQ(SeatList::DeadText(State, fallen), Loc::F("ui.a.seats.ko_place", Texts::Place(3)));
    EXPECT_EQ(SeatList::DeadText(State, State.Tanks[2]), Loc::F("ui.a.seats.ko_place", Texts::Place(20)));
    // A seat the result does not place falls through to the other rules.
    EXPECT_EQ(SeatList::DeadText(State, standing), Loc::T("ui.a.seats.ko"));

    // The state is unchanged, so a different text can only come from the language; a text kept
    // from the English run would fail here.
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(SeatList::DeadText(State, fallen), Loc::F("ui.a.seats.ko_place", Texts::Place(3)));
    EXPECT_NE(SeatList::Legend().find(Loc::T("ui.a.seats.fuel")), std::string::npos);
}

TEST_F(SeatListTest, ItemTotalAddsEveryCatalogueItem) {
    const std::shared_ptr<ItemCatalog> catalogue = ItemCatalog::CreateDefault();
    TankState& tank = State.Tanks[0];
    EXPECT_EQ(SeatList::ItemTotal(tank, *catalogue), 0);
    const auto& all = catalogue->All();
    ASSERT_GE(all.size(), 2u);
    tank.Items[*all[0]->ItemId] = 2;
    tank.Items[*all[1]->ItemId] = 3;
    // The total runs over the catalogue, not over the tank's items: 2 + 3 = 5. Counting the
    // unknown id too would give 10.
    tank.Items["not_in_the_catalogue"] = 5;
    EXPECT_EQ(SeatList::ItemTotal(tank, *catalogue), 5);
}

}  // namespace
}  // namespace tarvik

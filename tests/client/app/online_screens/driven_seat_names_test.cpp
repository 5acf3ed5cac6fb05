// Players' names that an online driver gives the battle HUD are shown as written, never read as markup.
#include <gtest/gtest.h>

#include "client/app/hud/hud_fixture.h"
#include "client/match/session/battle_driver.h"
#include "client/ui/kit/literal_text.h"
#include "core/battle/resolver/resolve_result.h"

namespace tarvik {
namespace {

class NameDriver : public IBattleDriver {
public:
    ResolveResult Submit(const GameCommand&) override { return ResolveResult::Reject(nullptr, "NOT_YOUR_TURN", {}); }
    void Tick(float, bool) override {}
    [[nodiscard]] bool CanCommand(int) const override { return false; }
    [[nodiscard]] std::string SeatName(int seat) const override { return seat == 1 ? "<color=#ff0000>Eve" : ""; }
    [[nodiscard]] std::string StoryName(int seat) const override { return SeatName(seat); }
};

class DrivenSeatNamesTest : public test::HudTest {};

TEST_F(DrivenSeatNamesTest, TheHudsNamesAreLiteral) {
    StartBattle();
    NameDriver driver;
    auto driven = std::make_shared<BattleSession>(Session->Match(), Session->State(), Session->Rules, &driver);
    BattleWorld& world = BattleWorld::Create(*driven->State(), driven->Rules, *Rig);
    auto controller = std::make_unique<BattleController>(driven, world, 0u, -1);
    EXPECT_EQ(controller->SeatName(1), LiteralText::Of("<color=#ff0000>Eve"));
    EXPECT_NE(controller->SeatName(1), "<color=#ff0000>Eve");
    // A seat the driver does not name keeps the game's own name.
    EXPECT_FALSE(controller->SeatName(0).empty());
    controller->Dispose();
}

}  // namespace
}  // namespace tarvik

#include "client/app/online/online_battle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/net/server_config.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/match/pending_command.h"
#include "client/services/online/online_session.h"
#include "client/services/online/wire/utc_time.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/loc/loc.h"
#include "core/battle/resolver/resolve_errors.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {
namespace {

using Clock = std::chrono::system_clock;

UtcTime Now(double offsetSeconds) {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(offsetSeconds * 1000.0)));
}

/// A driver on a match client that never reaches a server: its seats and model are set by hand.
class OnlineBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Client = OnlineMatchClient::Create(OnlineSession::Create(ServerConfig::Current(), nullptr), "m-1");
        Client->MySeat = 0;
        Driver = std::make_unique<OnlineBattle>(Client);
    }

    void TearDown() override {
        Driver.reset();
        Client->Stop();
    }

    void Seat(int32_t seat, std::optional<std::string> nickname) {
        SeatInfo info;
        info.Seat = seat;
        info.Nickname = std::move(nickname);
        Client->Seats.push_back(info);
    }

    std::shared_ptr<OnlineMatchClient> Client;
    std::unique_ptr<OnlineBattle> Driver;
};

TEST_F(OnlineBattleTest, SeatNamesAreCutAfterEightCharactersAndPrintAsWritten) {
    Seat(0, "Moonbeam");
    Seat(1, "Moonbeam");
    Seat(2, "Starlight");
    Seat(3, "");
    Seat(5, "<b>Bo</b>");
    Seat(6, "하늘을나는거북이야");
    // The own seat is "me" in the seat list and "name (me)" in stories.
    EXPECT_EQ(Driver->SeatName(0), Loc::T("chat.ui.me"));
    EXPECT_EQ(Driver->StoryName(0), Loc::F("app.online.name_me", "Moonbeam"));
    EXPECT_EQ(Driver->SeatName(1), "Moonbeam");
    EXPECT_EQ(Driver->StoryName(1), "Moonbeam");
    EXPECT_EQ(Driver->SeatName(2), "Starlig…");
    EXPECT_EQ(Driver->FullSeatName(2), "Starlight");
    EXPECT_EQ(Driver->SeatName(6), "하늘을나는거북…");
    // No nickname, an empty one, or no seat record at all.
    EXPECT_EQ(Driver->SeatName(3), "P4");
    EXPECT_EQ(Driver->SeatName(4), "P5");
    EXPECT_EQ(Driver->NickOf(2), "Starlight");
    // The names are the players' own texts, which every screen makes literal once; the chronicle's story names
    // go into headlines as they are, so they come literal already.
    EXPECT_EQ(Driver->SeatName(5), "<b>Bo</…");
    EXPECT_EQ(Driver->FullSeatName(5), "<b>Bo</b>");
    EXPECT_EQ(Driver->StoryName(5), LiteralText::Of("<b>Bo</b>"));
}

TEST_F(OnlineBattleTest, ASeatWithoutNicknameIsNamedByNumber) {
    Seat(2, std::nullopt);
    EXPECT_EQ(Driver->SeatName(2), "P3");
    EXPECT_EQ(Driver->FullSeatName(2), "P3");
}

TEST_F(OnlineBattleTest, CommandsOutsideTheOwnTurnAreRejectedAndNotSent) {
    PassCommand pass(0);
    // No model, no session yet.
    ResolveResult result = Driver->Submit(pass);
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(result.ErrorCode, ResolveErrors::NotYourTurn);
    EXPECT_FALSE(Driver->CanCommand(0));
    EXPECT_EQ(Client->Pending, nullptr);
    // A model in the aim phase, but another seat is asked for, or a command still awaits its receipt.
    Client->Model = std::make_shared<MatchModel>(nullptr);
    EXPECT_FALSE(Driver->CanCommand(1));
    const auto waiting = std::make_shared<PendingCommand>();
    Client->Pending = waiting;
    EXPECT_FALSE(Driver->CanCommand(0));
    result = Driver->Submit(pass);
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(result.ErrorCode, ResolveErrors::NotYourTurn);
    EXPECT_EQ(Client->Pending, waiting);
}

TEST_F(OnlineBattleTest, TheSeatWaitsForTheSyncAfterAReceipt) {
    auto map = std::make_shared<CompiledMap>();
    map->Bounds = {.Radius = 4, .MinLayer = 0, .MaxLayer = 12};
    for (int32_t q = -4; q <= 4; ++q) {
        for (int32_t r = -4; r <= 4; ++r) {
            if (HexCoord::Distance(q, r, 0, 0) <= 4) {
                map->Terrain.Set({q, r, 0}, TerrainCell("soil", 30));
            }
        }
    }
    map->Spawns.push_back({.Seat = 0, .Support = {-2, 0, 0}, .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = {2, 0, 0}, .YawDeg = 0});
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    BattleSetup setup = BattleSetup::FreeForAll(2, 3, 0);
    auto model = std::make_shared<MatchModel>(nullptr);
    model->Battle = BattleFactory::Create(map, rules.get(), &setup);
    model->Version = 4;
    Client->Model = model;
    Driver->PresentedVersion = 4;
    ASSERT_EQ(model->Battle->CurrentSeat, 0);
    EXPECT_TRUE(Driver->CanCommand(0));
    // The server took a command as version 5; until the sync shows it, the client would refuse another.
    Client->LastReceiptVersion = 5;
    EXPECT_FALSE(Driver->CanCommand(0));
    model->Version = 5;
    Driver->PresentedVersion = 5;
    EXPECT_TRUE(Driver->CanCommand(0));
}

TEST_F(OnlineBattleTest, TheTurnClockRunsFromTheServersInputOpenTimeToItsDeadline) {
    float left = -1.0f;
    float total = -1.0f;
    EXPECT_FALSE(BattleController::OnlineTurnTime(*Driver, left, total));
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(total, 0.0f);
    auto model = std::make_shared<MatchModel>(nullptr);
    Client->Model = model;
    model->InputOpenAt = Now(-10.0);
    model->DeadlineAt = Now(30.0);
    ASSERT_TRUE(Driver->CaughtUp());
    ASSERT_TRUE(BattleController::OnlineTurnTime(*Driver, left, total));
    EXPECT_NEAR(total, 40.0f, 0.01f);
    EXPECT_NEAR(left, 30.0f, 0.5f);
    // Past the deadline the clock shows 0, not a negative time.
    model->DeadlineAt = Now(-1.0);
    model->InputOpenAt = Now(-41.0);
    ASSERT_TRUE(BattleController::OnlineTurnTime(*Driver, left, total));
    EXPECT_EQ(left, 0.0f);
    // Behind the client, in the shop, or with no turn window: nothing to show.
    model->Version = 3;
    EXPECT_TRUE(std::isnan(Driver->DeadlineSeconds()));
    EXPECT_FALSE(BattleController::OnlineTurnTime(*Driver, left, total));
    model->Version = 0;
    model->Phase = "shop";
    EXPECT_FALSE(BattleController::OnlineTurnTime(*Driver, left, total));
    model->Phase = "aim";
    model->DeadlineAt = model->InputOpenAt;
    EXPECT_FALSE(BattleController::OnlineTurnTime(*Driver, left, total));
}

}  // namespace
}  // namespace tarvik

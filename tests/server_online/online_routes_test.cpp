#include <gtest/gtest.h>

#include "server/game_routes.h"
#include "server/online_routes.h"
#include "server/test_server.h"

namespace tarvik::test {
namespace {

TEST(OnlineRoutes, Declared) {
    TestServer server;
    OnlineStandIn online(server, std::make_shared<GameServerState>());
    EXPECT_EQ(online.LastMatchId(), "");
}

}  // namespace
}  // namespace tarvik::test

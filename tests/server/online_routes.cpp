#include "server/online_routes.h"

#include "client/app/match/match_set.h"
#include "core/battle/battle_state.h"
#include "server/game_routes.h"
#include "server/test_server.h"

namespace tarvik::test {

std::chrono::system_clock::time_point OnlineServerState::Now() const {
    return Clock ? Clock() : std::chrono::system_clock::now();
}

StandInMatch* OnlineServerState::MatchOf(std::string_view) {
    return nullptr;
}

StandInRoom* OnlineServerState::RoomOfUser(std::string_view) {
    return nullptr;
}

void AddOnlineRoutes(TestServer&, std::shared_ptr<OnlineServerState>) {}

OnlineStandIn::OnlineStandIn(TestServer& server, std::shared_ptr<GameServerState> game, bool)
    : _server(server), _game(std::move(game)), _state(std::make_shared<OnlineServerState>()) {}

void OnlineStandIn::With(const std::function<void(OnlineServerState&)>&) const {}
std::string OnlineStandIn::AddBot() {
    return {};
}
int OnlineStandIn::SeatBots(std::string_view) {
    return 0;
}
void OnlineStandIn::WatchInviteFile(std::string) {}
std::string OnlineStandIn::StateHash(std::string_view) const {
    return {};
}
int64_t OnlineStandIn::HeadVersion(std::string_view) const {
    return 0;
}
std::string OnlineStandIn::MatchOfRoom(std::string_view) const {
    return {};
}
std::string OnlineStandIn::LastMatchId() const {
    return {};
}
void OnlineStandIn::LoseNextReceipt(int) {}
void OnlineStandIn::FailMatchRequests(int, std::string_view) {}
void OnlineStandIn::DropSockets(int, std::string_view) {}
int32_t OnlineStandIn::ClaimFromOtherDevice(std::string_view, std::string_view) {
    return -1;
}
void OnlineStandIn::CorruptNextStateHash(std::string_view) {}
void OnlineStandIn::ExpireDeadline(std::string_view) {}

void AddDevLoginRoute(TestServer&, std::shared_ptr<GameServerState>,
                      std::map<std::string, std::pair<std::string, std::string>>) {}

}  // namespace tarvik::test

/*
 * Holds three process-wide switches in one static object, which the getters read and the setters
 * write without locking. The play-test query is separate: it asks the page hook anew on each call
 * and stores nothing.
 */
#include "client/match/maps/game_launch_options.h"

#include "client/match/maps/playtest_hook.h"

namespace tarvik {
namespace {

struct Switches {
    bool SuppressGuide = false;
    bool PlayOpeningInSmoke = false;
    bool SuppressAutoBoot = false;
};

Switches& Current() {
    static Switches switches;
    return switches;
}

}  // namespace

bool GameLaunchOptions::SuppressGuide() {
    return Current().SuppressGuide;
}

void GameLaunchOptions::SetSuppressGuide(bool on) {
    Current().SuppressGuide = on;
}

bool GameLaunchOptions::PlayOpeningInSmoke() {
    return Current().PlayOpeningInSmoke;
}

void GameLaunchOptions::SetPlayOpeningInSmoke(bool on) {
    Current().PlayOpeningInSmoke = on;
}

bool GameLaunchOptions::SuppressAutoBoot() {
    return Current().SuppressAutoBoot;
}

void GameLaunchOptions::SetSuppressAutoBoot(bool on) {
    Current().SuppressAutoBoot = on;
}

bool GameLaunchOptions::TryGetPlaytest(std::string& mapJson, BattleMode& mode) {
    // A missing map becomes an empty string, so missing and empty both give false. Both outputs
    // are overwritten even then.
    mapJson = PlaytestHook::TryGetPlaytestMap().value_or(std::string());
    mode = BattleMode::HotSeat;
    return !mapJson.empty();
}

void GameLaunchOptions::Reset() {
    Current() = Switches();
}

}  // namespace tarvik

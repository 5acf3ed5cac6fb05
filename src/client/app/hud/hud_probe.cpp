/*
 * Tests a section's bits against the shared `Skip` mask and turns a mask into a report label;
 * neither function changes the mask.
 */
#include "client/app/hud/hud_probe.h"

#include <fmt/format.h>

namespace tarvik::HudProbe {

bool On(int section) {
    // With `Skip` at 5 (Tags and TopBar), Tags gives 5 & 1 = 1 and is off, while Callouts gives 0
    // and is on.
    return (Skip & section) == 0;
}

std::string Name(int mask) {
    switch (mask) {
        case 0:
            return "all drawn";
        case Tags:
            return "-tags";
        case Callouts:
            return "-callouts";
        case TopBar:
            return "-topbar";
        case Timer:
            return "-timer";
        case Seats:
            return "-seats";
        case Weather:
            return "-weather";
        case WeatherWorld:
            return "-weather-world";
        case Controls:
            return "-controls";
        case Hud:
            return "-battle-hud";
        case AllGui:
            return "-all-gui";
        default:
            return fmt::format("mask {}", mask);
    }
}

}  // namespace tarvik::HudProbe

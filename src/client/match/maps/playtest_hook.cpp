/*
 * Constant answers: the three text lookups return nullopt and IsPlaytest returns false, without
 * state or a call to a host.
 */
#include "client/match/maps/playtest_hook.h"

namespace tarvik {

std::optional<std::string> PlaytestHook::TryGetPlaytestMap() {
    return std::nullopt;
}

std::optional<std::string> PlaytestHook::TryGetPayload() {
    return std::nullopt;
}

std::optional<std::string> PlaytestHook::Read(std::string_view /*key*/) {
    return std::nullopt;
}

bool PlaytestHook::IsPlaytest() {
    return false;
}

}  // namespace tarvik

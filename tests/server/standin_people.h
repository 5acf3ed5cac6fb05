#pragma once

#include <string_view>

namespace tarvik::test {

/// The accounts the stand-in server of the test builds knows: user name, bearer token, nickname.
struct StandInUser {
    std::string_view Name;
    std::string_view Token;
    std::string_view Nickname;
};
inline constexpr StandInUser StandInUsers[] = {
    {"smoke", "standin-token-smoke", "Smoke"},
    {"smoke-2", "standin-token-smoke-2", "Smoke Two"},
};

/// The official maps it publishes: the game's map of that slug under a version id, and the title its list gives.
struct StandInOfficialMap {
    std::string_view Slug;
    std::string_view VersionId;
    std::string_view Title;
};
inline constexpr StandInOfficialMap StandInOfficialMaps[] = {
    {"three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", "Three Isles"},
    {"sky-archipelago-wild-s", "5a3c9e1d-7b2f-4c8a-9e6d-1f0b2a3c4d5e", "Sky Archipelago (Wild)"},
    {"twin-plateaus-m", "7c1e4b2a-3d5f-4a6b-8c9d-0e1f2a3b4c5d", "Twin Plateaus"},
};

}  // namespace tarvik::test

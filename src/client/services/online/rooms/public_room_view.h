#pragma once

#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One row of the public room list; every member has a fall-back.
struct PublicRoomView {
    std::optional<std::string> RoomId;
    std::optional<std::string> MapVersionId;
    std::string HostNickname;
    /// "FreeForAll" or "Teams".
    std::string Mode = "FreeForAll";
    int PlayerCount = 0;
    int MaxPlayers = 0;
    int TeamCount = 0;

    /// One element of the list; anything but an object gives a row of fall-backs. Never fails.
    [[nodiscard]] static PublicRoomView From(const JsonView& view);
};

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One taken seat of a room, read leniently: every member has a fall-back.
struct RoomSeatView {
    /// Seat number, 0-based.
    int Seat = 0;
    std::optional<std::string> UserId;
    std::string Nickname;
    bool Ready = false;
    /// -1 for no team.
    int Team = -1;
    bool IsHost = false;
    /// The grade code of the player's rank emblem.
    std::string RankCode = "trainee";
    /// "" for none.
    std::string ShowcaseMedal;
    int ShowcaseMedalTier = 0;
    int CareerLevel = 1;

    /// One element of a room's "seats"; anything but an object gives a seat of fall-backs.
    [[nodiscard]] static RoomSeatView From(const JsonView& view);
};

}  // namespace tarvik

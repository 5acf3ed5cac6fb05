#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/services/archive/award_result.h"
#include "host/render/shading/color.h"

namespace tarvik {

/// A closed round summed up like a newspaper: headline, grudge line, most valuable player and awards, and after
/// the last round of a set the front page with the champion and the set awards. Made once, never changed.
struct RoundReport {
    RoundReport();

    /// Round number shown to the player.
    int RoundNo = 0;
    std::string Headline;
    std::optional<std::string> Grudge;
    /// -1 for none.
    int MvpSeat = -1;
    /// None without MVP.
    std::optional<std::string> MvpLine;
    std::vector<AwardResult> Awards;
    /// This round ended the set.
    bool SetFinal = false;
    std::string SetHeadline;
    /// The set champion; -1 for none.
    int SetMvpSeat = -1;
    std::vector<AwardResult> SetAwards;
    /// Seat names and colours of the round.
    std::vector<std::string> Names;
    std::vector<Color> Colors;

    /// The headline writer's name of the seat (the sky for a negative one).
    [[nodiscard]] std::string NameOf(int seat) const;
    /// The round's colour of the seat, else the palette's.
    [[nodiscard]] Color ColorOf(int seat) const;
};

}  // namespace tarvik

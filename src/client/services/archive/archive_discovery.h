#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/services/archive/archive_medal_gain.h"
#include "client/services/archive/archive_stamp_gain.h"

namespace tarvik {

class JsonView;

/// What one finished online match added to the account's archive.
struct ArchiveDiscovery {
    std::string MatchId;
    int32_t Xp = 0;
    int32_t LevelsGained = 0;
    bool Forfeited = false;
    /// The new postcard's rarity, stamp and id; none when the match gave no postcard or a duplicate.
    std::optional<std::string> PostcardRarity;
    std::optional<std::string> PostcardStamp;
    std::optional<std::string> PostcardId;
    std::vector<ArchiveStampGain> NewStamps;
    std::vector<ArchiveMedalGain> MedalTiers;
    std::vector<std::string> Pages;

    /// Reads one element of the server's "discoveries": the match id and xp at the top, the rest under
    /// "breakdown". Never fails.
    [[nodiscard]] static ArchiveDiscovery From(const JsonView& v);
};

}  // namespace tarvik

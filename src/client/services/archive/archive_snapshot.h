#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/services/archive/archive_medal_view.h"
#include "client/services/archive/archive_recent_view.h"
#include "client/services/archive/archive_trophy_view.h"

namespace tarvik {

class JsonView;

/// The account's whole archive as the server keeps it: career, rank, codex counts, showcase, season, medals,
/// recent stamps, ribbons, trophies and owned cosmetics. Made empty, it holds rank "trainee" and level 0;
/// only the reader defaults the level to 1.
struct ArchiveSnapshot {
    int64_t CareerXp = 0;
    int64_t LevelXp = 0;
    int64_t NextXp = 0;
    int32_t Level = 0;
    int32_t Prestige = 0;
    int32_t Shards = 0;
    std::string RankCode = "trainee";
    std::optional<std::string> PeakCode;
    /// Present only when the server sent a position (a non-numeric one reads as 0).
    std::optional<int64_t> RankPosition;
    std::optional<int64_t> RankScore;
    std::optional<std::string> PeakAt;
    int32_t CodexDone = 0;
    int32_t CodexTotal = 0;
    int32_t DisasterDone = 0;
    int32_t DisasterTotal = 0;
    int32_t PersonaDone = 0;
    int32_t PersonaTotal = 0;
    int32_t PostcardsTotal = 0;
    int32_t PostcardSets = 0;
    std::optional<std::string> ShowcaseMedal;
    std::optional<std::string> ShowcaseTitle;
    std::optional<std::string> ShowcasePostcardId;
    bool ShowcasePublic = false;
    int64_t ShowcaseViews = 0;
    std::optional<std::string> Theme;
    std::optional<std::string> SeasonId;
    std::optional<std::string> SeasonPeakCode;
    bool PracticeTransferred = false;
    /// In the server's order.
    std::vector<ArchiveMedalView> Medals;
    std::vector<ArchiveRecentView> Recent;
    /// Ribbon codes.
    std::vector<std::string> Ribbons;
    std::vector<ArchiveTrophyView> Trophies;
    /// Cosmetic entry codes, kind ":" code.
    std::vector<std::string> Cosmetics;

    /// Reads the whole answer of the archive endpoint; anything but an object gives the defaults. Never fails.
    [[nodiscard]] static ArchiveSnapshot From(const JsonView& v);
};

}  // namespace tarvik

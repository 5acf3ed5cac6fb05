#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One postcard of the account's album.
struct ArchivePostcardView {
    std::string Id;
    std::string MapSlug;
    std::string WeatherCode;
    std::optional<std::string> DisasterCode;
    std::string Mode;
    std::string Rarity;
    std::string StampCode;
    /// Localisation key of the headline; formatted with ArgsPlacement as {0} and ArgsKills as {1}.
    std::string HeadlineCode;
    std::string CreatedAt;
    int32_t PlayerCount = 0;
    int32_t Placement = 0;
    int32_t Points = 0;
    int32_t ArgsPlacement = 0;
    int32_t ArgsKills = 0;

    /// Reads one element of the server's "postcards"; never fails.
    [[nodiscard]] static ArchivePostcardView From(const JsonView& v);
};

}  // namespace tarvik

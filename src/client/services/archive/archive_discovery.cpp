/*
 * Flattens one nested match record into a discovery: the match id and XP come from the top, the
 * rest from the breakdown below it. Stamps and medal tiers become lists in the server's order,
 * while postcard fields are filled only for a new card.
 */
#include "client/services/archive/archive_discovery.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveDiscovery ArchiveDiscovery::From(const JsonView& v) {
    ArchiveDiscovery discovery;
    discovery.MatchId = ArchiveFields::Text(v["matchId"], "");
    discovery.Xp = ArchiveFields::Int32(v["xp"], 0);
    const JsonView breakdown = v["breakdown"];
    discovery.LevelsGained = ArchiveFields::Int32(breakdown["levelsGained"], 0);
    discovery.Forfeited = ArchiveFields::Flag(breakdown["forfeited"], false);
    // A postcard without a "duplicate" flag counts as new. When this block is skipped, all three
    // optionals stay empty together.
    const JsonView postcard = breakdown["postcard"];
    // A duplicate postcard was turned into shards on the server: nothing new to show.
    if (!postcard.IsNull() && !ArchiveFields::Flag(postcard["duplicate"], false)) {
        discovery.PostcardRarity = ArchiveFields::TextOrNull(postcard["rarity"]);
        discovery.PostcardStamp = ArchiveFields::TextOrNull(postcard["stamp"]);
        discovery.PostcardId = ArchiveFields::TextOrNull(postcard["id"]);
    }
    for (const JsonView item : breakdown["newStamps"].Items()) {
        ArchiveStampGain gain;
        // Stamp gains share the default kind of ArchiveEntryView. An element without a code is
        // still added, with an empty code.
        gain.Kind = ArchiveFields::Text(item["kind"], "shell");
        gain.Code = ArchiveFields::Text(item["code"], "");
        gain.Bits = ArchiveFields::Int32(item["bits"], 0);
        discovery.NewStamps.push_back(std::move(gain));
    }
    for (const JsonView item : breakdown["medalTiers"].Items()) {
        ArchiveMedalGain gain;
        gain.Code = ArchiveFields::Text(item["code"], "");
        gain.Tier = ArchiveFields::Int32(item["tier"], 0);
        discovery.MedalTiers.push_back(std::move(gain));
    }
    // Unlike the two lists above, this one drops elements that are empty or not text.
    discovery.Pages = ArchiveFields::Texts(breakdown["pages"]);
    return discovery;
}

}  // namespace tarvik

/*
 * Turns one JSON element of the server's postcard list into a plain struct, field by field,
 * handing each required read a fallback so that a postcard with missing parts still has a definite
 * value everywhere.
 */
#include "client/services/archive/archive_postcard_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchivePostcardView ArchivePostcardView::From(const JsonView& v) {
    ArchivePostcardView postcard;
    postcard.Id = ArchiveFields::Text(v["id"], "");
    postcard.MapSlug = ArchiveFields::Text(v["mapSlug"], "");
    postcard.WeatherCode = ArchiveFields::Text(v["weatherCode"], "off");
    postcard.DisasterCode = ArchiveFields::TextOrNull(v["disasterCode"]);
    postcard.Mode = ArchiveFields::Text(v["mode"], "");
    postcard.Rarity = ArchiveFields::Text(v["rarity"], "common");
    postcard.StampCode = ArchiveFields::Text(v["stampCode"], "finish");
    postcard.HeadlineCode = ArchiveFields::Text(v["headlineCode"], "postcard.headline.finish");
    postcard.CreatedAt = ArchiveFields::Text(v["createdAt"], "");
    postcard.PlayerCount = ArchiveFields::Int32(v["playerCount"], 0);
    postcard.Placement = ArchiveFields::Int32(v["placement"], 0);
    postcard.Points = ArchiveFields::Int32(v["points"], 0);
    // The numbers for the headline sit in a nested object and are kept apart from the postcard's
    // own placement, so the two placements may differ.
    const JsonView args = v["headlineArgs"];
    postcard.ArgsPlacement = ArchiveFields::Int32(args["placement"], 0);
    postcard.ArgsKills = ArchiveFields::Int32(args["kills"], 0);
    return postcard;
}

}  // namespace tarvik

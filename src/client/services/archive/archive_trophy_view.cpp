/*
 * Reads an award's code and its count from one JSON element, with empty text and 0 as fallbacks.
 */
#include "client/services/archive/archive_trophy_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveTrophyView ArchiveTrophyView::From(const JsonView& v) {
    ArchiveTrophyView trophy;
    trophy.Code = ArchiveFields::Text(v["code"], "");
    trophy.Count = ArchiveFields::Int32(v["count"], 0);
    return trophy;
}

}  // namespace tarvik

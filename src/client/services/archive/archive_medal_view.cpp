/*
 * Reads one medal's standing, taking the tier from the server instead of computing it with
 * ArchiveMedal.
 */
#include "client/services/archive/archive_medal_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveMedalView ArchiveMedalView::From(const JsonView& v) {
    ArchiveMedalView medal;
    medal.Code = ArchiveFields::Text(v["code"], "");
    medal.Tier = ArchiveFields::Int32(v["tier"], 0);
    // Read at 64 bits, as Int32 would wrap a large count.
    medal.Progress = ArchiveFields::Int64(v["progress"], 0);
    medal.Next = ArchiveFields::Int64(v["next"], 0);
    return medal;
}

}  // namespace tarvik

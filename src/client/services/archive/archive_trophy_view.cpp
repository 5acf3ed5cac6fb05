#include "client/archive/archive_trophy_view.h"

#include "client/archive/archive_fields.h"
#include "client/net/json_view.h"

namespace tarvik {

ArchiveTrophyView ArchiveTrophyView::From(const JsonView& v) {
    ArchiveTrophyView trophy;
    trophy.Code = ArchiveFields::Text(v["code"], "");
    trophy.Count = ArchiveFields::Int32(v["count"], 0);
    return trophy;
}

}  // namespace tarvik

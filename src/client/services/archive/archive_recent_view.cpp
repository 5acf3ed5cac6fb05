/*
 * Copies the kind, code and stamp number of one recent-stamp element into a value struct, with
 * empty text or 0 as fallback.
 */
#include "client/services/archive/archive_recent_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveRecentView ArchiveRecentView::From(const JsonView& v) {
    ArchiveRecentView recent;
    recent.Kind = ArchiveFields::Text(v["kind"], "");
    recent.Code = ArchiveFields::Text(v["code"], "");
    recent.Stamp = ArchiveFields::Int32(v["stamp"], 0);
    return recent;
}

}  // namespace tarvik

/*
 * Reads one codex entry from the server's JSON, falling back to the kind "shell".
 */
#include "client/services/archive/archive_entry_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveEntryView ArchiveEntryView::From(const JsonView& v) {
    ArchiveEntryView entry;
    entry.Kind = ArchiveFields::Text(v["kind"], "shell");
    entry.Code = ArchiveFields::Text(v["code"], "");
    entry.Page = ArchiveFields::Text(v["page"], "");
    entry.Role = ArchiveFields::Text(v["role"], "");
    // The mask is kept as sent, not cut to the known stamp bits, so test single bits instead of
    // comparing the whole value.
    entry.Stamps = ArchiveFields::Int32(v["stamps"], 0);
    entry.Count = ArchiveFields::Int32(v["count"], 0);
    entry.HintOwned = ArchiveFields::Flag(v["hintOwned"], false);
    return entry;
}

}  // namespace tarvik

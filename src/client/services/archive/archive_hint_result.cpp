/*
 * Reads the one answer shape used for both hint purchases and challenge claims.
 */
#include "client/services/archive/archive_hint_result.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveHintResult ArchiveHintResult::From(const JsonView& v) {
    ArchiveHintResult result;
    result.Charged = ArchiveFields::Flag(v["charged"], false);
    result.Ok = ArchiveFields::Flag(v["ok"], false);
    result.Shards = ArchiveFields::Int32(v["shards"], 0);
    // Stays empty when the answer carries no key, so check it before use.
    result.HintKey = ArchiveFields::Text(v["hintKey"], "");
    return result;
}

}  // namespace tarvik

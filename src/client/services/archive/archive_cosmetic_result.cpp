/*
 * Reads the answer to a cosmetic purchase, where a missing flag counts as false.
 */
#include "client/services/archive/archive_cosmetic_result.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveCosmeticResult ArchiveCosmeticResult::From(const JsonView& v) {
    ArchiveCosmeticResult result;
    result.Ok = ArchiveFields::Flag(v["ok"], false);
    result.Charged = ArchiveFields::Flag(v["charged"], false);
    // An absent balance also reads as 0, so this value alone does not tell an empty account from
    // an incomplete answer.
    result.Shards = ArchiveFields::Int32(v["shards"], 0);
    result.Kind = ArchiveFields::Text(v["kind"], "");
    result.Code = ArchiveFields::Text(v["code"], "");
    return result;
}

}  // namespace tarvik

/*
 * Reads the server's showcase answer into a struct whose three texts stay optional, so a slot
 * without one remains distinguishable, while the public flag falls back to false.
 */
#include "client/services/archive/archive_showcase_result.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveShowcaseResult ArchiveShowcaseResult::From(const JsonView& v) {
    ArchiveShowcaseResult result;
    result.Medal = ArchiveFields::TextOrNull(v["medal"]);
    result.Title = ArchiveFields::TextOrNull(v["title"]);
    result.PostcardId = ArchiveFields::TextOrNull(v["postcardId"]);
    result.Public = ArchiveFields::Flag(v["public"], false);
    return result;
}

}  // namespace tarvik

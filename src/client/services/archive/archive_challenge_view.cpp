/*
 * Copies one weekly challenge out of the server's JSON through the ArchiveFields readers, with a
 * default for each absent member.
 */
#include "client/services/archive/archive_challenge_view.h"

#include "client/net/json_view.h"
#include "client/services/archive/archive_fields.h"

namespace tarvik {

ArchiveChallengeView ArchiveChallengeView::From(const JsonView& v) {
    ArchiveChallengeView challenge;
    challenge.Code = ArchiveFields::Text(v["code"], "");
    challenge.Metric = ArchiveFields::Text(v["metric"], "");
    challenge.Target = ArchiveFields::Int32(v["target"], 0);
    challenge.Reward = ArchiveFields::Int32(v["reward"], 0);
    challenge.Progress = ArchiveFields::Int32(v["progress"], 0);
    // Taken as sent, not worked out from Progress and Target: without the flag, a full count still
    // reads as not done.
    challenge.Done = ArchiveFields::Flag(v["done"], false);
    challenge.Claimed = ArchiveFields::Flag(v["claimed"], false);
    return challenge;
}

}  // namespace tarvik

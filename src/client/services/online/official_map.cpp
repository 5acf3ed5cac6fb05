/*
 * Reads entries of the official map list and derives from them a short hash for display and a byte
 * limit for the download.
 */
#include "client/services/online/official_map.h"

#include <algorithm>

#include "client/net/json_view.h"

namespace tarvik {

namespace {

constexpr size_t ShortHashLength = 12;

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

std::string OfficialMap::ShortHash() const {
    // From always sets a hash, so the dash appears only for a map that From did not fill.
    if (!Sha256.has_value()) {
        return "-";
    }
    return Sha256->size() <= ShortHashLength ? *Sha256 : Sha256->substr(0, ShortHashLength);
}

std::optional<int64_t> OfficialMap::DownloadLimit() const {
    if (SizeBytes <= 0) {
        return std::nullopt;
    }
    // Returning here also keeps the sum below from overflowing on a huge announced size.
    if (SizeBytes >= MaxDownloadBytes) {
        return MaxDownloadBytes;
    }
    // Example: 800000 bytes give 800000 + 100000 + 65536 = 965536; 64000000 would give 72065536
    // and is cut to 67108864.
    return std::min(SizeBytes + SizeBytes / 8 + DownloadSlackBytes, MaxDownloadBytes);
}

OfficialMap OfficialMap::From(const JsonView& v) {
    OfficialMap map;
    map.MapId = v.FirstStr({"mapId", "id"});
    map.Slug = v["slug"].Str("");
    map.Title = v.FirstStr({"title", "slug"}).value_or("");
    map.VersionId = v.FirstStr({"versionId", "mapVersionId"});
    map.VersionNo = v["versionNo"].Long(0);
    map.Sha256 = AsciiLower(v["sha256"].Str(""));
    map.SizeBytes = v["sizeBytes"].Long(0);
    return map;
}

}  // namespace tarvik

/*
 * Turns the server's JSON manifest into a record of plain fields, and supplies the hash check and
 * the label that go with it. From reads member by member, each with its own fall-back; the path
 * for a refused client sends the error's details through From and then sets two flags on the
 * result. Nothing here keeps state between calls.
 */
#include "client/services/updates/update_info.h"

#include "client/net/api_error.h"
#include "client/net/json_view.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

// Server integers keep their low 32 bits, as the manifest's 32-bit fields always have.
std::int32_t Low32(const JsonView& v, std::int64_t fallback) {
    // The step through unsigned drops the high half: 4294967297 gives 1, and 2147483648 gives
    // -2147483648, so a field can come out negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.Long(fallback))));
}

}  // namespace

std::optional<UpdateInfo> UpdateInfo::From(const JsonView& v) {
    if (!v.IsObject()) {
        return std::nullopt;
    }
    UpdateInfo m;
    m.Platform = v["platform"].Str(std::nullopt);
    m.Channel = v["channel"].Str(std::nullopt);
    m.LatestBuild = Low32(v["latestBuild"], 0);
    m.LatestVersion = v["latestVersion"].Str("");
    m.MinSupportedBuild = Low32(v["minSupportedBuild"], 0);
    m.UpdateAvailable = v["updateAvailable"].Bool(false);
    m.ForceUpdate = v["forceUpdate"].Bool(false);
    m.DownloadUrl = v["downloadUrl"].Str("");
    // A malformed hash is stored as "", just like a missing one, so readers need only test for
    // emptiness.
    m.Sha256 = ValidSha256(v["sha256"].Str(std::nullopt));
    m.SizeBytes = v["sizeBytes"].Long(0);
    m.Notes = v["notes"].Str("");
    m.MinProtocolVersion = Low32(v["minProtocolVersion"], 0);
    m.ClientProtocolVersion = Low32(v["clientProtocolVersion"], 0);
    return m;
}

UpdateInfo UpdateInfo::FromUpgradeRequired(const ApiError* err) {
    std::optional<UpdateInfo> read = err != nullptr ? From(err->Details) : std::nullopt;
    // Details that are not an object leave the defaults, and both flags are set either way.
    UpdateInfo m = read.value_or(UpdateInfo{});
    m.UpdateAvailable = true;
    m.ForceUpdate = true;
    return m;
}

std::string UpdateInfo::ValidSha256(std::optional<std::string_view> s) {
    if (!s.has_value() || s->size() != 64) {
        return "";
    }
    std::string lower(*s);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        // Tested after the folding, so 'A' passes as 'a' while 'G' fails as 'g'.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return "";
        }
    }
    return lower;
}

std::string UpdateInfo::Label() const {
    if (LatestVersion.empty()) {
        return Loc::F("update.build.number", LatestBuild);
    }
    return Loc::F("update.build.label", LatestVersion, LatestBuild);
}

}  // namespace tarvik

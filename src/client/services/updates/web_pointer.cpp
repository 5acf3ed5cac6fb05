/*
 * Reads the web build's JSON pointer and recasts it as an update manifest, so both sources of
 * updates share one record type.
 */
#include "client/services/updates/web_pointer.h"

#include "client/net/json_view.h"
#include "client/services/updates/update_info.h"

namespace tarvik {

namespace {

std::int32_t Low32(const JsonView& v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.Long(0))));
}

}  // namespace

std::optional<WebPointer> WebPointer::From(const JsonView& v) {
    if (!v.IsObject()) {
        return std::nullopt;
    }
    WebPointer p;
    p.Build = Low32(v["build"]);
    // A missing build reads as 0 and rejects the whole pointer.
    if (p.Build <= 0) {
        return std::nullopt;
    }
    p.Version = v["version"].Str("");
    p.Path = v["path"].Str("");
    p.MinSupportedBuild = Low32(v["minSupportedBuild"]);
    return p;
}

UpdateInfo WebPointer::ToInfo(std::int32_t clientBuild) const {
    UpdateInfo m;
    m.Platform = "webgl";
    m.LatestVersion = Version;
    m.LatestBuild = Build;
    m.MinSupportedBuild = MinSupportedBuild;
    // This field now holds the unchecked page path.
    m.DownloadUrl = Path;
    if (clientBuild > 0) {
        // Either direction counts: running 60 against a pointer to 58 is available.
        m.UpdateAvailable = clientBuild != Build;
        m.ForceUpdate = clientBuild < MinSupportedBuild;
    }
    return m;
}

}  // namespace tarvik

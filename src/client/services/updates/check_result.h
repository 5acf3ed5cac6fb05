#pragma once

#include <optional>
#include <string>

#include "client/services/updates/update_info.h"
#include "client/services/updates/web_pointer.h"

namespace tarvik {

/// The outcome of one release check. A check sets at most one of Offline, NoRelease and Error; with none of them set
/// it carries Info (manifest) or Web (web pointer).
struct CheckResult {
    std::optional<UpdateInfo> Info;
    std::optional<WebPointer> Web;
    /// The server could not be reached or failed (5xx).
    bool Offline = false;
    /// The server has no release for this platform and channel.
    bool NoRelease = false;
    /// A text for the player, when the server refused the check.
    std::optional<std::string> Error;

    [[nodiscard]] bool Ok() const { return !Error.has_value() && !Offline; }
};

}  // namespace tarvik

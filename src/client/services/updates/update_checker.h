#pragma once

#include <string>
#include <string_view>

#include "client/net/http_request_spec.h"
#include "client/services/updates/check_result.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class BuildInfo;
struct HttpResult;

/// Asks the server which release is current: the update manifest for native builds, the web pointer for the web
/// build. Plain requests with the client identity headers: no bearer token, no retries, and no application events
/// (a 426 here is just an answer). Main thread.
namespace UpdateChecker {

inline constexpr int TimeoutSeconds = 10;
/// The largest manifest or web pointer taken: a small JSON object, release notes included.
inline constexpr std::int64_t MaxBodyBytes = 256 * 1024;

/// apiBase "/api/v1/client-update?platform=..&channel=..&build=..", values escaped; channel "stable" when none.
[[nodiscard]] std::string ManifestUrl(std::string_view apiBase, const BuildInfo& b);
/// origin "/web/current.json?channel=..".
[[nodiscard]] std::string WebPointerUrl(std::string_view origin, std::string_view channel);
/// A GET of that URL: 10 s, "Accept: application/json", then the client identity headers.
[[nodiscard]] HttpRequestSpec Spec(std::string url);
/// Transport failure, status 0 or 5xx: offline; 404: no release; other non-2xx: the described server error.
[[nodiscard]] CheckResult Classify(const HttpResult& r);

/// The manifest check; a 2xx body that is not an object is an error ("update.flow.bad_info"). A cancellation and
/// a fault of the sender pass to the caller.
[[nodiscard]] Task<CheckResult> ManifestAsync(std::string apiBase, BuildInfo b, CancelToken ct);
/// The web pointer check; a body without a pointer means no release.
[[nodiscard]] Task<CheckResult> WebPointerAsync(std::string origin, std::string channel, CancelToken ct);

}  // namespace UpdateChecker
}  // namespace tarvik

/*
 * Builds the two update check addresses, sends each as a GET and turns the answer into a
 * CheckResult. Both coroutines take the same path through Spec, HttpSend and Classify, and parse
 * the body only when Classify has set none of Error, Offline and NoRelease. They part at the end:
 * a manifest that cannot be read is an error, a web pointer that cannot be read counts as no
 * release.
 */
#include "client/services/updates/update_checker.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/net/api_path.h"
#include "client/net/build_info.h"
#include "client/net/http_result.h"
#include "client/net/http_send.h"
#include "client/ui/loc/loc.h"

namespace tarvik::UpdateChecker {

namespace {

constexpr std::string_view DefaultChannel = "stable";

// Lets a base be given with or without slashes at its end, as the paths joined to it start with
// one: "host//" becomes "host". The result points into the argument's text.
std::string_view WithoutTrailingSlashes(std::string_view s) {
    while (!s.empty() && s.back() == '/') {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::string ManifestUrl(std::string_view apiBase, const BuildInfo& b) {
    const std::string channel = b.Channel.empty() ? std::string(DefaultChannel) : b.Channel;
    // A missing platform is sent as an empty value and a negative build number as 0, so build -5
    // ends the address with "build=0".
    return fmt::format("{}/api/v1/client-update?platform={}&channel={}&build={}", WithoutTrailingSlashes(apiBase),
                       ApiPath::Escape(b.Platform.value_or("")), ApiPath::Escape(channel),
                       std::max<std::int32_t>(0, b.BuildNumber));
}

std::string WebPointerUrl(std::string_view origin, std::string_view channel) {
    return fmt::format("{}/web/current.json?channel={}", WithoutTrailingSlashes(origin),
                       ApiPath::Escape(channel.empty() ? DefaultChannel : channel));
}

HttpRequestSpec Spec(std::string url) {
    HttpRequestSpec spec;
    spec.Method = "GET";
    spec.Url = std::move(url);
    spec.TimeoutSeconds = TimeoutSeconds;
    spec.MaxBodyBytes = MaxBodyBytes;
    spec.Headers.Set("Accept", "application/json");
    for (const auto& [name, value] : ApiClient::GlobalHeaders()) {
        spec.Headers.Set(name, value);
    }
    return spec;
}

// Sets at most one of Error, Offline and NoRelease. The order decides: 404 must be tested before
// the general non-2xx case, which would make it an error. So 503 gives Offline, 404 NoRelease and
// 403 Error.
CheckResult Classify(const HttpResult& r) {
    CheckResult result;
    if (r.BodyTooLarge) {
        // Not the want of a network: the server answered with far more than a manifest, which is refused by name.
        result.Error = ApiError::From(r).Describe();
    } else if (r.IsNetworkError() || r.Status == 0 || r.Status >= 500) {
        result.Offline = true;
    } else if (r.Status == 404) {
        result.NoRelease = true;
    } else if (!r.IsSuccess()) {
        result.Error = ApiError::From(r).Describe();
    }
    return result;
}

// The parameters are taken by value so that the coroutine owns them, whatever becomes of the
// caller's objects meanwhile.
Task<CheckResult> ManifestAsync(std::string apiBase, BuildInfo b, CancelToken ct) {
    const HttpResult r = co_await HttpSend::SendAsync(Spec(ManifestUrl(apiBase, b)), ct);
    CheckResult result = Classify(r);
    if (!result.Error && !result.Offline && !result.NoRelease) {
        result.Info = UpdateInfo::From(r.Json());
        if (!result.Info) {
            result.Error = Loc::T("update.flow.bad_info");
        }
    }
    co_return result;
}

Task<CheckResult> WebPointerAsync(std::string origin, std::string channel, CancelToken ct) {
    const HttpResult r = co_await HttpSend::SendAsync(Spec(WebPointerUrl(origin, channel)), ct);
    CheckResult result = Classify(r);
    if (!result.Error && !result.Offline && !result.NoRelease) {
        result.Web = WebPointer::From(r.Json());
        if (!result.Web) {
            result.NoRelease = true;
        }
    }
    co_return result;
}

}  // namespace tarvik::UpdateChecker

/*
 * Answers manifest queries, serves package bytes whole or from an offset, and hands out web
 * pointers, all from one shared UpdateServerState. A test fills that state, and the handlers look
 * it up afresh on each request, so a change shows in the next answer. The manifest describes the
 * same release whose bytes the download route sends, unless the release overrides the address or
 * hash. Handlers run under the server's StateMutex, so a test must lock it to touch the state
 * while requests may arrive.
 */
#include "server/update_routes.h"

#include <charconv>

#include "core/json/json_writer.h"
#include "core/maps/canonical/canonical_map.h"
#include "server/test_server.h"

namespace tarvik::test {

namespace {

using State = std::shared_ptr<UpdateServerState>;

std::string Sha256Of(const std::string& bytes) {
    return CanonicalMap::Sha256Hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string Key(std::string_view platform, std::string_view channel) {
    return std::string(platform) + "/" + std::string(channel);
}

// The comparison for "updateAvailable" is strict: with LatestBuild 42, client build 41 gets true
// and 42 gets false. "sizeBytes" stays the real length of Package even when Sha256 or DownloadUrl
// is overridden, so a test can falsify one field alone.
std::string Manifest(const TestServer& server, const StandInRelease& release, std::int64_t clientBuild) {
    JsonWriter w;
    w.BeginObject()
        .Prop("platform", release.Platform)
        .Prop("channel", release.Channel)
        .Prop("latestBuild", static_cast<std::int64_t>(release.LatestBuild))
        .Prop("latestVersion", release.LatestVersion)
        .Prop("minSupportedBuild", static_cast<std::int64_t>(release.MinSupportedBuild))
        .Prop("updateAvailable", clientBuild < release.LatestBuild)
        .Prop("forceUpdate", release.ForceUpdate)
        .Prop("downloadUrl", release.DownloadUrl.value_or(server.Url(release.PackagePath)))
        .Prop("sha256", release.Sha256.value_or(Sha256Of(release.Package)))
        .Prop("sizeBytes", static_cast<std::int64_t>(release.Package.size()))
        .Prop("notes", release.Notes)
        .Prop("minProtocolVersion", static_cast<std::int64_t>(release.MinProtocolVersion))
        .Prop("clientProtocolVersion", static_cast<std::int64_t>(release.ClientProtocolVersion))
        .EndObject();
    return w.ToString();
}

// "bytes=N-" alone: the client resumes from an offset to the end.
std::optional<std::size_t> RangeStart(std::string_view range) {
    constexpr std::string_view Prefix = "bytes=";
    if (!range.starts_with(Prefix) || !range.ends_with('-')) {
        return std::nullopt;
    }
    // The checks above ensure a dash after the prefix, so this length cannot wrap below zero:
    // "bytes=100-" leaves "100", and "bytes=-" leaves nothing, which from_chars reports as an
    // error.
    std::string_view digits = range.substr(Prefix.size(), range.size() - Prefix.size() - 1);
    std::size_t start = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
    // Parsing must reach the end: "bytes=0-5-" stops at the first dash and is refused.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return start;
}

ServerResponse Package(UpdateServerState& state, const StandInRelease& release, const ServerRequest& request) {
    const std::string etag = release.Etag.value_or("\"" + Sha256Of(release.Package) + "\"");
    const std::size_t size = release.Package.size();
    ServerResponse whole = ServerResponse::Text(200, release.Package, "application/vnd.android.package-archive");
    whole.Headers.Set("ETag", etag);
    whole.Headers.Set("Accept-Ranges", "bytes");
    if (state.RangeNotSatisfiable > 0) {
        --state.RangeNotSatisfiable;
        ServerResponse refused = ServerResponse::Empty(416);
        refused.Headers.Set("Content-Range", "bytes */" + std::to_string(size));
        return refused;
    }
    const std::optional<std::string> range = request.Header("Range");
    if (!range.has_value()) {
        return whole;
    }
    const std::optional<std::size_t> start = RangeStart(*range);
    if (!start.has_value()) {
        // The complaint lets a test notice the bad header, while the client still gets the full
        // package.
        state.Complaints.push_back("package: unreadable range " + *range);
        return whole;
    }
    // A resume names the copy it started from; another copy comes whole.
    const std::optional<std::string> ifRange = request.Header("If-Range");
    if (ifRange.has_value() && *ifRange != etag) {
        return whole;
    }
    // An offset equal to the size is refused too, since no byte is left to send. This also keeps
    // size - 1 below from wrapping when the package is empty.
    if (*start >= size) {
        ServerResponse refused = ServerResponse::Empty(416);
        refused.Headers.Set("Content-Range", "bytes */" + std::to_string(size));
        return refused;
    }
    ServerResponse part =
        ServerResponse::Text(206, release.Package.substr(*start), "application/vnd.android.package-archive");
    part.Headers.Set("ETag", etag);
    // The last position is inclusive: for 10 bytes and "bytes=4-" the body is the final 6 bytes
    // and the header reads "bytes 4-9/10".
    part.Headers.Set("Content-Range",
                     "bytes " + std::to_string(*start) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    return part;
}

}  // namespace

StandInRelease& UpdateServerState::Publish(StandInRelease release) {
    // The key is built before the move below, which may empty the strings it is made from.
    const std::string key = Key(release.Platform, release.Channel);
    // Publishing the same platform and channel again overwrites the stored release in place, so a
    // reference returned earlier then shows the new one.
    return Releases.insert_or_assign(key, std::move(release)).first->second;
}

void AddUpdateRoutes(TestServer& server, const std::shared_ptr<UpdateServerState>& state) {
    TestServer* origin = &server;
    server.Route("GET", "/api/v1/client-update", [state, origin](const ServerRequest& request) {
        // A token is only recorded as a complaint; the request is still answered as usual.
        if (request.Bearer().has_value()) {
            state->Complaints.push_back("client-update: sent a bearer token");
        }
        const std::optional<std::string> platform = request.QueryParam("platform");
        const std::optional<std::string> channel = request.QueryParam("channel");
        const std::optional<std::string> build = request.QueryParam("build");
        if (!platform || !channel || !build) {
            state->Complaints.push_back("client-update: query " + request.Query);
            return ServerResponse::Error(400, "BAD_REQUEST");
        }
        auto found = state->Releases.find(Key(*platform, *channel));
        if (found == state->Releases.end()) {
            return ServerResponse::Error(404, "NO_RELEASE");
        }
        std::int64_t clientBuild = 0;
        // clientBuild stays 0 when the text does not start with a number or the number overflows.
        std::from_chars(build->data(), build->data() + build->size(), clientBuild);
        return ServerResponse::Json(200, Manifest(*origin, found->second, clientBuild));
    });
    server.Route("GET", "/downloads/*", [state](const ServerRequest& request) {
        // The path is compared as sent, without percent-decoding. If several releases share a
        // PackagePath, the first in key order is served, so "android/beta" comes before
        // "android/stable".
        for (const auto& [key, release] : state->Releases) {
            if (release.PackagePath == request.Path) {
                return Package(*state, release, request);
            }
        }
        return ServerResponse::Error(404, "NOT_FOUND");
    });
    server.Route("GET", "/web/current.json", [state](const ServerRequest& request) {
        const std::string channel = request.QueryParam("channel").value_or("");
        auto found = state->WebPointers.find(channel);
        if (found == state->WebPointers.end()) {
            return ServerResponse::Error(404, "NO_RELEASE");
        }
        return ServerResponse::Json(200, found->second);
    });
}

}  // namespace tarvik::test

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::test {

class TestServer;

/// One published client release of the stand-in server.
struct StandInRelease {
    std::string Platform = "android";
    std::string Channel = "stable";
    std::int32_t LatestBuild = 0;
    std::string LatestVersion;
    std::int32_t MinSupportedBuild = 0;
    bool ForceUpdate = false;
    std::string Notes;
    std::int32_t MinProtocolVersion = 0;
    std::int32_t ClientProtocolVersion = 0;
    /// The package's bytes, served at PackagePath; its SHA-256 and length go into the manifest.
    std::string Package;
    /// Where the package is served; a path under "/downloads/".
    std::string PackagePath = "/downloads/package.apk";
    /// Replaces the manifest's "downloadUrl" when set (another host, plain http, a relative address).
    std::optional<std::string> DownloadUrl;
    /// Replaces the manifest's "sha256" when set (a wrong or malformed hash).
    std::optional<std::string> Sha256;
    /// The package's entity tag; by default its quoted SHA-256, so that "If-Range" with it resumes.
    std::optional<std::string> Etag;
};

/// What the update routes hold. Routes run on the server's thread under TestServer::StateMutex.
struct UpdateServerState {
    /// Releases by platform and channel ("android/stable").
    std::map<std::string, StandInRelease> Releases;
    /// The web pointer's JSON by channel; a channel without one answers 404.
    std::map<std::string, std::string> WebPointers;
    /// Answers this many package requests with 416, with or without a range (a server that lost the file's length).
    int RangeNotSatisfiable = 0;
    /// Request problems the routes found (wrong method, missing query); a test expects none.
    std::vector<std::string> Complaints;

    StandInRelease& Publish(StandInRelease release);
};

/// GET /api/v1/client-update?platform&channel&build: the manifest of the platform's release on that channel, 404
/// when there is none; no bearer token wanted. GET of each release's package path with "Range" and "If-Range"
/// (206 with "Content-Range", 200 when the tag differs or there is no range, 416 past the end). GET
/// /web/current.json?channel: the web pointer.
void AddUpdateRoutes(TestServer& server, const std::shared_ptr<UpdateServerState>& state);

}  // namespace tarvik::test

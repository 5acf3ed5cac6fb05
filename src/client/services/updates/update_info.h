#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

class ApiError;
class JsonView;

/// The update manifest of a native build: which release is the latest on this platform and channel, the oldest build
/// the server still serves, the package's address, hash and size. Read leniently: a missing member or one of the wrong
/// kind takes its fall-back.
class UpdateInfo {
public:
    /// None when the manifest gave none.
    std::optional<std::string> Platform;
    std::optional<std::string> Channel;
    std::int32_t LatestBuild = 0;
    std::string LatestVersion;
    std::int32_t MinSupportedBuild = 0;
    bool UpdateAvailable = false;
    /// The flow may set it on a record it holds.
    bool ForceUpdate = false;
    std::string DownloadUrl;
    /// "" or 64 lower-case hexadecimal digits.
    std::string Sha256;
    /// The package's length in bytes; 0 when unknown.
    std::int64_t SizeBytes = 0;
    std::string Notes;
    std::int32_t MinProtocolVersion = 0;
    std::int32_t ClientProtocolVersion = 0;

    /// None unless the view is a JSON object. 32-bit members keep the low 32 bits of the integer read.
    [[nodiscard]] static std::optional<UpdateInfo> From(const JsonView& v);
    /// The manifest a 426 answer carries in its details, marked available and forced; a bare forced record when the
    /// answer has none (or there is no error).
    [[nodiscard]] static UpdateInfo FromUpgradeRequired(const ApiError* err);
    /// The hash in lower case when it is 64 hexadecimal digits (either case); "" for anything else.
    [[nodiscard]] static std::string ValidSha256(std::optional<std::string_view> s);

    [[nodiscard]] bool HasRelease() const { return LatestBuild > 0; }
    /// The localised release name: "version (build)", or the build alone without a version.
    [[nodiscard]] std::string Label() const;
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/system/platform.h"

namespace tarvik {

/// The identity of the running client, read once from the "TarvikBuildInfo" resource written at build time,
/// completed with the platform's name; "-tarvik-build=" and "-tarvik-channel=" replace the build number and
/// the channel.
class BuildInfo {
public:
    static constexpr std::string_view ResourceName = "TarvikBuildInfo";

    std::string Version = "0.0.0";
    /// A release build's number; 0 or less marks a development build.
    std::int32_t BuildNumber = 0;
    /// "stable" or "beta".
    std::string Channel = "stable";
    /// The client-server protocol this client speaks.
    std::int32_t Protocol = 1;
    /// "android", "windows" or "webgl"; none on any other platform (this desktop included).
    std::optional<std::string> Platform;
    /// Carried through unchanged.
    std::string BuiltAt;
    /// At most 12 lower-case hexadecimal digits, or "".
    std::string Commit;

    /// The record in use, loaded on first read and kept.
    [[nodiscard]] static BuildInfo& Current();
    static void SetCurrent(BuildInfo info);

    /// A fresh record from the resource, the platform and the process's command line.
    [[nodiscard]] static BuildInfo Load();
    /// The record of a resource text, or none when it is not a JSON object.
    [[nodiscard]] static std::optional<BuildInfo> FromJson(std::string_view json);
    /// The resource text of this record (compact, members in the resource's order).
    [[nodiscard]] std::string ToJson() const;
    void ApplyCommandLine(std::span<const std::string> args);

    /// "windows", "android", "webgl" for those platforms; none for every other.
    [[nodiscard]] static std::optional<std::string> PlatformName(PlatformKind platform);
    /// Trimmed, lower case, at most 12 characters, and "" unless all hexadecimal.
    [[nodiscard]] static std::string ShortCommit(std::string_view commit);

    [[nodiscard]] bool IsDev() const { return BuildNumber <= 0; }
    /// The localised version label.
    [[nodiscard]] std::string Label() const;

    /// The version the game package reports when there is no resource.
    static constexpr std::string_view PackageVersion = "0.1.0";
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

class JsonView;
class UpdateInfo;

/// The web build's pointer: the small file on the server that names the build a page should run.
class WebPointer {
public:
    std::int32_t Build = 0;
    std::string Version;
    /// The page path of that build, as the server gives it (not yet checked).
    std::string Path;
    std::int32_t MinSupportedBuild = 0;

    /// None unless the view is an object whose "build" is above 0.
    [[nodiscard]] static std::optional<WebPointer> From(const JsonView& v);
    /// The pointer as a manifest for the running build: available when the builds differ, forced below the minimum;
    /// neither for a development build (0 or less).
    [[nodiscard]] UpdateInfo ToInfo(std::int32_t clientBuild) const;
};

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// The server's answer to a showcase update: what the showcase now holds.
struct ArchiveShowcaseResult {
    std::optional<std::string> Medal;
    std::optional<std::string> Title;
    std::optional<std::string> PostcardId;
    bool Public = false;

    /// Reads the whole answer; never fails.
    [[nodiscard]] static ArchiveShowcaseResult From(const JsonView& v);
};

}  // namespace tarvik

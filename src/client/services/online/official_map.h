#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One entry of the server's official map list: a published version of a map and the hash of its canonical file.
struct OfficialMap {
    std::optional<std::string> MapId;
    std::string Slug;
    std::string Title;
    /// The version's id, a GUID in text form.
    std::optional<std::string> VersionId;
    int64_t VersionNo = 0;
    /// SHA-256 of the version's canonical map file, lower-case hexadecimal; absent only when never read.
    std::optional<std::string> Sha256;
    int64_t SizeBytes = 0;

    /// "-" without a hash, the whole hash up to 12 characters, else its first 12.
    [[nodiscard]] std::string ShortHash() const;

    /// Reads one list entry; the title falls back to the slug, the hash is lower-cased.
    [[nodiscard]] static OfficialMap From(const JsonView& v);
};

}  // namespace tarvik

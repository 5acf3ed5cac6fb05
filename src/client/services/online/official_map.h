#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

class JsonView;

/// One entry of the server's official map list: a published version of a map and the hash of its canonical file.
struct OfficialMap {
    /// What a download may bring beyond the announced size: an eighth of it more, and this much besides.
    static constexpr int64_t DownloadSlackBytes = 64 * 1024;
    /// No map file is taken past this, whatever the list announces: well over a thousand times the largest map.
    static constexpr int64_t MaxDownloadBytes = 64 * 1024 * 1024;

    std::optional<std::string> MapId;
    std::string Slug;
    std::string Title;
    /// The version's id, a GUID in text form.
    std::optional<std::string> VersionId;
    int64_t VersionNo = 0;
    /// SHA-256 of the version's canonical map file, lower-case hexadecimal; absent only when never read.
    std::optional<std::string> Sha256;
    int64_t SizeBytes = 0;

    /// The most bytes a download of this version may bring: the announced size with a margin (at most
    /// MaxDownloadBytes), or the REST client's default when the list gave no size.
    [[nodiscard]] std::optional<int64_t> DownloadLimit() const;

    /// "-" without a hash, the whole hash up to 12 characters, else its first 12.
    [[nodiscard]] std::string ShortHash() const;

    /// Reads one list entry; the title falls back to the slug, the hash is lower-cased.
    [[nodiscard]] static OfficialMap From(const JsonView& v);
};

}  // namespace tarvik

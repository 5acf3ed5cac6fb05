#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/services/online/official_map.h"

namespace tarvik {

struct CompiledMap;

/// An official map version whose file was fetched and proven: its bytes hash to the catalogue's SHA-256 and are the
/// canonical rendering of the map read from them. Immutable once handed out.
struct DownloadedMap {
    /// The catalogue entry that was fetched.
    OfficialMap Info;
    std::shared_ptr<const CompiledMap> Map;
    /// SHA-256 of the file, 64 lower-case hexadecimal digits.
    std::string Sha256;
    /// The canonical hash of the compiled map; equal to Sha256.
    std::string CoreHash;
    /// The bytes came from the device, not from a new download.
    bool FromCache = false;
    /// The file's length in bytes.
    int64_t Bytes = 0;

    /// Slug, " v", version number, " (", short hash, ")".
    [[nodiscard]] std::string Label() const;
};

}  // namespace tarvik

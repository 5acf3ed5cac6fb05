#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// One codex entry of one kind ("shell", "disaster" or "persona") with its stamp mask.
struct ArchiveEntryView {
    std::string Kind;
    std::string Code;
    std::string Page;
    std::string Role;
    /// Earned stamps, bit 1 the first (see ArchiveCatalog).
    int32_t Stamps = 0;
    int32_t Count = 0;
    bool HintOwned = false;

    /// Reads one element of the server's "entries"; a missing kind reads as "shell". Never fails.
    [[nodiscard]] static ArchiveEntryView From(const JsonView& v);
};

}  // namespace tarvik

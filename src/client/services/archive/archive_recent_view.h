#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// A stamp the account earned recently.
struct ArchiveRecentView {
    std::string Kind;
    std::string Code;
    int32_t Stamp = 0;

    /// Reads one element of the snapshot's "recent"; never fails.
    [[nodiscard]] static ArchiveRecentView From(const JsonView& v);
};

}  // namespace tarvik

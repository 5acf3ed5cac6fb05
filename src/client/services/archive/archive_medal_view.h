#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// One medal of the account's archive as the server counts it.
struct ArchiveMedalView {
    std::string Code;
    int32_t Tier = 0;
    int64_t Progress = 0;
    /// The threshold of the next tier.
    int64_t Next = 0;

    /// Reads one element of the snapshot's "medals"; never fails.
    [[nodiscard]] static ArchiveMedalView From(const JsonView& v);
};

}  // namespace tarvik

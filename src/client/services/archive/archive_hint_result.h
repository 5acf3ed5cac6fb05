#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// The server's answer to a hint purchase, and to a challenge claim.
struct ArchiveHintResult {
    bool Charged = false;
    bool Ok = false;
    /// The account's shards afterwards.
    int32_t Shards = 0;
    std::string HintKey;

    /// Reads the whole answer; never fails.
    [[nodiscard]] static ArchiveHintResult From(const JsonView& v);
};

}  // namespace tarvik

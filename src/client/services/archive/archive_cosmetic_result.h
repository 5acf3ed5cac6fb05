#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// The server's answer to a cosmetic purchase.
struct ArchiveCosmeticResult {
    bool Ok = false;
    bool Charged = false;
    /// The account's shards after the purchase.
    int32_t Shards = 0;
    std::string Kind;
    std::string Code;

    /// Reads the whole answer; never fails.
    [[nodiscard]] static ArchiveCosmeticResult From(const JsonView& v);
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class JsonView;

/// An award and how many times the account won it.
struct ArchiveTrophyView {
    std::string Code;
    int32_t Count = 0;

    /// Reads one element of the snapshot's "trophies"; never fails.
    [[nodiscard]] static ArchiveTrophyView From(const JsonView& v);
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <optional>

namespace tarvik {

/// How many files and sockets the process may hold open at once. A desktop's soft limit (often 1,024) is far below
/// its hard one, and a flood of local connections could use it up.
namespace DescriptorLimit {

struct Limits {
    std::uint64_t Soft = 0;
    std::uint64_t Hard = 0;
};

/// The limits now; none where the system keeps none (the web).
[[nodiscard]] std::optional<Limits> Current();

/// Raises the soft limit to the hard one, where the system allows; a warning in the log when it does not. Runs at
/// start-up; does nothing on the web.
void RaiseToHard();

}  // namespace DescriptorLimit
}  // namespace tarvik

#pragma once

#include <cstddef>
#include <string>

namespace tarvik {

/// The most reason a close frame carries: a control frame holds 125 bytes, two of them the code.
inline constexpr std::size_t MaxCloseReasonBytes = 123;

/// `reason` as a close frame can carry it: at most MaxCloseReasonBytes bytes, cut before a whole character so the
/// peer still reads valid UTF-8.
[[nodiscard]] std::string FitCloseReason(std::string reason);

}  // namespace tarvik

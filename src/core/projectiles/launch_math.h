#pragma once

#include <cstdint>

namespace tarvik {

class HexLayout;

/// The launch geometry of a shot. Yaw is in tenths of a degree: 0 faces +Z, 900 faces +X.
namespace LaunchMath {

/// Tenths of a degree, 0 to 3599, from the centre of column (fromQ, fromR) towards the centre of (toQ, toR);
/// halves round to even, and a column faces itself at 0.
[[nodiscard]] int32_t YawTowards(const HexLayout& layout, int32_t fromQ, int32_t fromR, int32_t toQ, int32_t toR);

}  // namespace LaunchMath
}  // namespace tarvik

#pragma once

#include <array>

namespace tarvik::test {

/// Every rank's code, from the lowest to the highest.
inline constexpr std::array<const char*, 21> RankCodes = {"trainee",
                                                          "private",
                                                          "private_first_class",
                                                          "corporal",
                                                          "sergeant",
                                                          "staff_sergeant",
                                                          "sergeant_first_class",
                                                          "master_sergeant",
                                                          "sergeant_major",
                                                          "warrant_officer",
                                                          "second_lieutenant",
                                                          "first_lieutenant",
                                                          "captain",
                                                          "major",
                                                          "lieutenant_colonel",
                                                          "colonel",
                                                          "brigadier_general",
                                                          "major_general",
                                                          "lieutenant_general",
                                                          "general",
                                                          "marshal"};

}  // namespace tarvik::test

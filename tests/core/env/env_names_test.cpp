/*
 * Checks that weather modes 0 to 3 have their own names and that values outside that range, 4 and
 * -1, read as "off".
 */
#include "core/env/state/env_names.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(EnvNamesTest, ModeNamesFallBackToOff) {
    struct Case {
        int32_t Mode;
        std::string_view Name;
    };
    for (Case c :
         {Case{0, "off"}, Case{1, "calm"}, Case{2, "random"}, Case{3, "chaos"}, Case{4, "off"}, Case{-1, "off"}}) {
        EXPECT_EQ(EnvNames::ModeName(static_cast<WeatherMode>(c.Mode)), c.Name) << c.Mode;
    }
}

}  // namespace
}  // namespace tarvik

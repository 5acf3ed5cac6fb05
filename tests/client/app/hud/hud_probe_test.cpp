/*
 * Checks three small HUD helpers that need no battle: the mask that switches HUD sections off, the
 * filter that refuses touches begun on the HUD, and the line count of a picker text.
 */
#include "client/app/hud/hud_probe.h"

#include <gtest/gtest.h>

#include "client/app/hud/picker_summary.h"
#include "client/app/hud/touch_origin_filter.h"

namespace tarvik {
namespace {

TEST(HudProbe, NamesMasksAndSkipsSections) {
    struct Case {
        int Mask;
        const char* Name;
    } cases[] = {{0, "all drawn"},  {1, "-tags"},     {2, "-callouts"},       {4, "-topbar"},     {8, "-timer"},
                 {16, "-seats"},    {32, "-weather"}, {64, "-weather-world"}, {128, "-controls"}, {256, "-battle-hud"},
                 {512, "-all-gui"}, {3, "mask 3"},    {1024, "mask 1024"}};
    for (const Case& c : cases) {
        EXPECT_EQ(HudProbe::Name(c.Mask), c.Name) << c.Mask;
    }
    // Mask 4 is the top bar's bit alone and 6 is 2 + 4, so the bar is off under both while the
    // tags, bit 1, stay on.
    for (int skip : {4, 6}) {
        HudProbe::Skip = skip;
        EXPECT_FALSE(HudProbe::On(HudProbe::TopBar)) << skip;
        EXPECT_TRUE(HudProbe::On(HudProbe::Tags)) << skip;
    }
    // Skip is static and outlives the test, so it goes back to 0.
    HudProbe::Skip = 0;
    EXPECT_TRUE(HudProbe::On(HudProbe::TopBar));
}

TEST(TouchOriginFilter, BlocksFingersThatBeganOnTheHud) {
    TouchOriginFilter filter;
    filter.Begin(3, true);
    // The repeat must leave no second entry: one later Begin off the HUD has to free finger 3.
    filter.Begin(3, true);
    filter.Begin(5, false);
    EXPECT_FALSE(filter.Allows(3, 5));
    EXPECT_FALSE(filter.Allows(5, 3));
    EXPECT_TRUE(filter.Allows(5, 7));
    // The same id put down again off the HUD is no longer blocked.
    filter.Begin(3, false);
    EXPECT_TRUE(filter.Allows(3, 5));
    filter.Begin(4, true);
    filter.End(4);
    EXPECT_TRUE(filter.Allows(4, 5));
    filter.Begin(6, true);
    filter.Clear();
    EXPECT_TRUE(filter.Allows(6, 5));
}

TEST(PickerSummary, CountsLines) {
    EXPECT_EQ(PickerSummary::Lines(""), 0);
    EXPECT_EQ(PickerSummary::Lines("one"), 1);
    // A trailing newline opens another, empty line.
    EXPECT_EQ(PickerSummary::Lines("one\ntwo\n"), 3);
}

}  // namespace
}  // namespace tarvik

// How event details are read: numbers without the C locale, sky names, materials after ">", trunk heights and
// local weather ids.
#include <gtest/gtest.h>

#include "client/world/playback/event_applier.h"

namespace tarvik {
namespace {

TEST(EventDetailTest, ParseIntTakesASignAndBlanksAndNothingElse) {
    struct Case {
        std::string_view Text;
        int Expected;
    };
    // The fallback of 6 is not the value of any readable row, so a 6 always means the text was
    // refused. The last row is all digits but too large for an int.
    for (const Case& c : {Case{"7", 7}, Case{" 42 ", 42}, Case{"-3", -3}, Case{"+5", 5}, Case{"\t12\n", 12},
                          Case{"", 6}, Case{"  ", 6}, Case{"x", 6}, Case{"3x", 6}, Case{"+-1", 6}, Case{"- 1", 6},
                          Case{"+", 6}, Case{"1.5", 6}, Case{"99999999999", 6}}) {
        EXPECT_EQ(EventDetail::ParseInt(c.Text, 6), c.Expected) << "\"" << c.Text << "\"";
    }
}

TEST(EventDetailTest, SkiesParseByNameAndUnknownNamesAreClear) {
    EXPECT_EQ(EventDetail::ParseSky("downpour"), Sky::Downpour);
    EXPECT_EQ(EventDetail::ParseSky("drystorm"), Sky::DryStorm);
    EXPECT_EQ(EventDetail::ParseSky("fog"), Sky::Fog);
    // Names must match exactly, and a capitalised one falls back to a clear sky.
    EXPECT_EQ(EventDetail::ParseSky("Storm"), Sky::Clear);
    EXPECT_EQ(EventDetail::ParseSky(""), Sky::Clear);
}

TEST(EventDetailTest, TheNewMaterialIsWhatFollowsTheFirstArrow) {
    EXPECT_EQ(EventDetail::After("turf>ash"), "ash");
    // Only the first arrow splits, so later ones stay in the result. A text without an arrow is
    // returned whole.
    EXPECT_EQ(EventDetail::After("soil>mud>ash"), "mud>ash");
    EXPECT_EQ(EventDetail::After("glass"), "glass");
    EXPECT_EQ(EventDetail::After("wood>"), "");
    EXPECT_EQ(EventDetail::After(">rod"), "rod");
    EXPECT_FALSE(EventDetail::After("").has_value());
}

TEST(EventDetailTest, TrunkLayersByTreeSize) {
    EXPECT_EQ(EventDetail::TrunkLayers("tree.l"), 4);
    EXPECT_EQ(EventDetail::TrunkLayers("tree.m"), 3);
    EXPECT_EQ(EventDetail::TrunkLayers("tree.s"), 2);
    EXPECT_EQ(EventDetail::TrunkLayers(""), 2);
}

TEST(EventDetailTest, LocalWeatherDetailsSplitAtTheFirstColon) {
    struct Case {
        std::string_view Text;
        int Id;
        std::string_view Kind;
    };
    // Only the first colon counts, so "4:a:b" has the kind "a:b". An unreadable id becomes -1 but
    // the kind survives, as in "x:cloud". A colon at the very start does not split off a kind, so
    // ":tornado" yields no tornado.
    for (const Case& c :
         {Case{"7:tornado", 7, "tornado"}, Case{"12:dirtcloud", 12, "dirtcloud"}, Case{"3", 3, ""},
          Case{":tornado", -1, ""}, Case{"x:cloud", -1, "cloud"}, Case{"4:a:b", 4, "a:b"}, Case{"", -1, ""}}) {
        const auto [id, kind] = EventDetail::LocalWeatherIdKind(c.Text);
        EXPECT_EQ(id, c.Id) << c.Text;
        EXPECT_EQ(kind, c.Kind) << c.Text;
    }
}

}  // namespace
}  // namespace tarvik

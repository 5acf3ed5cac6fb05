/*
 * Checks that upper and lower casing work per code point, also outside ASCII, and that bytes which
 * are not valid UTF-8 come through unchanged. Case-insensitive equality is held to the same
 * upper-casing, so ı matches I, while two different invalid bytes stay unequal.
 */
#include <gtest/gtest.h>

#include "core/text/text_case.h"

namespace tarvik {
namespace {

TEST(TextCaseTest, MapsEachCodePointAndKeepsWhatIsNotText) {
    EXPECT_EQ(TextCase::UpperInvariant("abcd-23 45"), "ABCD-23 45");
    EXPECT_EQ(TextCase::UpperInvariant("ıi é ω"), "II É Ω");
    EXPECT_EQ(TextCase::LowerInvariant("ÄBC Ω"), "äbc ω");
    // The literal is split because a hex escape runs on through hex digits: b would be read as
    // part of \xFF.
    EXPECT_EQ(TextCase::UpperInvariant("a\xFF"
                                       "b\xED\xA0\x80"),
              "A\xFF"
              "B\xED\xA0\x80");
}

TEST(TextCaseTest, EqualsIgnoringCaseComparesTheUpperCasedTexts) {
    EXPECT_TRUE(TextCase::EqualsIgnoringCase("U-Änn", "u-äNN"));
    EXPECT_TRUE(TextCase::EqualsIgnoringCase("", ""));
    EXPECT_FALSE(TextCase::EqualsIgnoringCase("u-ann", "u-ann "));
    EXPECT_FALSE(TextCase::EqualsIgnoringCase("u-ann", "u-bnn"));
    EXPECT_FALSE(TextCase::EqualsIgnoringCase("u-ann", "u-an"));
    EXPECT_TRUE(TextCase::EqualsIgnoringCase("\u0131d", "ID")) << "U+0131 upper-cases to I";
    EXPECT_TRUE(TextCase::EqualsIgnoringCase("a\xFF", "A\xFF"));
    EXPECT_FALSE(TextCase::EqualsIgnoringCase("a\xFF", "A\xFE"));
    EXPECT_FALSE(TextCase::EqualsIgnoringCase("\xFF", "\xEF\xBF\xBD")) << "an invalid byte is not U+FFFD";
}

}  // namespace
}  // namespace tarvik

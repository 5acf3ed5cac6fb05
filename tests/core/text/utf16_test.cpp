#include "core/text/utf16.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// "aé😀" then a lone high surrogate, an invalid byte and the pair of the emoji in surrogate form.
const std::string Mixed = "a\xC3\xA9\xF0\x9F\x98\x80\xED\xA0\xBD\xFFz\xED\xA0\xBD\xED\xB8\x80";

TEST(Utf16Test, CountsUnitsAndCodePoints) {
    EXPECT_EQ(Utf16::Length(""), 0u);
    EXPECT_EQ(Utf16::Length(Mixed), 1u + 1 + 2 + 1 + 1 + 1 + 2);
    EXPECT_EQ(Utf16::CodePoints(Mixed), 7u);
    EXPECT_EQ(Utf16::Length("\xE2\x82"), 2u);  // a cut-off sequence: two invalid bytes
}

TEST(Utf16Test, CutsNeverSplitACharacter) {
    const std::string text =
        "a\xF0\x9F\x98\x80"
        "b";
    EXPECT_EQ(Utf16::Cut(text, 0), "");
    EXPECT_EQ(Utf16::Cut(text, 1), "a");
    EXPECT_EQ(Utf16::Cut(text, 2), "a");
    EXPECT_EQ(Utf16::Cut(text, 3), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16::Cut(text, 99), text);
}

TEST(Utf16Test, WellFormedTextReplacesLoneSurrogatesAndJoinsPairs) {
    EXPECT_FALSE(Utf16::IsWellFormed(Mixed));
    const std::string fixed = Utf16::ToWellFormed(Mixed);
    EXPECT_EQ(fixed, "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBDz\xF0\x9F\x98\x80");
    EXPECT_TRUE(Utf16::IsWellFormed(fixed));
    EXPECT_EQ(Utf16::ToWellFormed("plain"), "plain");
}

/// Long ASCII runs are checked in wider steps: a fault is still found wherever it sits in such a run, also in the
/// last bytes after it and where a sequence straddles a step.
TEST(Utf16Test, WellFormednessInsideLongAsciiRuns) {
    const std::string ascii(19, 'x');
    EXPECT_TRUE(Utf16::IsWellFormed(ascii));
    for (const std::string_view fault : {"\xED\xA0\xBD", "\xFF", "\xE2\x82"}) {
        for (size_t at = 0; at <= ascii.size(); ++at) {
            std::string text = ascii;
            text.insert(at, fault);
            EXPECT_FALSE(Utf16::IsWellFormed(text)) << "fault at " << at;
        }
    }
    for (size_t at = 0; at <= ascii.size(); ++at) {
        std::string text = ascii;
        text.insert(at, "\xF0\x9F\x98\x80");
        EXPECT_TRUE(Utf16::IsWellFormed(text)) << "emoji at " << at;
    }
}

TEST(Utf16Test, AppendingUnitsOneByOneJoinsSurrogatePairs) {
    std::string out;
    Utf16::AppendCodePoint(out, 0xD83D);
    EXPECT_EQ(out, "\xED\xA0\xBD");
    Utf16::AppendCodePoint(out, 0xDE00);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
    Utf16::AppendCodePoint(out, 0xDE00);  // lone low surrogate stays
    Utf16::AppendCodePoint(out, U'é');
    Utf16::AppendCodePoint(out, 0x1F600);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80\xED\xB8\x80\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Utf16Test, ComparesByUtf16UnitsNotBytes) {
    // U+FF21 is above the surrogates in UTF-16 but below the four-byte form in UTF-8.
    const std::string fullwidthA = "\xEF\xBC\xA1";
    const std::string emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16::CompareOrdinal(emoji, fullwidthA), -1);
    EXPECT_EQ(Utf16::CompareOrdinal("x" + fullwidthA, "x" + emoji), 1);
    EXPECT_EQ(Utf16::CompareOrdinal("abc", "abd"), -1);
    EXPECT_EQ(Utf16::CompareOrdinal("ab", "abc"), -1);
    EXPECT_EQ(Utf16::CompareOrdinal("abc", "abc"), 0);
    EXPECT_EQ(Utf16::CompareOrdinal("B", "a"), -1);
}

}  // namespace
}  // namespace tarvik

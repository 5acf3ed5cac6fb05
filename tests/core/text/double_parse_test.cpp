/*
 * Runs DoubleParse::FromChars over a table of texts and checks the error code, the number of
 * characters used and the value. The cases pin both ends of the double range:
 * 2.4703282292062328e-324 still rounds up to the least subnormal, while the same text ending in 7
 * is refused as out of range.
 */
#include "core/text/double_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace tarvik {
namespace {

TEST(DoubleParseTest, ReadsAsFromCharsDoesOnEveryStandardLibrary) {
    // No case parses to -7, so finding it afterwards shows that a refused text did not write to
    // the value.
    constexpr double Untouched = -7.0;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string_view Text;
        std::errc Error;
        size_t Used;
        double Expected;
    };
    const Case cases[] = {
        {"0.1", std::errc(), 3, 0.1},
        {"-2.5e3", std::errc(), 6, -2500.0},
        {"1e308", std::errc(), 5, 1e308},
        {"2.4703282292062328e-324", std::errc(), 23, 0x1p-1074},  // just above half the least subnormal
        {"0e999", std::errc(), 5, 0.0},
        {"inf", std::errc(), 3, Inf},
        {"-infinity", std::errc(), 9, -Inf},
        {"1.5x", std::errc(), 3, 1.5},
        // Too large, or too small to be more than zero: refused, the value left as it was.
        {"1e400", std::errc::result_out_of_range, 5, Untouched},
        {"-1.7976931348623159e308", std::errc::result_out_of_range, 23, Untouched},
        {"1e-400", std::errc::result_out_of_range, 6, Untouched},
        {"2.4703282292062327e-324", std::errc::result_out_of_range, 23, Untouched},
        {"+1", std::errc::invalid_argument, 0, Untouched},
        {"x1", std::errc::invalid_argument, 0, Untouched},
    };
    for (const Case& c : cases) {
        double value = Untouched;
        const char* first = c.Text.data();
        const std::from_chars_result result = DoubleParse::FromChars(first, first + c.Text.size(), value);
        EXPECT_EQ(result.ec, c.Error) << c.Text;
        // An out-of-range number is still consumed whole, 5 characters for 1e400; the 0 given for
        // invalid input is not compared.
        if (c.Error != std::errc::invalid_argument) {
            EXPECT_EQ(static_cast<size_t>(result.ptr - first), c.Used) << c.Text;
        }
        EXPECT_EQ(value, c.Expected) << c.Text;
    }
    double negativeZero = Untouched;
    const char* text = "-0";
    EXPECT_EQ(DoubleParse::FromChars(text, text + 2, negativeZero).ec, std::errc());
    // -0 and 0 compare equal, so only signbit shows that the sign was kept.
    EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero));
}

}  // namespace
}  // namespace tarvik

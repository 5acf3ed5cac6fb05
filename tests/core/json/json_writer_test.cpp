/*
 * Checks the exact text the JSON writer produces, since callers may compare or store it character
 * by character. Calls are chained on one writer, which places the commas and colons itself, and
 * the text is taken at the end. The number tests fix the digit rule with literals, then send
 * written doubles through the parser to show that no precision is lost.
 */
#include "core/json/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "core/json/mini_json.h"

namespace tarvik {
namespace {

// The web build's standard library has no shortest form of a floating-point number, and nothing stands in for it
// there: digits other than the desktop's would write other text. The writer gives its own fixed number form instead.
template <class T>
concept ShortestWritable = requires(char* out, T value) {
    // A requires expression is only checked for validity and never run, so passing the same
    // pointer as both ends is harmless.
    std::to_chars(out, out, value);
};
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// On this library the build fails here if std::to_chars accepts a double or a float.
static_assert(!ShortestWritable<double> && !ShortestWritable<float>);
#endif

TEST(JsonWriterTest, WritesCompactJsonWithSeparatorsOnly) {
    JsonWriter w;
    w.BeginObject().Prop("a", 1).Name("b").BeginArray().Value(true).Null().EndArray();
    w.Name("c").BeginObject().EndObject();
    // An empty optional still takes its place in the array, as null.
    w.Name("d").BeginArray().Cell(CellKey(1, -2, 3)).Cell(std::optional<CellKey>()).EndArray();
    w.Prop("e", "x").Prop("f", std::optional<std::string>()).Prop("g", int64_t{-9}).EndObject();
    EXPECT_EQ(w.ToString(), R"({"a":1,"b":[true,null],"c":{},"d":[[1,-2,3],null],"e":"x","f":null,"g":-9})");
}

// A string literal converts to bool more readily than to a string class, so without an overload of
// its own "x" would be written as true.
TEST(JsonWriterTest, StringLiteralsAreStringsNotBooleans) {
    JsonWriter w;
    w.BeginArray().Value("x").Value(std::string("y")).Value(std::string_view("z")).Value(false).EndArray();
    EXPECT_EQ(w.ToString(), R"(["x","y","z",false])");
    // A null pointer is an absent string.
    const char* absent = nullptr;
    JsonWriter n;
    n.BeginObject().Prop("a", absent).Name("b").Value(absent).EndObject();
    EXPECT_EQ(n.ToString(), R"({"a":null,"b":null})");
}

TEST(JsonWriterTest, EscapesOnlyWhatJsonNeeds) {
    JsonWriter w;
    const char text[] = "\t\n\r\"\\/\x1f\x1b\x01 \xC3\xA9\xED\xA0\xBD";
    // The size less one drops the terminating zero, which would otherwise be written as an escape.
    w.Value(std::string_view(text, sizeof text - 1));
    // The slash and the bytes above 0x7f pass through unchanged, even the last three, which encode
    // a lone surrogate.
    EXPECT_EQ(w.ToString(), "\"\\t\\n\\r\\\"\\\\/\\u001f\\u001b\\u0001 \xC3\xA9\xED\xA0\xBD\"");
    JsonWriter nul;
    nul.Value(std::string_view("a\0b", 3));
    EXPECT_EQ(nul.ToString(), R"("a\u0000b")");
}

// Fifteen digits are used if they read back as the same double, else seventeen: 0.1 + 0.2 would
// become 0.3, so it needs all seventeen. The exponent form starts below 1e-4, or once the exponent
// reaches the digits in use: 1e14 stays plain and 1e15 does not.
TEST(JsonWriterTest, DoublesUseFifteenElseSeventeenDigits) {
    struct Case {
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1e-5, "1E-05"},
        {1e-4, "0.0001"},
        {123.25, "123.25"},
        {1.0, "1"},
        {2.0, "2"},
        {1.5, "1.5"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.33333333333333331"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {12345678901234567.0, "12345678901234568"},
        {1.5e300, "1.5E+300"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {100.0, "100"},
        {0.00012345, "0.00012345"},
    };
    for (const Case& c : cases) {
        JsonWriter w;
        w.Value(c.Value);
        EXPECT_EQ(w.ToString(), c.Text);
        EXPECT_EQ(JsonWriter::FormatDouble(c.Value), c.Text);
    }
    JsonWriter w;
    // JSON has no NaN or infinity, so both become null and the array keeps its length.
    w.BeginArray().Value(std::nan("")).Value(std::numeric_limits<double>::infinity()).EndArray();
    EXPECT_EQ(w.ToString(), "[null,null]");
}

TEST(JsonWriterTest, WrittenDoublesReadBackExactly) {
    const double values[] = {0.1, 1.0 / 3.0, 6.02214076e23, 1e-300, 2.2250738585072014e-308, 987654.321, 1e21};
    for (const double value : values) {
        JsonWriter w;
        w.Value(value);
        // The comparison is exact, without a tolerance.
        EXPECT_EQ(*MiniJson::Parse(w.ToString()).AsDouble(), value) << w.ToString();
    }
}

}  // namespace
}  // namespace tarvik

/*
 * Feeds short texts to MiniJson::Parse and compares the values it builds, or the exact wording of
 * the error it throws. Refused texts mostly go through ParseError, which turns the exception into
 * a string so that reason and position are compared together. Positions start at zero and count
 * UTF-16 units, although the input is UTF-8. The tests share no state and can run in any order.
 */
#include "core/json/mini_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/contracts/errors.h"

namespace tarvik {
namespace {

// Gives the message of a FormatError, or a fixed marker when the text is accepted, so an
// unexpected success shows as a readable mismatch. Exceptions of other kinds pass through and fail
// the calling test.
std::string ParseError(std::string_view text) {
    try {
        (void)MiniJson::Parse(text);
    } catch (const FormatError& error) {
        return error.what();
    }
    return "(parsed)";
}

TEST(MiniJsonTest, ReadsTheSixKindsWithTheIntegerDoubleSplit) {
    // Leading zeros are dropped, a point or exponent makes a double even of a whole value, and 5.
    // needs no digit after its point. The two long numbers are 2^63 - 1 and 2^63: the second is
    // one too large for int64_t and becomes a double instead of an error.
    const JsonValue value =
        MiniJson::Parse(R"({"i":-007,"d":1.0,"e":1e2,"max":9223372036854775807,"big":9223372036854775808,"p":5.,)"
                        R"("t":true,"f":false,"n":null,"s":"x","a":[1,[]],"o":{}})");
    const JsonObject& o = *value.AsObject();
    EXPECT_EQ(*o.Find("i")->AsInteger(), -7);
    EXPECT_EQ(*o.Find("d")->AsDouble(), 1.0);
    EXPECT_EQ(*o.Find("e")->AsDouble(), 100.0);
    EXPECT_EQ(*o.Find("max")->AsInteger(), INT64_MAX);
    EXPECT_EQ(*o.Find("big")->AsDouble(), 9223372036854775808.0);
    EXPECT_EQ(*o.Find("p")->AsDouble(), 5.0);
    EXPECT_TRUE(*o.Find("t")->AsBool());
    EXPECT_FALSE(*o.Find("f")->AsBool());
    EXPECT_TRUE(o.Find("n")->IsNull());
    EXPECT_EQ(*o.Find("s")->AsString(), "x");
    EXPECT_EQ(o.Find("a")->AsArray()->size(), 2u);
    EXPECT_TRUE(o.Find("o")->AsObject()->Empty());
}

TEST(MiniJsonTest, NumbersIgnoreTheLocaleAndNeverKeepNegativeZero) {
    // -0.0 == 0.0 holds for doubles, so only the sign bit can show that the minus is gone.
    EXPECT_FALSE(std::signbit(*MiniJson::Parse("-0.0").AsDouble()));
    EXPECT_EQ(*MiniJson::Parse("-0").AsInteger(), 0);
    // Too small for a double reads as zero; too large is refused.
    const double tiny = *MiniJson::Parse("-1e-400").AsDouble();
    EXPECT_EQ(tiny, 0.0);
    EXPECT_FALSE(std::signbit(tiny));
    EXPECT_EQ(*MiniJson::Parse("4.9e-324").AsDouble(), 4.9e-324);
    EXPECT_EQ(ParseError("1e400"), "Bad number '1e400' at position 5");
    // After a minus the digits before the point may be missing; without one, .5 is refused at its
    // first character, as the error table below shows.
    EXPECT_EQ(*MiniJson::Parse("-.5").AsDouble(), -0.5);
    EXPECT_EQ(*MiniJson::Parse("0.1").AsDouble(), 0.1);
}

TEST(MiniJsonTest, RepeatedKeysReplaceAndKeepTheFirstPlace) {
    const JsonValue value = MiniJson::Parse(R"({"a":1,"b":2,"a":3})");
    const JsonObject& o = *value.AsObject();
    ASSERT_EQ(o.Size(), 2u);
    EXPECT_EQ(o.begin()->first, "a");
    EXPECT_EQ(*o.begin()->second.AsInteger(), 3);
}

TEST(MiniJsonTest, LargeObjectsKeepOrderAndFindEveryKey) {
    std::string text = "{";
    for (int i = 0; i < 3000; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    // Repeats a key from the middle at the very end. The size must stay 3000 and the walk below
    // must still meet k17 after k16, while Find gives the new value.
    text += ",\"k17\":-1}";
    const JsonValue value = MiniJson::Parse(text);
    const JsonObject& o = *value.AsObject();
    ASSERT_EQ(o.Size(), 3000u);
    int expected = 0;
    for (const auto& [key, member] : o) {
        EXPECT_EQ(key, "k" + std::to_string(expected));
        ++expected;
    }
    EXPECT_EQ(*o.Find("k2999")->AsInteger(), 2999);
    EXPECT_EQ(*o.Find("k17")->AsInteger(), -1);
    EXPECT_EQ(o.Find("k3000"), nullptr);
    const JsonObject copy = o;
    EXPECT_EQ(*copy.Find("k1234")->AsInteger(), 1234);
}

TEST(MiniJsonTest, StringsKeepControlCharactersAndReadEscapes) {
    // A raw line feed inside the quotes is kept as it stands, where strict JSON demands an escape.
    EXPECT_EQ(*MiniJson::Parse("\"a\nb\"").AsString(), "a\nb");
    EXPECT_EQ(*MiniJson::Parse(R"("\u00e9\/\"\\\b\f\n\r\t")").AsString(), "\xC3\xA9/\"\\\b\f\n\r\t");
    // Blanks around the digits within the four characters.
    EXPECT_EQ(*MiniJson::Parse(R"("\u 41 ")").AsString(), "A");
    EXPECT_EQ(*MiniJson::Parse(R"("\u0041")").AsString(), "A");
    // A pair of escapes joins into one character; a lone surrogate is kept in its three-byte form.
    EXPECT_EQ(*MiniJson::Parse(R"("\ud83d\ude00")").AsString(), "\xF0\x9F\x98\x80");
    // D83D splits into 4, 6 and 6 bits, 1101, 100000 and 111101, which gives ED A0 BD. The x shows
    // that looking for a second escape does not swallow the next character.
    EXPECT_EQ(*MiniJson::Parse(R"("\ud83dx")").AsString(), "\xED\xA0\xBDx");
    EXPECT_EQ(*MiniJson::Parse(R"("\ude00")").AsString(), "\xED\xB8\x80");
}

TEST(MiniJsonTest, BlanksIncludeTheByteOrderMark) {
    EXPECT_EQ(*MiniJson::Parse(" \t\r\n\xEF\xBB\xBF  42 ").AsInteger(), 42);
    EXPECT_EQ(ParseError("42 43"), "Unexpected trailing characters at position 3");
}

TEST(MiniJsonTest, NestingStopsBelowSixtyFiveLevels) {
    EXPECT_NO_THROW((void)MiniJson::Parse(std::string(65, '[') + std::string(65, ']')));
    EXPECT_EQ(ParseError(std::string(66, '[') + std::string(66, ']')), "Nesting too deep at position 65");
    // A scalar counts as a level too: inside 65 arrays the 1 sits at index 65 and is refused like
    // a 66th bracket.
    const std::string deepScalar = std::string(65, '[').append("1").append(65, ']');
    EXPECT_EQ(ParseError(deepScalar), "Nesting too deep at position 65");
    // The depth error comes before the missing closing brackets are noticed, so the nesting
    // handled does not grow with the text.
    EXPECT_EQ(ParseError(std::string(100000, '[')), "Nesting too deep at position 65");
}

// However short a value's text, its parsed form costs tens of bytes: the count of values bounds what a text costs.
// Every value counts, and so does every member name.
TEST(MiniJsonTest, ADocumentPastTheCountOfValuesIsRefusedAsTooLarge) {
    constexpr int64_t Most = MiniJson::MaxValues;
    // An array of n elements: n + 1 values.
    const auto array = [](int64_t count, std::string_view element) {
        std::string text = "[";
        for (int64_t i = 0; i < count; ++i) {
            text.append(i == 0 ? "" : ",").append(element);
        }
        return text.append("]");
    };
    // An object of n members inside an array: 2n + 2 values.
    const auto members = [](int64_t count) {
        std::string text = "[{";
        for (int64_t i = 0; i < count; ++i) {
            text.append(i == 0 ? "\"" : ",\"").append(std::to_string(i)).append("\":0");
        }
        return text.append("}]");
    };
    // These three hold MaxValues values, the most that passes: Most - 1 elements and their array,
    // or, for an even Most, 2 * (Most / 2 - 1) names and values plus the object and the array.
    EXPECT_EQ(MiniJson::Parse(array(Most - 1, "0")).AsArray()->size(), size_t(Most - 1));
    EXPECT_EQ(MiniJson::Parse(array(Most - 1, "{}")).AsArray()->size(), size_t(Most - 1));
    EXPECT_EQ((*MiniJson::Parse(members(Most / 2 - 1)).AsArray())[0].AsObject()->Size(), size_t(Most / 2 - 1));

    struct Case {
        const char* Name;
        std::string Text;
        // Where the value or name past the count starts.
        size_t Position;
    };
    const std::string zeros = array(Most, "0");
    const std::string objects = array(Most, "{}");
    const std::string names = members(Most / 2);
    // Positions are counted back from the end: one bracket follows the last 0, hence size - 2, and
    // the last {} starts three characters before the end. Among Most / 2 members the last name is
    // value 2 + 2 * (Most / 2 - 1) + 1 = Most + 1, so the error points at its opening quote.
    const Case cases[] = {
        {"zeros", zeros, zeros.size() - 2},
        {"empty objects", objects, objects.size() - 3},
        {"member names", names, names.rfind(",\"") + 1},
    };
    for (const Case& c : cases) {
        try {
            (void)MiniJson::Parse(c.Text);
            ADD_FAILURE() << c.Name << " parsed";
        } catch (const DocumentTooLargeError& error) {
            EXPECT_EQ(std::string(error.what()), "Too many values at position " + std::to_string(c.Position)) << c.Name;
        }
    }
    // A text of as many values as the count allows fails as it would without the count where no value follows.
    const std::string most = array(Most - 1, "0");
    // Both texts put a comma in place of the closing bracket, so the parser looks for a value
    // beyond the last allowed one. The count may only complain once such a value really starts.
    const std::string trailingComma = most.substr(0, most.size() - 1) + ",]";
    const std::string cut = most.substr(0, most.size() - 1) + ",";
    EXPECT_EQ(ParseError(trailingComma),
              "Unexpected character ']' at position " + std::to_string(trailingComma.size() - 1));
    EXPECT_EQ(ParseError(cut), "Unexpected end of input at position " + std::to_string(cut.size()));
    // To a reader that does not ask for more, a refused document is a format error like any other.
    EXPECT_EQ(ParseError(zeros), "Too many values at position " + std::to_string(zeros.size() - 2));
}

TEST(MiniJsonTest, ErrorsNameTheReasonAndTheUtf16Position) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    // What a position means depends on the error. A wrong character where a comma or closing
    // bracket belongs is reported one past itself: in [1 2] the 2 has index 3 and the message says
    // 4. A bad literal such as tru is reported at its start, a bad number at its end, and 1-2 is
    // taken as one number. A bad unicode escape points at the first of its four characters.
    const Case cases[] = {
        {"", "Unexpected end of input at position 0"},
        {"-", "Bad number '-' at position 1"},
        {"1-2", "Bad number '1-2' at position 3"},
        {"1e", "Bad number '1e' at position 2"},
        {"+1", "Unexpected character '+' at position 0"},
        {".5", "Unexpected character '.' at position 0"},
        {"[1,]", "Unexpected character ']' at position 3"},
        {"[1 2]", "Expected ',' or ']' at position 4"},
        {"[1", "Unterminated array at position 2"},
        {R"({"a":1,})", "Expected property name at position 7"},
        {R"({"a":1 x})", "Expected ',' or '}' at position 8"},
        {R"({"a" 1})", "Expected ':' at position 5"},
        {R"({"a":1)", "Unterminated object at position 6"},
        {"tru", "Expected true at position 0"},
        {"nul", "Expected null at position 0"},
        {"fals", "Expected false at position 0"},
        {R"("\q")", "Bad escape at position 3"},
        {"\"\\", "Bad escape at position 2"},
        {R"("abc)", "Unterminated string at position 4"},
        {R"("\u12")", "Bad unicode escape at position 3"},
        {R"("\u12x4")", "Bad unicode escape at position 3"},
        {R"("\u    ")", "Bad unicode escape at position 3"},
        {R"("\u4 1 ")", "Bad unicode escape at position 3"},
        // Positions count UTF-16 units: the emoji counts two, the e with acute one.
        {"[\"\xF0\x9F\x98\x80\xC3\xA9\" x]", "Expected ',' or ']' at position 8"},
        {"[\xC3\xA9]", "Unexpected character '\xC3\xA9' at position 1"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{", "Expected property name at position 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseError(c.Text), c.Message) << c.Text;
    }
    EXPECT_THROW((void)MiniJson::Parse(std::optional<std::string_view>()), FormatError);
    EXPECT_EQ(ParseError("null"), "(parsed)");
    try {
        (void)MiniJson::Parse(static_cast<const char*>(nullptr));
        ADD_FAILURE() << "a null pointer parsed";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "JSON text is null");
    }
    // Needs no ADD_FAILURE, since the EXPECT_THROW above already shows that an empty optional
    // throws.
    try {
        (void)MiniJson::Parse(std::optional<std::string_view>());
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "JSON text is null");
    }
}

}  // namespace
}  // namespace tarvik

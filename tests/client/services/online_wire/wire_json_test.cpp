/*
 * Checks what the WireJson readers make of good, odd and wrong JSON: integers, doubles, UTC times,
 * text, arrays, count maps and cell keys. Most tests hand Member a literal, which it wraps in an
 * object and takes out again, and compare the reader's result with the expected value. An absent
 * member comes from looking up "missing" in an empty object. Input of the wrong kind is expected
 * to end in the caller's default, an empty map or nullopt, depending on the reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {
namespace {

JsonView V(const char* json) {
    return JsonView::Parse(json);
}

// The member "v" of {"v": json}, so that scalars and the missing member read as they do in records.
JsonView Member(const std::string& json) {
    // The text is pasted in unescaped, so a caller that means a JSON string must bring its own
    // quotes.
    return JsonView::Parse("{\"v\":" + json + "}")["v"];
}

UtcTime At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
    using namespace std::chrono;
    return time_point_cast<milliseconds>(sys_days(year_month_day{year(y), month(m), day(d)})) + hours(h) +
           minutes(min) + seconds(s) + milliseconds(ms);
}

TEST(WireJsonTest, IntegersAreReadLikeTheServerWritesThemAndCutTo32Bits) {
    struct Case {
        const char* Json;
        std::int32_t Int;
        std::optional<std::int32_t> OrNull;
    };
    // 4294967301 is 2^32 + 5, so its low 32 bits are 5, and 2147483648 is 2^31, which wraps to the
    // smallest int. For -2^63 the low 32 bits are 0: Int returns that 0, while IntOrNull gives
    // nothing. The smallest int is written as -2147483647 - 1 because 2147483648 itself doesn't
    // fit an int literal.
    const Case cases[] = {
        {"7", 7, 7},
        {"-3", -3, -3},
        {"3.0", 3, 3},
        {"\"12\"", 12, 12},
        {"\" +12 \"", 12, 12},
        {"4294967301", 5, 5},
        {"2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2.5", 99, std::nullopt},
        {"true", 99, std::nullopt},
        {"\"x\"", 99, std::nullopt},
        {"[1]", 99, std::nullopt},
        {"{}", 99, std::nullopt},
        {"null", 99, std::nullopt},
        {"1e300", 99, std::nullopt},
        {"-9223372036854775808", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // No readable case yields 99, so a 99 in the table can come from the fallback alone.
        EXPECT_EQ(WireJson::Int(Member(c.Json), 99), c.Int) << c.Json;
        EXPECT_EQ(WireJson::IntOrNull(Member(c.Json)), c.OrNull) << c.Json;
    }
    EXPECT_EQ(WireJson::Int(V("{}")["missing"], 42), 42);
    EXPECT_EQ(WireJson::IntOrNull(V("{}")["missing"]), std::nullopt);
}

TEST(WireJsonTest, NumbersAcceptTextWithoutRegardToTheLocale) {
    struct Case {
        const char* Json;
        double Expected;
    };
    // The fallback is -1.0. A comma is refused both as decimal point and as group separator. The
    // size of the whole number decides, not its exponent: 0.001e312 is 1e309 and too large for a
    // double, while 12345e-330 is about 1.2e-326 and becomes 0.
    const Case cases[] = {
        {"2.5", 2.5},
        {"3", 3.0},
        {"\" 2.5e1 \"", 25.0},
        {"\"-0.5\"", -0.5},
        {"\"+4\"", 4.0},
        {"\".5\"", 0.5},
        {"\"1E-2\"", 0.01},
        {"\"1,5\"", -1.0},
        {"\"1,000\"", -1.0},
        {"\"\"", -1.0},
        {"\"NaN\"", -1.0},
        {"\"Infinity\"", -1.0},
        {"\"1e999\"", -1.0},
        {"\"0x10\"", -1.0},
        {"true", -1.0},
        {"null", -1.0},
        {"[]", -1.0},
        {"\"1e-400\"", 0.0},
        {"\"-0.0001e-320\"", 0.0},
        {"\"12345e-330\"", 0.0},
        {"\"0.001e312\"", -1.0},
    };
    for (const Case& c : cases) {
        // The comparison is exact, but -0.0 equals 0.0, so the sign of a vanished negative number
        // is not checked.
        EXPECT_EQ(WireJson::Num(Member(c.Json), -1.0), c.Expected) << c.Json;
    }
}

TEST(WireJsonTest, TimesAreIsoTextsTakenAsUtcWithoutAZone) {
    struct Case {
        const char* Text;
        std::optional<UtcTime> Expected;
    };
    // An offset is subtracted to reach UTC: 11:45 at +09:00 is 02:45, and 21:15 on the 28th at
    // -0530 is 02:45 on the 29th. Digits past the milliseconds are cut, so .1234567 gives 123 ms.
    // 2024 has a 29 February, 2026 has none.
    const Case cases[] = {
        {"2026-12-29T02:45:00Z", At(2026, 12, 29, 2, 45, 0)},
        {"2026-12-29T02:45:00", At(2026, 12, 29, 2, 45, 0)},
        {"2026-12-29T11:45:00+09:00", At(2026, 12, 29, 2, 45, 0)},
        {"2026-12-28T21:15:00-0530", At(2026, 12, 29, 2, 45, 0)},
        {"2026-12-29T02:45:00.1234567Z", At(2026, 12, 29, 2, 45, 0, 123)},
        {"2026-12-29 02:45", At(2026, 12, 29, 2, 45, 0)},
        {"2026-12-29", At(2026, 12, 29, 0, 0, 0)},
        {"2024-02-29T00:00:00Z", At(2024, 2, 29, 0, 0, 0)},
        {"2026-02-29T00:00:00Z", std::nullopt},
        {"2026-12-29T24:00:00Z", std::nullopt},
        {"2026-12-29T02:45:00Zjunk", std::nullopt},
        {"29/12/2026", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WireJson::Time(Member("\"" + std::string(c.Text) + "\"")), c.Expected) << c.Text;
    }
    // A bare number is no time, even when its digits look like a date.
    EXPECT_EQ(WireJson::Time(Member("20261229")), std::nullopt);
    EXPECT_EQ(WireJson::Time(V("{}")["missing"]), std::nullopt);
}

TEST(WireJsonTest, TextWritesTheValueBackAsJson) {
    EXPECT_EQ(WireJson::Text(Member(R"({"a":[1,2.5,"x"],"b":null})")), R"({"a":[1,2.5,"x"],"b":null})");
    // The result is JSON again, so a string keeps its quotes.
    EXPECT_EQ(WireJson::Text(Member(R"("quoted")")), R"("quoted")");
    EXPECT_EQ(WireJson::Text(Member("null")), std::nullopt);
    EXPECT_EQ(WireJson::Text(V("{}")["missing"]), std::nullopt);
}

TEST(WireJsonTest, ArraysKeepTheirLengthWithDefaultsForBadElements) {
    // A bad element becomes 0 or false instead of being dropped, so the others keep their index.
    EXPECT_EQ(WireJson::Nums(Member(R"([1,"2.5",null])")), (std::vector<double>{1.0, 2.5, 0.0}));
    EXPECT_EQ(WireJson::Ints(Member(R"([1,"2",2.5,4294967301])")), (std::vector<std::int32_t>{1, 2, 0, 5}));
    EXPECT_EQ(WireJson::Bools(Member(R"([true,false,"true",1])")), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(WireJson::Nums(Member("{}")), std::nullopt);
    EXPECT_EQ(WireJson::Ints(Member("\"1,2\"")), std::nullopt);
    EXPECT_EQ(WireJson::Bools(V("{}")["missing"]), std::nullopt);
    // An empty array gives an empty vector, which differs from the nullopt of a value that is no
    // array.
    EXPECT_EQ(WireJson::Ints(Member("[]")), std::vector<std::int32_t>{});
}

TEST(WireJsonTest, CountsAreOrderedByNameAndDefaultToZero) {
    WireJson::CountMap counts = WireJson::Counts(Member(R"({"b":3,"a":"2","c":true,"B":1.0})"));
    // The value true is no number, yet its name stays in the map with 0.
    EXPECT_EQ(counts, (WireJson::CountMap{{"B", 1}, {"a", 2}, {"b", 3}, {"c", 0}}));
    EXPECT_TRUE(WireJson::Counts(Member("[1,2]")).empty());
    EXPECT_TRUE(WireJson::Counts(V("{}")["missing"]).empty());
}

TEST(WireJsonTest, CellsNeedTwoElementsAndDefaultTheLayer) {
    EXPECT_EQ(WireJson::Cell(Member("[4,-2]")), CellKey(4, -2, 0));
    EXPECT_EQ(WireJson::Cell(Member("[4,-2,3,9]")), CellKey(4, -2, 3));
    EXPECT_EQ(WireJson::Cell(Member(R"(["1",2.0,"x"])")), CellKey(1, 2, 0));
    EXPECT_EQ(WireJson::Cell(Member("[4]")), std::nullopt);
    EXPECT_EQ(WireJson::Cell(Member(R"({"q":1,"r":2})")), std::nullopt);
    EXPECT_EQ(WireJson::CellOr(V("{}")["missing"], CellKey(7, 8, 9)), CellKey(7, 8, 9));
    // The fallback is taken whole or not at all: the missing layer becomes 0, not the 9 of the
    // fallback.
    EXPECT_EQ(WireJson::CellOr(Member("[1,1]"), CellKey(7, 8, 9)), CellKey(1, 1, 0));
}

}  // namespace
}  // namespace tarvik

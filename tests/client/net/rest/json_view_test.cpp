/*
 * Checks the read-only view that clients use on JSON answers, and the writer that turns parsed
 * values back into text. A JsonView never fails on a wrong key, index or kind in these tests: it
 * gives the empty view, and the typed reads on that give the caller's fallback. Chains such as
 * root["a"][0].Long(0) therefore need no checks between the steps. The exceptions to this leniency
 * are ParseAnswer, for a document with too many values, and the writer, for one nested too deep.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/net/json_text.h"
#include "client/net/json_view.h"
#include "core/contracts/errors.h"
#include "core/json/mini_json.h"

namespace tarvik {
namespace {

TEST(JsonView, TextThatDoesNotParseIsTheEmptyView) {
    // The list's type is spelled out because it cannot be deduced from string literals mixed with
    // nullptr. A null text counts as no text.
    for (const char* text : std::initializer_list<const char*>{"", "  \n\t", "nul", "{\"a\":1} x", "[1,", nullptr}) {
        JsonView view = JsonView::Parse(text);
        EXPECT_TRUE(view.IsNull()) << (text ? text : "(none)");
        EXPECT_EQ(view.Raw(), nullptr);
        EXPECT_EQ(view.Count(), 0);
        EXPECT_EQ(view.ToString(), "null");
    }
    EXPECT_TRUE(JsonView::Parse(std::optional<std::string_view>()).IsNull());
}

// A text past the reader's count of values is absent to a lenient reader; one that reads a peer's answer learns why.
TEST(JsonView, ADocumentPastTheCountOfValuesIsAbsentOrRefused) {
    std::string wide = "[0";
    // One zero is already in the text, so the loop makes MaxValues + 1 elements, past the limit
    // whether or not the array itself counts.
    for (int64_t i = 0; i < MiniJson::MaxValues; ++i) {
        wide.append(",0");
    }
    wide.append("]");
    EXPECT_EQ(JsonView::Parse(wide).Raw(), nullptr);
    EXPECT_THROW((void)JsonView::ParseAnswer(wide), DocumentTooLargeError);
    // Text that is merely malformed still gives the empty view here; it is the size that throws.
    EXPECT_EQ(JsonView::ParseAnswer(" nul ").Raw(), nullptr);
    EXPECT_EQ(JsonView::ParseAnswer("[1,2]").Count(), 2);
}

TEST(JsonView, LookupsOutsideTheRightKindGiveTheEmptyView) {
    JsonView root = JsonView::Parse(R"({"list":[10,20],"name":"x","none":null})");
    EXPECT_EQ(root["list"][0].Long(0), 10);
    EXPECT_EQ(root["list"][1].Long(0), 20);
    EXPECT_EQ(root["list"][2].Raw(), nullptr);
    EXPECT_EQ(root["list"][-1].Raw(), nullptr);
    // Keys work on objects and indexes on arrays, with no conversion between them: "0" does not
    // find the first element.
    EXPECT_EQ(root["list"]["0"].Raw(), nullptr);
    EXPECT_EQ(root["name"]["x"].Raw(), nullptr);
    EXPECT_EQ(root[0].Raw(), nullptr);
    EXPECT_EQ(JsonView::Empty["a"].Raw(), nullptr);
    EXPECT_EQ(root["missing"].Raw(), nullptr);
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root["list"].Count(), 2);
    EXPECT_EQ(root["name"].Count(), 0);

    // A member holding null is there, reads as null and gives fallbacks.
    EXPECT_TRUE(root.Has("none"));
    // Raw tells a member that holds null from one that is missing; IsNull is true for both.
    EXPECT_NE(root["none"].Raw(), nullptr);
    EXPECT_TRUE(root["none"].IsNull());
    EXPECT_EQ(root["none"].Str("fb"), "fb");
    EXPECT_FALSE(root.Has("missing"));
    EXPECT_FALSE(root["list"].Has("0"));
}

TEST(JsonView, ViewsOutliveTheViewTheyCameFrom) {
    JsonView member;
    {
        JsonView root = JsonView::Parse(R"({"deep":{"name":"kept"}})");
        // The view taken here must keep the parsed document alive by itself, since the root is
        // gone before the name is read.
        member = root["deep"]["name"];
    }
    EXPECT_EQ(member.Str(""), "kept");
}

TEST(JsonView, TypedReadsTakeTheirFallbackForOtherKinds) {
    JsonView v = JsonView::Parse(
        R"({"i":12,"d":12.0,"s":" -12 ","half":12.5,"shalf":"12.5","t":true,"ts":"true","neg":-7,)"
        R"("plus":"+5","big":1e300,"huge":"9223372036854775808","low":"-9223372036854775808","sp":"1 2",)"
        R"("f":7.5,"o":{},"a":[]})");
    // A number or a text counts when it is a whole number within 64 bits, so 12.0 and " -12 " are
    // read. The fallback 99 appears for fractions, booleans, containers, inner spaces and
    // 9223372036854775808, which is one past the highest value.
    struct LongCase {
        const char* Key;
        int64_t Expected;
    } longs[] = {{"i", 12},          {"d", 12},   {"s", -12},  {"half", 99}, {"shalf", 99},
                 {"t", 99},          {"neg", -7}, {"plus", 5}, {"big", 99},  {"huge", 99},
                 {"low", INT64_MIN}, {"sp", 99},  {"o", 99},   {"a", 99},    {"missing", 99}};
    for (const LongCase& c : longs) {
        EXPECT_EQ(v[c.Key].Long(99), c.Expected) << c.Key;
    }
    EXPECT_EQ(v["i"].LongOrNull(), 12);
    EXPECT_EQ(v["half"].LongOrNull(), std::nullopt);
    EXPECT_EQ(v["low"].LongOrNull(), std::nullopt);  // the lowest value reads as absent
    EXPECT_EQ(v["missing"].LongOrNull(), std::nullopt);

    // Whole numbers are given as text, but a fraction such as 7.5 takes the fallback, as do
    // booleans and containers. A string keeps its spaces.
    EXPECT_EQ(v["i"].Str("fb"), "12");
    EXPECT_EQ(v["neg"].Str("fb"), "-7");
    EXPECT_EQ(v["f"].Str("fb"), "fb");
    EXPECT_EQ(v["t"].Str("fb"), "fb");
    EXPECT_EQ(v["o"].Str("fb"), "fb");
    EXPECT_EQ(v["s"].Str("fb"), " -12 ");
    EXPECT_EQ(v["f"].Str(std::nullopt), std::nullopt);

    EXPECT_TRUE(v["t"].Bool(false));
    // The text "true" is not a boolean, so the fallback is returned, as it is for the number 12
    // below.
    EXPECT_FALSE(v["ts"].Bool(false));
    EXPECT_TRUE(v["i"].Bool(true));
}

TEST(JsonView, ListsAndAlternativeNames) {
    JsonView v = JsonView::Parse(R"({"a":"","b":"second","c":"third","items":[ "x", 3, null, {}, "" ],"maps":5})");
    // FirstStr passes over names that are missing or hold an empty text: "a" is "", so "b"
    // answers.
    EXPECT_EQ(v.FirstStr({"missing", "a", "b", "c"}), "second");
    EXPECT_EQ(v.FirstStr({"missing", "a"}), std::nullopt);
    // Numbers become text and empty strings stay, while null and the object are dropped, so five
    // items give three. Positions in the list need not match those in the array.
    EXPECT_EQ(v["items"].StrList(), (std::vector<std::string>{"x", "3", ""}));
    EXPECT_EQ(v.FirstArray({"maps", "items"}).Count(), 5);
    // A view that is itself an array is returned as it is, so an answer may be a bare list or an
    // object that wraps one under some name.
    EXPECT_EQ(v["items"].FirstArray({"maps"}).Count(), 5);
    EXPECT_EQ(v.FirstArray({"maps", "b"}).Raw(), nullptr);

    int walked = 0;
    for (JsonView item : v["items"].Items()) {
        walked += item.IsNull() ? 100 : 1;
    }
    // Items walks over null too: four other items add 1 each and the null adds 100. A view that is
    // no array gives nothing to walk.
    EXPECT_EQ(walked, 104);
    for (JsonView item : v["b"].Items()) {
        ADD_FAILURE() << item.ToString();
    }
}

TEST(JsonText, WritesCompactTextInDocumentOrder) {
    // Members keep their order ("z" before "a") and fractions their short form; just the spacing
    // is lost.
    JsonValue value = MiniJson::Parse(R"({ "z" : [1, 2.5, "q\"", true, null], "a" : { } , "n": 0.1 })");
    EXPECT_EQ(JsonText::Write(value), R"({"z":[1,2.5,"q\"",true,null],"a":{},"n":0.1})");
    EXPECT_EQ(JsonView(std::move(value)).ToString(), R"({"z":[1,2.5,"q\"",true,null],"a":{},"n":0.1})");
}

TEST(JsonText, WritesBackEveryNestingTheReaderAccepts) {
    // Makes depth + 1 nested arrays, so the outermost is at depth 0 and the innermost at the given
    // depth.
    auto nested = [](int depth) { return std::string(depth + 1, '[') + std::string(depth + 1, ']'); };
    // The deepest document the reader takes has its innermost value at depth 64; it is written back whole.
    std::string deepest = nested(MiniJson::MaxDepth);
    EXPECT_EQ(JsonText::Write(MiniJson::Parse(deepest)), deepest);
    EXPECT_THROW((void)MiniJson::Parse(nested(MiniJson::MaxDepth + 1)), FormatError);

    JsonValue tooDeep{JsonArray{}};
    // The graph is built by hand because the reader refuses text nested this deep. MaxDepth + 1
    // wraps around the first array put it at depth MaxDepth + 1, one past what the writer takes.
    for (int i = 0; i < JsonText::MaxDepth + 1; ++i) {
        JsonArray wrap;
        wrap.push_back(std::move(tooDeep));
        tooDeep = JsonValue(std::move(wrap));
    }
    try {
        (void)JsonText::Write(tooDeep);
        FAIL() << "a graph one level too deep was written";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "JSON nesting too deep");
    }
}

}  // namespace
}  // namespace tarvik

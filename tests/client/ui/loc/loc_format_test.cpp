/*
 * Checks the text layer beneath the lookups: LocFormat fills placeholders, lists them and chooses
 * plural keys, and LocTable turns JSON or key-text pairs into a flat table. Both are also tried on
 * bad input: unresolved placeholders stay in the text, and a table collects its errors in a list
 * that the caller can read.
 */
#include <gtest/gtest.h>

#include "client/ui/loc/loc_format.h"
#include "client/ui/loc/loc_table.h"

namespace tarvik {
namespace {

TEST(LocFormatTest, FillsPlaceholdersAndKeepsWhatItCannotResolve) {
    const std::vector<LocArg> threeFive{3, 5};
    const std::vector<LocArg> one{1};
    const std::vector<LocArg> absent{LocArg(std::nullopt)};
    const std::vector<LocNamedArg> named{{"name", LocArg("x")}};
    struct Case {
        std::string_view Template;
        const std::vector<LocArg>* Indexed;
        std::string_view Expected;
    };
    const std::vector<LocArg> none;
    // An index with no argument stays as written, zeros included: {007} asks for position 7 of two
    // arguments. An argument that is there but has no value becomes nothing. Double braces come
    // out as single ones and are not filled.
    for (const Case& c :
         {Case{"{0} of {1}", &threeFive, "3 of 5"}, Case{"{{0}}", &threeFive, "{0}"}, Case{"{2}", &one, "{2}"},
          Case{"{}", &one, "{}"}, Case{"a}b", &one, "a}b"}, Case{"{0", &one, "{0"}, Case{"{0}", &absent, ""},
          Case{"{007}", &threeFive, "{007}"}, Case{"{000}{001}", &threeFive, "35"}, Case{"plain", &none, "plain"}}) {
        EXPECT_EQ(LocFormat::Format(c.Template, *c.Indexed), c.Expected) << c.Template;
    }
    EXPECT_EQ(LocFormat::Format("{name}", {}, named), "x");
    // Four digits are a name, never a position.
    const std::vector<LocNamedArg> thousand{{"1000", LocArg("named")}};
    EXPECT_EQ(LocFormat::Format("{1000}", one, thousand), "named");
    // A digit name never reads the named arguments.
    const std::vector<LocNamedArg> zero{{"0", LocArg("named")}};
    EXPECT_EQ(LocFormat::Format("{0}", {}, zero), "{0}");
}

TEST(LocFormatTest, NumbersAreWrittenWithoutLocale) {
    // 0.1f is written as the shortest text for a float, not widened to 0.10000000149.
    const std::vector<LocArg> args{1.5, -42, 0.1f};
    EXPECT_EQ(LocFormat::Format("{0} {1} {2}", args), "1.5 -42 0.1");
}

TEST(LocFormatTest, PlaceholdersAndPluralKeys) {
    // Names come back once each in byte order, so _ok stands before a. The escaped {{x}} and the
    // capital in {Bad} make no placeholder.
    EXPECT_EQ(LocFormat::Placeholders("{b} {0} {a} {b} {{x}} {Bad} {_ok}"),
              (std::vector<std::string>{"0", "_ok", "a", "b"}));
    EXPECT_TRUE(LocFormat::IsPlaceholderName("n"));
    EXPECT_FALSE(LocFormat::IsPlaceholderName("9a"));
    EXPECT_FALSE(LocFormat::IsPlaceholderName(""));
    // English takes .one for 1 but not for 0; Korean takes .other even for 1.
    EXPECT_EQ(LocFormat::PluralKey(GameLanguage::En, "k", 1), "k.one");
    EXPECT_EQ(LocFormat::PluralKey(GameLanguage::En, "k", 0), "k.other");
    EXPECT_EQ(LocFormat::PluralKey(GameLanguage::Ko, "k", 1), "k.other");
}

TEST(LocTableTest, FlattensNestedObjectsAndReportsBadMembers) {
    auto table = LocTable::Parse(R"({"a": {"b": "x"}, "a.b": "y", "n": 5, "ok": "fine"})");
    ASSERT_NE(table->TryGet("a.b"), nullptr);
    // The nested b and the flat a.b make the same key, and the later one wins.
    EXPECT_EQ(*table->TryGet("a.b"), "y");
    EXPECT_FALSE(table->Has("n"));
    EXPECT_EQ(table->Errors(), (std::vector<std::string>{"value of 'n' is not a string"}));
    EXPECT_EQ(LocTable::Parse("[1]")->Errors(), (std::vector<std::string>{"top level must be an object"}));
    auto broken = LocTable::Parse("{\"a\": ");
    // Broken JSON gives one error and an empty table instead of an exception.
    ASSERT_EQ(broken->Errors().size(), 1u);
    EXPECT_TRUE(broken->Errors()[0].starts_with("invalid JSON: "));
    EXPECT_EQ(broken->Count(), 0u);
}

TEST(LocTableTest, NestingStopsEightLevelsBelowTheTop) {
    std::string deepest = R"({"l1":{"l2":{"l3":{"l4":{"l5":{"l6":{"l7":{"l8":{"t":"ok"}}}}}}}}})";
    EXPECT_TRUE(LocTable::Parse(deepest)->Has("l1.l2.l3.l4.l5.l6.l7.l8.t"));
    std::string tooDeep = R"({"l1":{"l2":{"l3":{"l4":{"l5":{"l6":{"l7":{"l8":{"l9":{"t":"no"}}}}}}}}}})";
    auto table = LocTable::Parse(tooDeep);
    EXPECT_EQ(table->Count(), 0u);
    // The object at l9 is one level too deep, so it is treated as a value that is not a string and
    // its t is not read.
    EXPECT_EQ(table->Errors(), (std::vector<std::string>{"value of 'l1.l2.l3.l4.l5.l6.l7.l8.l9' is not a string"}));
}

TEST(LocTableTest, PairsTakeTheLaterTextAndIgnoreATrailingKey) {
    const std::vector<std::string_view> pairs{"k", "one", "k", "two", "odd"};
    auto table = LocTable::FromPairs(pairs);
    EXPECT_EQ(*table->TryGet("k"), "two");
    EXPECT_EQ(table->Count(), 1u);
}

}  // namespace
}  // namespace tarvik

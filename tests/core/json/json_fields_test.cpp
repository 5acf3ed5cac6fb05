/*
 * Checks how typed fields are read from parsed JSON and which problems are recorded on the way. A
 * test loads a text, reads fields through the shared reader, then compares the returned value and
 * the newest problem. Problems accumulate in the reader for the length of a test, so the expected
 * counts depend on the reads made before them. The static helpers are checked apart, because they
 * answer with a result and leave the problem list alone.
 */
#include "core/json/json_fields.h"

#include <gtest/gtest.h>

#include "core/json/mini_json.h"

namespace tarvik {
namespace {

class JsonFieldsTest : public ::testing::Test {
protected:
    // The object pointer is fetched after the value is replaced, so that it belongs to the new
    // document. Pointers taken from an earlier load must not be used afterwards.
    void Load(std::string_view text) {
        _value = MiniJson::Parse(text);
        _object = _value.AsObject();
    }
    // Gives the newest problem as its code, a space and its message, or an empty string when there
    // is none.
    [[nodiscard]] std::string Last() const {
        return _fields.Problems().empty() ? ""
                                          : _fields.Problems().back().Code + " " + _fields.Problems().back().Message;
    }

    JsonValue _value;
    // Not owned: it is obtained from _value, which has to stay alive and unchanged while this is
    // in use.
    const JsonObject* _object = nullptr;
    JsonFields _fields;
};

TEST_F(JsonFieldsTest, IntAcceptsWholeNumbersInTheThirtyTwoBitRange) {
    Load(R"({"a":7.0,"b":-0.0,"c":2147483648,"d":-2147483648,"e":7.5,"f":"7","g":-2147483648.0})");
    EXPECT_EQ(_fields.Int(_object, "a", 0, true), 7);
    // The fallback of 5 shows that the 0 was read from the field rather than substituted.
    EXPECT_EQ(_fields.Int(_object, "b", 5, true), 0);
    EXPECT_EQ(_fields.Int(_object, "d", 0, true), INT32_MIN);
    EXPECT_EQ(_fields.Int(_object, "g", 0, true), INT32_MIN);
    EXPECT_FALSE(_fields.HasProblems());
    // 2147483648 is one more than the 32-bit maximum, so the fallback comes back. An optional
    // field is still reported when its value is unusable.
    EXPECT_EQ(_fields.Int(_object, "c", 9, false), 9);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'c' must be a 32-bit integer");
    EXPECT_EQ(_fields.Int(_object, "e", 9, false), 9);
    EXPECT_EQ(_fields.Int(_object, "f", 9, false), 9);
    EXPECT_EQ(_fields.Problems().size(), 3u);
}

// A number written with a fraction or an exponent is refused even when it is whole, as 7.0 and 1e3
// are. Int differs here: it takes 7.0.
TEST_F(JsonFieldsTest, LongRefusesEveryDouble) {
    Load(R"({"a":7.0,"b":1e3,"c":-9223372036854775808})");
    EXPECT_EQ(_fields.Long(_object, "c", 0, true), INT64_MIN);
    EXPECT_EQ(_fields.Long(_object, "a", 4, true), 4);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'a' must be an integer");
    EXPECT_EQ(_fields.Long(_object, "b", 4, false), 4);
    EXPECT_EQ(_fields.Problems().size(), 2u);
}

TEST_F(JsonFieldsTest, MissingAndNullReportOnlyWhenRequired) {
    Load(R"({"n":null})");
    // An explicit null counts as missing, so an optional read returns the fallback silently.
    EXPECT_EQ(_fields.Int(_object, "n", 3, false), 3);
    EXPECT_EQ(_fields.String(_object, "x", false), std::nullopt);
    // A null object is accepted and treated as one that lacks the field.
    EXPECT_EQ(_fields.Array(nullptr, "x", false), nullptr);
    EXPECT_FALSE(_fields.HasProblems());

    struct Case {
        std::function<void(JsonFields&)> Read;
        const char* Message;
    };
    const Case cases[] = {
        {[&](JsonFields& f) { (void)f.String(_object, "n", true); }, "Missing string 'n'"},
        {[&](JsonFields& f) { (void)f.Long(_object, "n", 0, true); }, "Missing integer 'n'"},
        {[&](JsonFields& f) { (void)f.Int(nullptr, "n", 0, true); }, "Missing integer 'n'"},
        {[&](JsonFields& f) { (void)f.Array(_object, "n", true); }, "Missing array 'n'"},
        {[&](JsonFields& f) { (void)f.Object(_object, "n", true); }, "Missing object 'n'"},
        {[&](JsonFields& f) { (void)f.Cell(_object, "n", true); }, "Missing cell 'n'"},
    };
    for (const Case& c : cases) {
        // Problems accumulate, so each case needs a fresh reader for the count of one to hold.
        JsonFields fields;
        c.Read(fields);
        // This has to stop the test on failure, because the next lines index the first problem.
        ASSERT_EQ(fields.Problems().size(), 1u);
        EXPECT_EQ(fields.Problems()[0].Code, "MISSING_FIELD");
        EXPECT_EQ(fields.Problems()[0].Message, c.Message);
    }
}

TEST_F(JsonFieldsTest, WrongTypesReportEvenWhenOptional) {
    Load(R"({"s":1,"a":{},"o":[],"i":true})");
    EXPECT_EQ(_fields.String(_object, "s", false), std::nullopt);
    EXPECT_EQ(Last(), "BAD_FIELD Field 's' must be a string");
    EXPECT_EQ(_fields.Array(_object, "a", false), nullptr);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'a' must be an array");
    EXPECT_EQ(_fields.Object(_object, "o", false), nullptr);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'o' must be an object");
    // A boolean is not converted to 0 or 1.
    EXPECT_EQ(_fields.Long(_object, "i", 0, false), 0);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'i' must be an integer");
}

TEST_F(JsonFieldsTest, CellsAreThreeIntegerArrays) {
    Load(R"({"at":[1,2],"c":[1,2,"x"],"ok":[1,-2,3.0],"s":"x"})");
    // Elements follow the same rule as Int, so 3.0 is taken as 3.
    EXPECT_EQ(_fields.Cell(_object, "ok", true), CellKey(1, -2, 3));
    EXPECT_EQ(_fields.Cell(_object, "at", true), std::nullopt);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'at' must be an array of 3 integers");
    EXPECT_EQ(_fields.Cell(_object, "c", false), std::nullopt);
    EXPECT_EQ(Last(), "BAD_FIELD Field 'c' must contain integers only");
    EXPECT_EQ(_fields.Cell(_object, "s", false), std::nullopt);
    EXPECT_EQ(Last(), "BAD_FIELD Field 's' must be an array of 3 integers");
    // The length must match exactly: three elements are refused when two are asked for. The
    // caller's label stands in the message where a field name would be.
    EXPECT_EQ(_fields.IntTuple(_object->Find("ok"), 2, "Pair"), std::nullopt);
    EXPECT_EQ(Last(), "BAD_FIELD Pair must be an array of 2 integers");
}

TEST_F(JsonFieldsTest, AsObjectAndTryIntReportNothing) {
    Load(R"({"o":{},"d":3.0,"x":1e10})");
    EXPECT_NE(JsonFields::AsObject(_object->Find("o")), nullptr);
    EXPECT_EQ(JsonFields::AsObject(_object->Find("d")), nullptr);
    EXPECT_EQ(JsonFields::AsObject(nullptr), nullptr);
    int32_t result = 9;
    EXPECT_TRUE(JsonFields::TryInt(_object->Find("d"), result));
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(JsonFields::TryInt(_object->Find("x"), result));
    // A failed read overwrites the output with 0, so a caller cannot keep its own default in that
    // variable.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(_fields.HasProblems());
}

TEST_F(JsonFieldsTest, ArrayElementsReadAsIntsAndCells) {
    Load(R"({"cell":[4,-5.0,6,"x"],"bad":[4,5,"x"],"short":[4,5]})");
    const JsonArray& cell = *_object->Find("cell")->AsArray();
    int32_t result = 9;
    EXPECT_TRUE(JsonFields::TryInt(cell, 1, result));
    EXPECT_EQ(result, -5);
    result = 9;
    EXPECT_FALSE(JsonFields::TryInt(cell, 4, result)) << "past the end";
    EXPECT_EQ(result, 0);
    CellKey key;
    EXPECT_TRUE(JsonFields::TryCell(cell, key)) << "elements after the third are the caller's";
    EXPECT_EQ(key, CellKey(4, -5, 6));
    for (const char* name : {"bad", "short"}) {
        // Starting from a non-default key proves that failure resets it. In "bad" the first two
        // elements are valid, yet neither 4 nor 5 may remain in the key.
        key = CellKey(1, 2, 3);
        EXPECT_FALSE(JsonFields::TryCell(*_object->Find(name)->AsArray(), key)) << name;
        EXPECT_EQ(key, CellKey()) << name;
    }
    EXPECT_FALSE(_fields.HasProblems());
}

}  // namespace
}  // namespace tarvik

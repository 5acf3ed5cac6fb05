#include "core/json/json_value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/json/json_index_key.h"
#include "core/json/mini_json.h"

namespace tarvik {
namespace {

constexpr SipHash::Key OtherKey{.K0 = 0x0123456789abcdefULL, .K1 = 0xfedcba9876543210ULL};

// Each test leaves the process-wide key as it found it.
class JsonObjectTest : public ::testing::Test {
protected:
    void TearDown() override { JsonIndexKey::Reset(); }
};

TEST_F(JsonObjectTest, TheHashIsSipHashTwoFour) {
    // The reference vectors: key 00..0f, messages 00..(n-1).
    const SipHash::Key key{.K0 = 0x0706050403020100ULL, .K1 = 0x0f0e0d0c0b0a0908ULL};
    std::string message;
    for (char c = 0; c < 15; ++c) {
        message += c;
    }
    EXPECT_EQ(SipHash::Hash("", key), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(SipHash::Hash(std::string_view(message).substr(0, 8), key), 0x93f5f5799a932462ULL);
    EXPECT_EQ(SipHash::Hash(message, key), 0xa129ca6149be45e5ULL);
    const std::uint8_t bytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(JsonIndexKey::FromBytes(bytes), key);
}

// Every kind of name, below and past the size from which an object keeps an index, under two keys: every member is
// found, nothing else is, and a repeated name replaces its value in its first place.
TEST_F(JsonObjectTest, FindsEveryMemberAndKeepsTheOrderAtAnySize) {
    const std::vector<std::string> unusual = {"",
                                              std::string(1, '\0'),
                                              std::string("a\0b", 3),
                                              std::string(5000, 'x'),
                                              "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
                                              "ui.key.1",
                                              "ui.key.10"};
    for (const SipHash::Key& key : {JsonIndexKey::Default, OtherKey}) {
        JsonIndexKey::Set(key);
        for (const size_t count : {size_t{1}, size_t{7}, JsonObject::IndexThreshold - 1, JsonObject::IndexThreshold,
                                   JsonObject::IndexThreshold + 1, size_t{33}, size_t{700}}) {
            SCOPED_TRACE(testing::Message() << "key " << key.K0 << ", " << count << " members");
            std::vector<std::string> names;
            for (size_t i = 0; i < count; ++i) {
                names.push_back(i < unusual.size() ? unusual[i] : "ui.key." + std::to_string(i * 7919));
            }
            JsonObject object;
            for (size_t i = 0; i < count; ++i) {
                object.Set(names[i], JsonValue(static_cast<int64_t>(i)));
            }
            // Every other name again, last first: values change, places do not.
            for (size_t i = count; i-- > 0;) {
                if (i % 2 == 0) {
                    object.Set(names[i], JsonValue(-static_cast<int64_t>(i) - 1));
                }
            }
            ASSERT_EQ(object.Size(), count);
            size_t place = 0;
            for (const auto& [name, value] : object) {
                EXPECT_EQ(name, names[place]);
                const int64_t expected =
                    place % 2 == 0 ? -static_cast<int64_t>(place) - 1 : static_cast<int64_t>(place);
                EXPECT_EQ(*value.AsInteger(), expected);
                const JsonValue* found = object.Find(name);
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found, &value);
                EXPECT_EQ(object.Find(name + "?"), nullptr);
                ++place;
            }
            EXPECT_EQ(object.Find("absent"), nullptr);
            const JsonObject copy = object;
            EXPECT_EQ(*copy.Find(names.back())->AsInteger(), *object.Find(names.back())->AsInteger());
        }
    }
}

using SlotHash = std::function<std::uint64_t(std::string_view)>;

// Names whose hashes all fall into the first `spread` slots of any index up to `capacity` slots, found by trying
// names in turn.
std::vector<std::string> CrowdedNames(size_t count, const SlotHash& hash, std::uint64_t capacity,
                                      std::uint64_t spread) {
    std::vector<std::string> names;
    for (std::uint64_t i = 0; names.size() < count; ++i) {
        std::string name = "m" + std::to_string(i);
        if ((hash(name) & (capacity - 1)) < spread) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string ObjectOf(const std::vector<std::string>& names) {
    std::string text = "{";
    for (const std::string& name : names) {
        text += (text.size() > 1 ? ",\"" : "\"") + name + "\":0";
    }
    return text + "}";
}

// A server that chooses its member names to pile up in the index must not freeze the game: with names crowded
// into a few slots under the standard library's hash, and under the index's own hash with its default key known,
// a parse takes about as long as one of ordinary names.
TEST_F(JsonObjectTest, NamesChosenToCollideDoNotSlowAParse) {
    constexpr size_t Count = 70000;
    constexpr std::uint64_t Capacity = 1 << 20;  // past any index that Count members need
    constexpr std::uint64_t Spread = 1 << 14;
    constexpr auto Bound = std::chrono::seconds(1);
    struct Case {
        const char* Name;
        SlotHash Hash;
        SipHash::Key Key;
    };
    const Case cases[] = {
        {.Name = "the standard hash",
         .Hash = [](std::string_view name) { return std::uint64_t{std::hash<std::string_view>{}(name)}; },
         .Key = OtherKey},
        {.Name = "the index's hash under a known key",
         .Hash = [](std::string_view name) { return SipHash::Hash(name, JsonIndexKey::Default); },
         .Key = JsonIndexKey::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> names = CrowdedNames(Count, c.Hash, Capacity, Spread);
        const std::string text = ObjectOf(names);
        JsonIndexKey::Set(c.Key);
        const auto start = std::chrono::steady_clock::now();
        const JsonValue value = MiniJson::Parse(text);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, Bound) << std::chrono::duration<double>(elapsed).count() << " s";
        ASSERT_EQ(value.AsObject()->Size(), Count);
        EXPECT_NE(value.Find(names.front()), nullptr);
        EXPECT_NE(value.Find(names.back()), nullptr);
    }
}

}  // namespace
}  // namespace tarvik

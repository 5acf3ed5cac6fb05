/*
 * Checks the text helpers of the sign-in by value, with no network or browser. Bytes become
 * Base64url text through Pkce, query strings are built from ordered fields and parsed back into a
 * map, and JwtPeek joins the two steps by decoding a token's payload into claims. Bad input is
 * treated in two ways: FromBase64Url throws, while query parsing and JwtPeek carry on with what
 * they can read.
 */
#include <gtest/gtest.h>

#include "client/net/auth/jwt_peek.h"
#include "client/net/auth/pkce.h"
#include "client/net/auth/query_string.h"
#include "core/contracts/errors.h"
#include "host/net/crypto.h"

namespace tarvik {
namespace {

TEST(Pkce, RandomValuesAndTheChallengeHaveTheirLengths) {
    EXPECT_EQ(Pkce::NewVerifier().size(), 64u);
    // 24 bytes are 192 bits, and at 6 bits a character that makes 32 characters with no padding to
    // drop.
    EXPECT_EQ(Pkce::RandomToken(24).size(), 32u);
    EXPECT_NE(Pkce::RandomToken(24), Pkce::RandomToken(24));
    // RFC 7636, appendix B.
    EXPECT_EQ(Pkce::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Base64UrlSwapsTheTwoSignsAndDropsPadding) {
    // The first three bytes split into the 6-bit values 62, 63, 62, 63, so both signs that differ
    // between the alphabets occur twice; the fourth byte leaves a group that needs padding.
    const std::vector<std::uint8_t> bytes = {0xfb, 0xff, 0xbf, 0x01};  // standard: "+/+/AQ=="
    EXPECT_EQ(Crypto::Base64(bytes), "+/+/AQ==");
    EXPECT_EQ(Pkce::Base64Url(bytes), "-_-_AQ");
    EXPECT_EQ(Pkce::FromBase64Url("-_-_AQ"), bytes);
    // Four characters give three bytes; the fifth holds only 6 bits, too few for another byte.
    EXPECT_THROW(static_cast<void>(Pkce::FromBase64Url("abcde")), FormatError);  // 1 modulo 4
    EXPECT_THROW(static_cast<void>(Pkce::FromBase64Url("ab*d")), FormatError);
}

TEST(Pkce, SameValueComparesWholeTextsOfOneLength) {
    struct Case {
        std::optional<std::string> A, B;
        bool Same;
    };
    // A missing value differs from an empty one, and two texts of equal UTF-8 length (three bytes
    // for the Korean letter and for "abc") still differ by content.
    const Case cases[] = {
        {"abc", "abc", true}, {"abc", "abd", false},     {"abc", "abcd", false},
        {"", "", true},       {std::nullopt, "", false}, {"", std::nullopt, false},
        {"한", "한", true},   {"한", "abc", false},  // one UTF-16 unit against three
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pkce::SameValue(c.A, c.B), c.Same) << c.A.value_or("(none)") << " / " << c.B.value_or("(none)");
    }
}

TEST(QueryString, BuildEscapesAndLeavesOutFieldsWithoutValue) {
    // Order is kept, and a field with an empty value stays as "empty=" while one without a value
    // vanishes.
    QueryString::Fields fields = {
        {"scope", "openid profile"}, {"prompt", std::nullopt}, {"a&b", "x=y/z~"}, {"empty", ""}, {"ko", "한"}};
    EXPECT_EQ(QueryString::Build(fields), "scope=openid%20profile&a%26b=x%3Dy%2Fz~&empty=&ko=%ED%95%9C");
}

TEST(QueryString, ParseTakesTheFirstOfEachNameAndKeepsBadEscapes) {
    // The query lies between "?" and "#". The empty piece in "&&" is skipped, a name without "="
    // gets "", and only the first "=" splits, so x is "1=2".
    QueryString::Map q = QueryString::Parse("com.tarvik.game:/cb?code=a%20b&state=s1&&flag&state=s2&x=1=2#frag=z");
    EXPECT_EQ(q, (QueryString::Map{{"code", "a b"}, {"state", "s1"}, {"flag", ""}, {"x", "1=2"}}));
    EXPECT_EQ(QueryString::Parse("a=1&b=%zz+%4"), (QueryString::Map{{"a", "1"}, {"b", "%zz %4"}}));
    EXPECT_EQ(QueryString::Parse("n+m=v+w"), (QueryString::Map{{"n m", "v w"}}));
    EXPECT_TRUE(QueryString::Parse("").empty());
    EXPECT_EQ(QueryString::Decode("%E2%9C%93%2"), "\xE2\x9C\x93%2");
    // Escapes are read as UTF-8: those that make no character stay as written.
    EXPECT_EQ(QueryString::Decode("%ED%95%9C%FF%e2%9c%93%E2%9C+%ED%A0%80"), "한%FF✓%E2%9C %ED%A0%80");
}

TEST(JwtPeek, ReadsThePayloadOrGivesTheEmptyView) {
    std::string payload = Pkce::Base64Url(Crypto::AsBytes(R"({"sub":"player-1","nonce":"n"})"));
    EXPECT_EQ(JwtPeek::Claims("eyJhbGciOiJub25lIn0." + payload + ".sig")["sub"].Str(""), "player-1");
    EXPECT_EQ(JwtPeek::Claims("header." + payload)["nonce"].Str(""), "n");
    // In turn: no token, empty text, no dots, a payload outside the alphabet, and one that decodes
    // but is no JSON. Each must give a null view instead of an exception.
    for (const std::optional<std::string>& bad : std::initializer_list<std::optional<std::string>>{
             std::nullopt, "", "opaque-token", "h.@@@.s", "h." + Pkce::Base64Url(Crypto::AsBytes("not json")) + ".s"}) {
        EXPECT_TRUE(JwtPeek::Claims(bad).IsNull()) << bad.value_or("(none)");
    }
}

}  // namespace
}  // namespace tarvik

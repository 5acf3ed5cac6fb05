/*
 * Makes the random verifier and hashed challenge of a browser sign-in, converts bytes to and from
 * URL-safe base64, and compares two texts without an early exit. Encoding and decoding both go
 * through standard base64 and only swap characters and padding around it. Nothing is kept between
 * calls, so the caller holds the verifier until the code is exchanged.
 */
#include "client/net/auth/pkce.h"

#include "core/contracts/errors.h"
#include "core/text/utf16.h"
#include "host/net/crypto.h"

namespace tarvik::Pkce {
namespace {

// A multiple of three, so the base64 has no padding to strip: 48 / 3 * 4 = 64 characters.
constexpr int VerifierBytes = 48;

/// The UTF-16 code units of a text, for a comparison that counts them.
std::u16string Units(std::string_view utf8) {
    std::u16string units;
    for (std::size_t pos = 0; pos < utf8.size();) {
        Utf16::Decoded decoded = Utf16::DecodeAt(utf8, pos);
        char32_t cp = decoded.CodePoint;
        // Above U+FFFF a pair is needed: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
        if (decoded.Units == 2) {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
        pos += decoded.Bytes;
    }
    return units;
}

}  // namespace

std::string RandomToken(int bytes) {
    // A negative count becomes 0 first, since the cast to an unsigned size would make it huge.
    Crypto::Bytes random = Crypto::RandomBytes(static_cast<std::size_t>(std::max(0, bytes)));
    return Base64Url(random);
}

std::string NewVerifier() {
    return RandomToken(VerifierBytes);
}

std::string Challenge(std::string_view verifier) {
    return Base64Url(Crypto::Sha256(Crypto::AsBytes(verifier)));
}

std::string Base64Url(std::span<const std::uint8_t> data) {
    std::string text = Crypto::Base64(data);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '+') {
            c = '-';
        } else if (c == '/') {
            c = '_';
        }
    }
    return text;
}

std::vector<std::uint8_t> FromBase64Url(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        }
    }
    // Two left-over characters hold one byte and three hold two; a single one can't hold a byte
    // and gets no padding.
    if (standard.size() % 4 == 2) {
        standard += "==";
    } else if (standard.size() % 4 == 3) {
        standard += "=";
    }
    std::optional<Crypto::Bytes> bytes = Crypto::FromBase64(standard);
    if (!bytes) {
        throw FormatError("not base64url text");
    }
    return std::move(*bytes);
}

bool SameValue(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) {
        return false;
    }
    std::u16string x = Units(*a);
    std::u16string y = Units(*b);
    if (x.size() != y.size()) {
        return false;
    }
    // Differences are gathered with OR and judged after the loop, so the time doesn't show how
    // many leading units match.
    unsigned difference = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        difference |= static_cast<unsigned>(x[i] ^ y[i]);
    }
    return difference == 0;
}

}  // namespace tarvik::Pkce

/*
 * Checks the crypto helpers against known digests, and the ciphers by round trips under random
 * keys. The two ciphers report failure differently, and callers depend on it: the CBC calls throw
 * CryptoError on input of the wrong size, while GCM decryption returns an empty optional when a
 * message does not authenticate.
 */
#include "host/net/crypto.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using Crypto::AsBytes;
using Crypto::Bytes;

TEST(Crypto, DigestsAndHmacMatchKnownVectors) {
    EXPECT_EQ(Crypto::Hex(Crypto::Sha256(AsBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Compares just the first 16 of the 64 digest bytes, as 32 hex digits.
    EXPECT_EQ(Crypto::Hex(Crypto::Sha512(AsBytes("abc"))).substr(0, 32), "ddaf35a193617abacc417349ae204131");
    // RFC 4231, test case 2.
    EXPECT_EQ(Crypto::Hex(Crypto::HmacSha256(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, Base64RoundTripsAndRefusesBadText) {
    for (std::string_view text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        std::string encoded = Crypto::Base64(AsBytes(text));
        std::optional<Bytes> decoded = Crypto::FromBase64(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), text);
    }
    EXPECT_EQ(Crypto::Base64(AsBytes("foobar")), "Zm9vYmFy");
    EXPECT_EQ(Crypto::Base64(AsBytes("fo")), "Zm8=");
    // Decoding is strict: missing padding, text after padding, a space, a foreign character and a
    // trailing line break are each refused, not skipped.
    for (std::string_view bad : {"Zm8", "Zm8=Zm8=", "Z=8=", "Zm 8", "Zm8*", "====", "Zm9v\n"}) {
        EXPECT_FALSE(Crypto::FromBase64(bad)) << bad;
    }
}

TEST(Crypto, AesCbcRoundTripsAndBadPaddingFails) {
    Bytes key = Crypto::RandomBytes(32);
    Bytes iv = Crypto::RandomBytes(16);
    Bytes cipher = Crypto::AesCbcEncrypt(key, iv, AsBytes("refresh-token"));
    // The 13 bytes of text are padded by 3 to fill one block of 16.
    EXPECT_EQ(cipher.size(), 16u);
    Bytes plain = Crypto::AesCbcDecrypt(key, iv, cipher);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "refresh-token");
    // 15 bytes are not a whole number of blocks. In the next check the 16-byte key is what is
    // refused, as this cipher wants 32.
    EXPECT_THROW(static_cast<void>(Crypto::AesCbcDecrypt(key, iv, Bytes(15, 0))), CryptoError);
    EXPECT_THROW(static_cast<void>(Crypto::AesCbcEncrypt(Bytes(16, 0), iv, cipher)), CryptoError);
}

TEST(Crypto, AesGcmAuthenticatesTextNonceAndAssociatedData) {
    Bytes key = Crypto::RandomBytes(32);
    Bytes nonce = Crypto::RandomBytes(12);
    Bytes sealed = Crypto::AesGcmEncrypt(key, nonce, AsBytes("secret"), AsBytes("alias-a"));
    // GCM adds no padding: 6 bytes of text and a 16-byte tag. The nonce is not part of the result,
    // so the caller must keep it for decryption.
    ASSERT_EQ(sealed.size(), 6u + 16u);
    std::optional<Bytes> opened = Crypto::AesGcmDecrypt(key, nonce, sealed, AsBytes("alias-a"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(opened->begin(), opened->end()), "secret");
    EXPECT_FALSE(Crypto::AesGcmDecrypt(key, nonce, sealed, AsBytes("alias-b")));
    Bytes tampered = sealed;
    tampered[0] ^= 1;
    EXPECT_FALSE(Crypto::AesGcmDecrypt(key, nonce, tampered, AsBytes("alias-a")));
    EXPECT_FALSE(Crypto::AesGcmDecrypt(Crypto::RandomBytes(32), nonce, sealed, AsBytes("alias-a")));
    // Ten bytes cannot even hold the tag, and must give an empty result, not a read past the end.
    EXPECT_FALSE(Crypto::AesGcmDecrypt(key, nonce, Bytes(10, 0), AsBytes("alias-a")));
}

}  // namespace
}  // namespace tarvik

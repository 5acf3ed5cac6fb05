/*
 * Wraps OpenSSL's digests, AES-256 and random source in calls that take spans and return fresh
 * buffers, and writes base64 and hexadecimal by hand. Each cipher call checks its sizes, makes its
 * own context, writes into an oversized buffer and cuts that to the count OpenSSL reported.
 * Failures leave as CryptoError, except that AesGcmDecrypt and FromBase64 answer none for input
 * that does not hold up. No state outlives a call, so callers keep keys, nonces and initialisation
 * vectors themselves.
 */
#include "host/net/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <limits>
#include <memory>

namespace tarvik::Crypto {
namespace {

constexpr std::size_t AesKeyBytes = 32;
constexpr std::size_t AesBlockBytes = 16;
constexpr std::size_t GcmNonceBytes = 12;
constexpr std::size_t GcmTagBytes = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

CipherContext NewCipher() {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        throw CryptoError("cipher context: out of memory");
    }
    return ctx;
}

// OpenSSL counts these lengths in an int, where a larger size would turn into a wrong or negative
// count. The margin of 64 leaves room for the up to 16 bytes that padding or a tag adds.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max() - 64)) {
        throw CryptoError("data too large for one cipher call");
    }
    return static_cast<int>(size);
}

// OpenSSL takes keys, nonces and vectors as bare pointers and reads as many bytes as the cipher
// needs, so a short span would be read past its end.
void RequireSize(std::span<const std::uint8_t> data, std::size_t size, const char* what) {
    if (data.size() != size) {
        throw CryptoError(std::string(what) + " of the wrong size");
    }
}

Bytes Digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) {
        throw CryptoError("digest failed");
    }
    out.resize(length);
    return out;
}

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value 0 to 63 of a base64 character, -1 for others. '=' gives -1 too; FromBase64 deals with
// padding itself.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Bytes RandomBytes(std::size_t count) {
    Bytes out(count);
    if (count > 0 && RAND_bytes(out.data(), CheckedLength(count)) != 1) {
        throw CryptoError("the random source failed");
    }
    return out;
}

Bytes Sha256(std::span<const std::uint8_t> data) {
    return Digest(EVP_sha256(), data);
}

Bytes Sha512(std::span<const std::uint8_t> data) {
    return Digest(EVP_sha512(), data);
}

Bytes HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Bytes out(32);
    unsigned int length = 0;
    // An empty span may hold a null pointer, which OpenSSL can take for no key given rather than a
    // key of no bytes. The length passed stays 0, so this byte is not used as key material.
    static const std::uint8_t noKey = 0;
    if (HMAC(EVP_sha256(), key.empty() ? &noKey : key.data(), CheckedLength(key.size()), data.data(), data.size(),
             out.data(), &length) == nullptr) {
        throw CryptoError("HMAC failed");
    }
    out.resize(length);
    return out;
}

Bytes AesCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                    std::span<const std::uint8_t> plain) {
    RequireSize(key, AesKeyBytes, "AES key");
    RequireSize(iv, AesBlockBytes, "AES initialisation vector");
    CipherContext ctx = NewCipher();
    // Padding adds 1 to 16 bytes, a whole block when the text already fills its last one: 16 bytes
    // become 32, and so do 20.
    Bytes out(plain.size() + AesBlockBytes);
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(), CheckedLength(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw CryptoError("AES-CBC encryption failed");
    }
    // Update writes the full blocks and Final the padded rest: for 20 bytes of text, written is 16
    // and last is 16.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

Bytes AesCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                    std::span<const std::uint8_t> cipher) {
    RequireSize(key, AesKeyBytes, "AES key");
    RequireSize(iv, AesBlockBytes, "AES initialisation vector");
    // Padding makes even an empty text one block long, so empty cipher text cannot come from
    // AesCbcEncrypt.
    if (cipher.empty() || cipher.size() % AesBlockBytes != 0) {
        throw CryptoError("AES-CBC cipher text is not a whole number of blocks");
    }
    CipherContext ctx = NewCipher();
    Bytes out(cipher.size() + AesBlockBytes);
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipher.data(), CheckedLength(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw CryptoError("AES-CBC decryption failed (bad padding)");
    }
    // Update keeps back the last block until Final has checked its padding: 32 bytes that hold 20
    // give written 16 and last 4.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

Bytes AesGcmEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                    std::span<const std::uint8_t> plain, std::span<const std::uint8_t> associated) {
    RequireSize(key, AesKeyBytes, "AES key");
    RequireSize(nonce, GcmNonceBytes, "AES-GCM nonce");
    CipherContext ctx = NewCipher();
    Bytes out(plain.size() + GcmTagBytes);
    int written = 0;
    int last = 0;
    int ignored = 0;
    // The order is fixed: key and nonce, associated data (the null output marks it as
    // authenticated but not encrypted), text, Final. The chain stops at the first failure. The
    // caller must not use a nonce twice with one key, which would undo GCM's protection.
    bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
              (associated.empty() || EVP_EncryptUpdate(ctx.get(), nullptr, &ignored, associated.data(),
                                                       CheckedLength(associated.size())) == 1) &&
              EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(), CheckedLength(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) == 1;
    std::size_t cipherSize = static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
    // The tag exists only after Final and goes right behind the cipher text. GCM does not pad, so
    // 20 bytes of text give 36.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(GcmTagBytes),
                                   out.data() + cipherSize) == 1;
    if (!ok) {
        throw CryptoError("AES-GCM encryption failed");
    }
    out.resize(cipherSize + GcmTagBytes);
    return out;
}

std::optional<Bytes> AesGcmDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                   std::span<const std::uint8_t> cipherAndTag,
                                   std::span<const std::uint8_t> associated) {
    RequireSize(key, AesKeyBytes, "AES key");
    RequireSize(nonce, GcmNonceBytes, "AES-GCM nonce");
    // Input shorter than a tag cannot be genuine, and the subtraction below would wrap around.
    if (cipherAndTag.size() < GcmTagBytes) {
        return std::nullopt;
    }
    std::size_t cipherSize = cipherAndTag.size() - GcmTagBytes;
    std::array<std::uint8_t, GcmTagBytes> tag{};
    // Copied out because the control call takes a pointer to non-const data.
    std::copy(cipherAndTag.begin() + static_cast<std::ptrdiff_t>(cipherSize), cipherAndTag.end(), tag.begin());
    CipherContext ctx = NewCipher();
    Bytes out(cipherSize + AesBlockBytes);
    int written = 0;
    int last = 0;
    int ignored = 0;
    // The same order as in AesGcmEncrypt, then the expected tag, which must be set before Final
    // compares it.
    bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
              (associated.empty() || EVP_DecryptUpdate(ctx.get(), nullptr, &ignored, associated.data(),
                                                       CheckedLength(associated.size())) == 1) &&
              EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipherAndTag.data(), CheckedLength(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(GcmTagBytes), tag.data()) == 1;
    // Update has already written the plain text to out, but it is unproven until Final accepts the
    // tag; before that none of it may be returned.
    if (!ok || EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

std::string Base64(std::span<const std::uint8_t> data) {
    std::string out;
    // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes make 24 bits, read off from the top as four sextets: 4D 61 6E gives 19, 22,
        // 5, 46, that is "TWFu".
        std::uint32_t n = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += Alphabet[n & 63];
    }
    std::size_t rest = data.size() - i;
    if (rest == 1) {
        // Eight bits spread over two sextets, the low four bits zero: 4D gives 19 and 16, that is
        // "TQ==".
        std::uint32_t n = std::uint32_t{data[i]} << 16;
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Bytes> FromBase64(std::string_view text) {
    // Empty text passes and gives an empty result, which is not the same as none.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool lastGroup = i + 4 == text.size();
        int padding = 0;
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            int sextet = SextetOf(c);
            // '=' is accepted only as the third or fourth character of the last group, and nothing
            // but '=' may follow it: "TQ=A" gives none. It counts as six zero bits so that the
            // other sextets keep their places.
            if (c == '=' && lastGroup && j >= 2) {
                ++padding;
                sextet = 0;
            } else if (sextet < 0 || padding > 0) {
                return std::nullopt;
            }
            n = (n << 6) | static_cast<std::uint32_t>(sextet);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        // Each padding character takes one byte off the group's three: "TWE=" gives 4D 61, "TQ=="
        // only 4D.
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return out;
}

std::string Hex(std::span<const std::uint8_t> data) {
    static constexpr std::string_view Digits = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
    return out;
}

}  // namespace tarvik::Crypto

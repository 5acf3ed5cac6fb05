#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// A primitive that the system's cryptography library refused (no random source, a key of the wrong size,
/// a cipher text that does not decrypt).
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Digests, ciphers, random bytes and base64 for the sign-in, the sealed token and verified downloads.
/// Thread-safe; nothing is kept between calls.
namespace Crypto {

using Bytes = std::vector<std::uint8_t>;

/// The bytes of a text, unchanged.
[[nodiscard]] std::span<const std::uint8_t> AsBytes(std::string_view text);

/// `count` bytes from the system's cryptographic random source.
[[nodiscard]] Bytes RandomBytes(std::size_t count);

/// 32 bytes.
[[nodiscard]] Bytes Sha256(std::span<const std::uint8_t> data);
/// 64 bytes.
[[nodiscard]] Bytes Sha512(std::span<const std::uint8_t> data);
/// 32 bytes.
[[nodiscard]] Bytes HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

/// AES-256 in CBC mode with PKCS#7 padding; key 32 bytes, iv 16 bytes.
[[nodiscard]] Bytes AesCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                  std::span<const std::uint8_t> plain);
/// Throws CryptoError on bad padding or a length that is not a whole number of blocks.
[[nodiscard]] Bytes AesCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                  std::span<const std::uint8_t> cipher);

/// AES-256-GCM; key 32 bytes, nonce 12 bytes. The cipher text followed by its 16-byte tag.
[[nodiscard]] Bytes AesGcmEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                  std::span<const std::uint8_t> plain, std::span<const std::uint8_t> associated);
/// The plain text; none when the tag does not authenticate the text, the nonce and the associated data.
[[nodiscard]] std::optional<Bytes> AesGcmDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                                 std::span<const std::uint8_t> cipherAndTag,
                                                 std::span<const std::uint8_t> associated);

/// Standard base64 (RFC 4648) with "=" padding.
[[nodiscard]] std::string Base64(std::span<const std::uint8_t> data);
/// Strict standard base64: the length a multiple of 4, padding only at the end, nothing outside the alphabet,
/// no white space; none otherwise.
[[nodiscard]] std::optional<Bytes> FromBase64(std::string_view text);
/// Lower-case hexadecimal digits, two a byte.
[[nodiscard]] std::string Hex(std::span<const std::uint8_t> data);

}  // namespace Crypto
}  // namespace tarvik

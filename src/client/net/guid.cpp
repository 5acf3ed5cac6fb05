/*
 * Makes random identifiers as hyphenated text, and normalises plain hexadecimal text to lower
 * case. The hyphenated form has 36 characters, so FromPlainHex refuses what NewText returns.
 */
#include "client/net/guid.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

#include "core/text/ascii_case.h"

namespace tarvik {

namespace Guid {

std::string NewText() {
    static std::mutex lock;
    static std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    {
        // The device is shared by all callers and does not synchronise itself; the formatting
        // below works on local bytes and needs no lock.
        std::lock_guard guard(lock);
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            std::uint32_t word = device();
            for (std::size_t k = 0; k < 4; ++k) {
                // Low byte first: the word 0x11223344 fills 44, 33, 22, 11.
                bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
            }
        }
    }
    // The high four bits become version 4, and the top two bits of byte 8 become the variant 10:
    // 0xff turns into 0x4f here and into 0xbf there.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += Hex[bytes[i] >> 4];
        text += Hex[bytes[i] & 0x0f];
    }
    return text;
}

std::optional<std::string> FromPlainHex(std::string_view text) {
    if (text.size() != 32) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(32);
    for (char c : text) {
        int value = AsciiCase::HexValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        out += "0123456789abcdef"[value];
    }
    return out;
}

}  // namespace Guid
}  // namespace tarvik

/*
 * Encodes one small grey picture and checks the JPEG start and end markers, then checks that sizes
 * which do not fit the buffer throw.
 */
#include "host/render/images/jpeg.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(Jpeg, EncodesAWholeFileAndRefusesAMismatchedBuffer) {
    std::vector<std::uint8_t> rgba(std::size_t{8} * 6 * 4, 200);
    std::vector<std::uint8_t> out(3, 7);  // cleared before writing
    Jpeg::Encode(8, 6, rgba, 90, out);
    ASSERT_GT(out.size(), 4u);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xD8);
    EXPECT_EQ(out[out.size() - 2], 0xFF);
    EXPECT_EQ(out[out.size() - 1], 0xD9);
    // 8 x 7 needs 224 bytes, but the buffer holds 8 * 6 * 4 = 192.
    EXPECT_THROW(Jpeg::Encode(8, 7, rgba, 90, out), std::invalid_argument);
    EXPECT_THROW(Jpeg::Encode(0, 6, rgba, 90, out), std::invalid_argument);
}

}  // namespace
}  // namespace tarvik

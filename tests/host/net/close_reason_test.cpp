#include "host/net/close_reason.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(CloseReasonTest, FitsAFrameWithoutSplittingACharacter) {
    const std::string hangul = "\xED\x95\x9C";  // three bytes
    struct Case {
        std::string Reason;
        std::string Expected;
    };
    const Case cases[] = {
        {"", ""},
        {"bye", "bye"},
        {std::string(123, 'x'), std::string(123, 'x')},
        {std::string(124, 'x'), std::string(123, 'x')},
        // A character that would straddle the cut goes whole: 121 + 3 bytes end at 121, 120 + 3 fit exactly.
        {std::string(121, 'x') + hangul, std::string(121, 'x')},
        {std::string(120, 'x') + hangul + "y", std::string(120, 'x') + hangul},
        {std::string(122, 'x') + hangul + hangul, std::string(122, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitCloseReason(c.Reason), c.Expected) << c.Reason.size();
    }
}

}  // namespace
}  // namespace tarvik

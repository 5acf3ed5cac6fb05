#include "host/system/descriptor_limit.h"

#include <gtest/gtest.h>

#include "support/open_file_limit.h"

namespace tarvik {
namespace {

// A desktop starts the game with a soft limit of 1,024 open files under a far higher hard one.
TEST(DescriptorLimit, TheSoftLimitIsRaisedToTheHardOne) {
    const rlimit before = test::ScopedSoftFileLimit::Now();
    if (before.rlim_max <= 1024) {
        GTEST_SKIP() << "the hard limit is " << before.rlim_max << ": nothing to raise";
    }
    test::ScopedSoftFileLimit desktop(1024);
    ASSERT_EQ(DescriptorLimit::Current()->Soft, 1024u);
    DescriptorLimit::RaiseToHard();
    const std::optional<DescriptorLimit::Limits> after = DescriptorLimit::Current();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Soft, before.rlim_max);
    EXPECT_EQ(after->Hard, before.rlim_max);
}

}  // namespace
}  // namespace tarvik

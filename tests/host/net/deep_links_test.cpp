/*
 * Exercises how a link opened on the desktop reaches a game that is already running. Enable
 * registers the scheme for the user and opens a socket; HandOff, called in a second process, sends
 * the link there, and the first process gets it through Received once its main thread runs pending
 * work. The second process is this same test program, started with a filter that picks the
 * DeepLinksChild test.
 */
#include "host/net/deep_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/async/main_thread.h"
#include "host/system/child_process.h"
#include "support/desktop_folders_fixture.h"

namespace tarvik {
namespace {

// Names the environment variable that carries the link from the parent test to the child test.
constexpr const char* ChildLink = "TARVIK_TEST_HAND_OFF_LINK";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DeepLinksTest : public test::DesktopFoldersTest {
protected:
    [[nodiscard]] std::string FolderPrefix() const override { return "tarvik-links-test-"; }
};

TEST_F(DeepLinksTest, EnableRegistersTheSchemeForTheUser) {
    std::filesystem::create_directories(root / "config");
    std::ofstream(root / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/com.tarvik.game=old.desktop\n"
           "[Added Associations]\nimage/png=viewer.desktop\n";
    // The list already exists, so Enable has to merge: it replaces the old handler of its own
    // scheme and leaves the other entries and their order as they were.
    ASSERT_TRUE(DeepLinks::Enable("com.tarvik.game"));
    std::string entry = ReadAll(DeepLinks::DesktopEntryPath());
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/com.tarvik.game;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" %u\n"), std::string::npos);
    EXPECT_EQ(ReadAll(root / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=browser.desktop\n"
              "x-scheme-handler/com.tarvik.game=tarvik-links.desktop\n"
              "[Added Associations]\nimage/png=viewer.desktop\n");
    struct stat info {};
    ASSERT_EQ(::stat(DeepLinks::SocketPath().c_str(), &info), 0);
    // The mask drops the file type bits that stat also puts in the mode. Socket and folder must be
    // open to their owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(DeepLinks::SocketPath().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DeepLinksTest, ASchemeThatCouldBreakTheEntryIsRefused) {
    // The scheme is written into a line-based desktop entry, where a line break would start a key
    // of its own and a semicolon would end the list item.
    for (std::string_view scheme : {"", "1abc", "bad scheme", "a\nExec=evil", "x;y"}) {
        EXPECT_FALSE(DeepLinks::Enable(scheme)) << scheme;
    }
    EXPECT_FALSE(std::filesystem::exists(DeepLinks::DesktopEntryPath()));
}

TEST_F(DeepLinksTest, ASecondProcessHandsItsLinkToTheRunningGameAndExits) {
    ASSERT_TRUE(DeepLinks::Enable("com.tarvik.game"));
    std::vector<std::string> received;
    Subscription links = DeepLinks::Received().Subscribe([&](const std::string& url) { received.push_back(url); });
    const std::string link = "com.tarvik.game:/oauth2redirect?code=c%20d&state=s";
    // Must be set before the child starts, which inherits the environment, and is removed
    // afterwards so that nothing later in this process sees it.
    setenv(ChildLink, link.c_str(), 1);
    std::string error;
    std::unique_ptr<ChildProcess> child =
        ChildProcess::Start("/proc/self/exe", {"--gtest_filter=DeepLinksChild.HandsOver"}, {}, error);
    unsetenv(ChildLink);
    ASSERT_TRUE(child) << error;
    std::optional<int> exit = child->Wait(std::chrono::seconds(20));
    // An exit code of 0 is not proof of delivery, since a skipped child test also exits with 0;
    // the received link below settles it.
    ASSERT_EQ(exit, 0);
    // Links arrive as main-thread work, so this loop has to run it, for about two seconds at least
    // before giving up.
    for (int i = 0; i < 1000 && received.empty(); ++i) {
        MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(received, std::vector<std::string>{link});
}

TEST_F(DeepLinksTest, WithoutARunningGameThereIsNobodyToHandTo) {
    EXPECT_FALSE(DeepLinks::HandOff({"com.tarvik.game:/oauth2redirect?code=x"}, "com.tarvik.game"));
    // Now a game is listening, so a refusal can come only from the arguments.
    ASSERT_TRUE(DeepLinks::Enable("com.tarvik.game"));
    // Arguments that are not links of the scheme are never sent.
    EXPECT_FALSE(DeepLinks::HandOff({"-tarvik-headless", "https://example.org/"}, "com.tarvik.game"));
}

TEST_F(DeepLinksTest, AFolderOthersCanEnterIsNotUsed) {
    std::filesystem::create_directories(root / "run" / "tarvik");
    // Opens the folder to everyone before Enable runs; Enable must then fail and leave nothing
    // listening.
    std::filesystem::permissions(root / "run" / "tarvik", std::filesystem::perms::all);
    EXPECT_FALSE(DeepLinks::Enable("com.tarvik.game"));
    EXPECT_FALSE(DeepLinks::Listening());
}

// The second process: started by the test above with the link in its environment.
TEST(DeepLinksChild, HandsOver) {
    // In an ordinary run of all tests the variable is unset and this test skips itself.
    const char* link = std::getenv(ChildLink);
    if (link == nullptr) {
        GTEST_SKIP() << "only as the second process of the hand-over test";
    }
    EXPECT_TRUE(DeepLinks::HandOff({"-tarvik-headless", link}, "com.tarvik.game"));
}

}  // namespace
}  // namespace tarvik

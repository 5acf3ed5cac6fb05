/*
 * Checks which addresses are passed to the system's opener and in what form, with a small shell
 * script standing in for that program. The script writes its argument count and arguments to a
 * file, which the tests read back or expect to be absent. SetUp installs the script before each
 * test, and TearDown restores the opener before the folder goes.
 */
#include "host/net/url_opener.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/host_fixture.h"

namespace tarvik {
namespace {

class UrlOpenerTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = std::filesystem::temp_directory_path() / ("tarvik-opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        _script = _folder / "opener.sh";
        _out = _folder / "args.txt";
        // Records how many arguments it was given and each of them on its own line, in a file that appears whole.
        std::ofstream(_script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << _out.string() << ".part' && mv '"
                               << _out.string() << ".part' '" << _out.string() << "'\n";
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        std::filesystem::permissions(_script, std::filesystem::perms::owner_all);
        UrlOpener::SetOpener(_script.string());
    }
    void TearDown() override {
        UrlOpener::ResetOpener();
        std::filesystem::remove_all(_folder);
        HostTest::TearDown();
    }
    // Waits up to 30 seconds, because the script runs as a separate process. If the file never
    // appears, the result is an empty string, which fails the caller's comparison.
    std::string Recorded() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(_out) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(_out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path _folder;
    std::filesystem::path _script;
    std::filesystem::path _out;
};

TEST_F(UrlOpenerTest, HandsAnHttpsAddressOverAsOneArgumentWithoutAShell) {
    // Full of characters a shell would act on. Through a shell, the tail of the address would
    // redirect output into a file named y in the current folder, which the last check looks for.
    std::string url = "https://example.org/sign-in?a=1&b=$(touch%20x);echo`id`'q'|cat>y";
    ASSERT_TRUE(UrlOpener::Open(url));
    // The leading 1 is the argument count: an address split at any point would give a higher
    // number.
    EXPECT_EQ(Recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "y"));
}

TEST_F(UrlOpenerTest, RefusesEverythingButHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "--help", "-x https://a.b/", "mailto:a@b.c",
                            "tarvik://open", "https://a.b/ c", "https://a.b/\nc", "https:///path", "ssh://host"}) {
        EXPECT_FALSE(UrlOpener::IsOpenable(url)) << url;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
    }
    EXPECT_FALSE(std::filesystem::exists(_out));
    EXPECT_TRUE(UrlOpener::IsOpenable("http://127.0.0.1:8080/x"));
    // Schemes and host names are case-insensitive, so capitals must not cause a refusal.
    EXPECT_TRUE(UrlOpener::IsOpenable("HTTPS://Example.org"));
}

}  // namespace
}  // namespace tarvik

/*
 * Checks the system services against real files and real child processes: preferences, private
 * folders, resource lookup, pipes to programs and the platform values. The fixture gives each test
 * an empty folder tree and points the data and cache folders into it. These services keep their
 * state for the whole process, so the tear-down takes back overrides, resource roots and platform
 * values before the next test. Tests of failures count the lines in Logged to see that the user is
 * told once and not again and again.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/system/child_process.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

class SystemTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _root = fs::temp_directory_path() / ("tarvik-system-test-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root);
        Folders::Override(_root / "data", _root / "cache");
        // Comes after the override, so that preferences are read from the test's folder and not
        // from where they were before.
        Preferences::Reload();
    }
    void TearDown() override {
        // Runs while Folders still points into the test's tree, before the usual folders come
        // back.
        Preferences::Reload();
        Folders::Override(std::nullopt, std::nullopt);
        Resources::SetRoots({});
        Platform::Reset();
        std::error_code error;
        // Some tests take the write permission from this folder, and without it the files inside
        // cannot be removed. The error code is ignored because many tests never create the folder.
        fs::permissions(_root / "data", fs::perms::owner_all, error);
        fs::remove_all(_root);
        HostTest::TearDown();
    }
    fs::path _root;
};

TEST_F(SystemTest, PreferencesKeepTheirTypesAcrossAFlush) {
    Preferences::SetInt("Tarvik.Display.Mode", 1);
    Preferences::SetFloat("Tarvik.Volume", 0.1f);
    // The file is made of lines with a tab between key and value, so tab, newline and backslash in
    // a text must be escaped to survive. The Korean letter checks that multi-byte characters come
    // through.
    Preferences::SetString("Tarvik.Name", "tab\there\nline\\ 한");
    EXPECT_TRUE(Preferences::Flush());
    // Makes the reads below come from the file and not from values still in memory.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("Tarvik.Display.Mode", -1), 1);
    // Compared exactly: the file must hold enough digits to give back the same float.
    EXPECT_EQ(Preferences::GetFloat("Tarvik.Volume"), 0.1f);
    EXPECT_EQ(Preferences::GetString("Tarvik.Name"), "tab\there\nline\\ 한");
    EXPECT_EQ(Preferences::GetInt("Tarvik.Name", 5), 5);  // another type reads as absent
    EXPECT_EQ(Preferences::GetInt("Tarvik.Missing", -1), -1);
    Preferences::Delete("Tarvik.Name");
    EXPECT_FALSE(Preferences::Has("Tarvik.Name"));
    EXPECT_TRUE(Preferences::Flush());
    // A flush must not leave its temporary file behind.
    EXPECT_FALSE(fs::exists(_root / "data" / "preferences.txt.tmp"));
}

TEST_F(SystemTest, TheDataAndCacheFoldersArePrivateToTheUser) {
    auto mode = [](const fs::path& folder) {
        struct stat info {};
        EXPECT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        // Keeps the nine permission bits and drops the file type, which st_mode also holds.
        return info.st_mode & 0777;
    };
    // The set-up creates only _root, yet both folders must exist by the time Data and Cache have
    // returned.
    for (const fs::path& folder : {Folders::Data(), Folders::Cache()}) {
        EXPECT_EQ(mode(folder), 0700u) << folder;
    }
    // Others lose their access to a folder that was there before; a read-only one is not made writable.
    ::chmod((_root / "data").c_str(), 0755);
    // Asking for the folder is what tightens it: of 0755 only the owner's part, 0700, is left.
    EXPECT_EQ(mode(Folders::Data()), 0700u);
    ::chmod((_root / "data").c_str(), 0555);
    // Bits are only taken away, never added: 0555 becomes 0500, not 0700.
    EXPECT_EQ(mode(Folders::Data()), 0500u);
}

TEST_F(SystemTest, ADamagedPreferencesFileIsSetAsideWithAWarning) {
    fs::create_directories(_root / "data");
    std::ofstream(_root / "data" / "preferences.txt") << "tarvik-preferences 1\ni Tarvik.A\tnot a number\n";
    // The damaged file is noticed on this read, which falls back to the given default.
    EXPECT_EQ(Preferences::GetInt("Tarvik.A", 3), 3);
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Logged[0].first, LogLevel::Warning);
    EXPECT_NE(Logged[0].second.find("preferences file was damaged (line 2 cannot be read)"), std::string::npos);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(_root / "data")) {
        // The name's ending varies, so the files are counted by prefix. Exactly one copy must be
        // kept.
        aside += entry.path().filename().string().starts_with("preferences.txt.damaged-") ? 1 : 0;
    }
    EXPECT_EQ(aside, 1);
    Preferences::SetInt("Tarvik.A", 4);
    // With the damaged file out of the way, saving works again.
    EXPECT_TRUE(Preferences::Flush());
}

TEST_F(SystemTest, AReadOnlyDataFolderGivesOneWarningAndTheRunGoesOn) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes into read-only folders";
    }
    fs::create_directories(_root / "data");
    // Read and execute let the folder be opened and listed, but no file can be created in it.
    fs::permissions(_root / "data", fs::perms::owner_read | fs::perms::owner_exec);
    Preferences::SetInt("Tarvik.A", 1);
    EXPECT_FALSE(Preferences::Flush());
    Preferences::SetInt("Tarvik.A", 2);
    EXPECT_FALSE(Preferences::Flush());
    // The second failed flush adds no line, and the value set in between is still served from
    // memory.
    EXPECT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Preferences::GetInt("Tarvik.A"), 2);
}

TEST_F(SystemTest, AFolderThatCannotBeMadeGivesOneWarning) {
    // A plain file sits where a parent folder is needed, so creating the data folder fails
    // whatever the user's rights are. That is why this test is not skipped for the superuser.
    std::ofstream(_root / "blocker") << "a file where a folder should be";
    Folders::Override(_root / "blocker" / "data", std::nullopt);
    Preferences::Reload();
    Preferences::SetInt("Tarvik.A", 1);
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_FALSE(Preferences::Flush());
    int warnings = 0;
    for (const auto& [level, line] : Logged) {
        warnings += level == LogLevel::Warning ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);  // the folder's; the file's would say the same again
}

TEST_F(SystemTest, ResourcesAreNamedWithoutExtensionAndSearchedInOrder) {
    fs::path first = _root / "first";
    fs::path second = _root / "second";
    fs::create_directories(first / "Maps");
    fs::create_directories(second / "Maps");
    std::ofstream(first / "Maps" / "three-islands.json") << "first";
    std::ofstream(second / "Maps" / "three-islands.json") << "second";
    std::ofstream(second / "Maps" / "lagoon.json") << "lagoon";
    std::ofstream(second / "Maps" / "lagoon.txt") << "text";
    Resources::SetRoots({first, second});

    // Both roots have this file, and the earlier root wins.
    EXPECT_EQ(Resources::ReadText("Maps/three-islands"), "first");
    // Only the second root has it. Without an extension the .json file is meant, not the .txt
    // beside it.
    EXPECT_EQ(Resources::ReadText("Maps/lagoon"), "lagoon");
    EXPECT_EQ(Resources::ReadText("Maps/lagoon", ".txt"), "text");
    EXPECT_EQ(Resources::ReadText("Maps/none"), std::nullopt);
    // The list joins both roots, is sorted, names three-islands once and leaves out the .txt file.
    EXPECT_EQ(Resources::List("Maps"), (std::vector<std::string>{"Maps/lagoon", "Maps/three-islands"}));
    // Several of these would lead to real files if simply joined to a root:
    // "../first/Maps/three-islands" does so from the second one. They are refused for their form,
    // as is the empty name.
    for (const char* outside : {"../first/Maps/three-islands", "/etc/passwd", "Maps//lagoon", "Maps/./lagoon", ""}) {
        EXPECT_EQ(Resources::Find(outside), std::nullopt) << outside;
    }
}

TEST_F(SystemTest, TheBuildsResourcesHoldTheKoreanFont) {
    EXPECT_TRUE(Resources::Find("Fonts/TarvikKorean", ".ttf").has_value());
}

TEST_F(SystemTest, AChildProcessTakesArgumentsWithoutAShellAndTalksThroughPipes) {
    std::mutex mutex;
    std::vector<std::string> output;
    std::vector<std::string> errors;
    ChildProcess::Options options;
    // The lists are locked here and below because lines may arrive on another thread while the
    // test waits.
    options.OnOutputLine = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        output.emplace_back(line);
    };
    options.OnErrorLine = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        errors.emplace_back(line);
    };
    std::string error;
    // The word after the script becomes $0 and the last one $1. Had the arguments passed through a
    // further shell, it would have run the $(...) part and split at the semicolon; the script must
    // get the text unchanged.
    auto child = ChildProcess::Start("sh", {"-c", "cat; echo \"$1\" >&2; exit 3", "sh", "$(touch /tmp/never); a b"},
                                     std::move(options), error);
    ASSERT_TRUE(child) << error;
    EXPECT_TRUE(child->Write("first\nsecond\n"));
    // cat reads until its input ends, so without this the child would not exit and Wait would run
    // into its limit.
    child->CloseInput();
    EXPECT_EQ(child->Wait(std::chrono::seconds(10)), 3);
    std::lock_guard lock(mutex);
    EXPECT_EQ(output, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"$(touch /tmp/never); a b"}));  // passed as one argument
}

TEST_F(SystemTest, AChildProcessCanBeWaitedForWithATimeoutAndKilled) {
    std::string error;
    auto child = ChildProcess::Start("sleep", {"30"}, {}, error);
    ASSERT_TRUE(child) << error;
    auto start = std::chrono::steady_clock::now();
    // No value means that the time ran out; the child is left running.
    EXPECT_EQ(child->Wait(std::chrono::milliseconds(50)), std::nullopt);
    EXPECT_TRUE(child->Running());
    child->Kill();
    // A child ended by a signal reports 128 plus the signal's number, as shells do; 9 is SIGKILL.
    EXPECT_EQ(child->Wait(std::chrono::seconds(5)), 128 + 9);
    // The program would sleep for 30 seconds, so a short total shows that Kill ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SystemTest, WritingToAProgramThatHasGoneFailsWithoutEndingTheGame) {
    std::string error;
    auto child = ChildProcess::Start("true", {}, {}, error);
    ASSERT_TRUE(child) << error;
    // Waiting first makes sure that nobody reads the pipe any more when the write begins.
    EXPECT_EQ(child->Wait(std::chrono::seconds(5)), 0);
    std::vector<char> block(1 << 20, 'x');
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the writing
    // process. The write must come back with false instead.
    EXPECT_FALSE(child->Write(block.data(), block.size()));
    // A program that cannot be started gives no child object at all, with the reason in the error
    // text.
    EXPECT_EQ(ChildProcess::Start("/no/such/program", {}, {}, error), nullptr);
    EXPECT_NE(error.find("cannot start /no/such/program"), std::string::npos);
}

TEST_F(SystemTest, PlatformValuesCanBeSetByTests) {
    EXPECT_EQ(Platform::Kind(), PlatformKind::Desktop);
    EXPECT_GT(Platform::SystemMemoryMegabytes(), 0);
    Platform::SetKind(PlatformKind::Android);
    Platform::SetHasTouch(true);
    Platform::SetHasMouse(false);
    Platform::SetDpi(400.0f);
    Platform::SetSafe({0.0f, 40.0f, 1080.0f, 2000.0f});
    EXPECT_EQ(Platform::Kind(), PlatformKind::Android);
    EXPECT_TRUE(Platform::HasTouch());
    EXPECT_FALSE(Platform::HasMouse());
    EXPECT_EQ(Platform::Dpi(), 400.0f);
    EXPECT_EQ(Platform::Safe().Y, 40.0f);
    // Drops all values set above in one go. The tear-down relies on this to keep a pretended phone
    // out of the next test.
    Platform::Reset();
    EXPECT_EQ(Platform::Dpi(), 0.0f);
    EXPECT_TRUE(Platform::HasMouse());
    EXPECT_EQ(Platform::Phone(), nullptr);
}

}  // namespace
}  // namespace tarvik

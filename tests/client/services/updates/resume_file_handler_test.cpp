// The body handler of package downloads: what each status does to the partial file, and that a file error stops the
// transfer at once instead of letting it run on into nowhere.
#include "client/services/updates/resume_file_handler.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "host/net/crypto.h"
#include "update_test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder under the system's temporary directory, so a partial file
// left by one test cannot change the result of another.
class ResumeFileHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("tarvik-resume-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Cleared here as well as in TearDown, because a run that was killed leaves its folder
        // behind.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    static bool Feed(ResumeFileHandler& handler, std::string_view text) {
        return handler.ReceiveData(Crypto::AsBytes(text));
    }

    fs::path _dir;
};

TEST_F(ResumeFileHandlerTest, EachStatusDecidesWhatHappensToThePartialFile) {
    const fs::path part = _dir / "p.part";
    test::WriteFile(part, "head-");
    struct Case {
        std::int64_t status;
        std::string want;
        bool restarted;
    };
    // With "head-" on disk and the chunks "ta" and "il", 206 appends and gives "head-tail", while
    // 200 starts over and gives "tail". Written is 4 in both cases: it counts the bytes received,
    // not the size of the file.
    for (const Case& c : {Case{206, "head-tail", false}, Case{200, "tail", true}}) {
        test::WriteFile(part, "head-");
        ResumeFileHandler handler(part.string(), [&] { return c.status; });
        EXPECT_TRUE(Feed(handler, "ta"));
        EXPECT_TRUE(Feed(handler, "il"));
        handler.CompleteContent();
        EXPECT_EQ(test::ReadFile(part), c.want) << c.status;
        EXPECT_EQ(handler.Restarted(), c.restarted);
        EXPECT_EQ(handler.Written(), 4);
        EXPECT_FALSE(handler.WriteError().has_value());
    }

    test::WriteFile(part, "head-");
    ResumeFileHandler notFound(part.string(), [] { return std::int64_t{404}; });
    // The chunk is accepted although nothing is written, so a refused status is not reported as a
    // file error.
    EXPECT_TRUE(Feed(notFound, "{\"code\":\"NOT_FOUND\"}"));
    notFound.CompleteContent();
    EXPECT_EQ(test::ReadFile(part), "head-") << "an error body is never written";
    EXPECT_EQ(notFound.Written(), 0);
}

TEST_F(ResumeFileHandlerTest, AFileThatCannotBeOpenedAbortsOnTheFirstChunk) {
    // A folder stands where the file should be created.
    fs::create_directories(_dir / "p.part");
    ResumeFileHandler handler((_dir / "p.part").string(), [] { return std::int64_t{200}; });
    EXPECT_FALSE(Feed(handler, "bytes")) << "the transfer stops; it does not run on into nowhere";
    ASSERT_TRUE(handler.WriteError().has_value());
    EXPECT_NE(handler.WriteError()->find("Is a directory"), std::string::npos) << *handler.WriteError();
    EXPECT_FALSE(Feed(handler, "more"));
}

TEST_F(ResumeFileHandlerTest, AFullDiskIsAWriteErrorThatStopsTheTransfer) {
    // On Linux, /dev/full can be opened but fails every write with ENOSPC, so the error comes from
    // writing and not from opening.
    ResumeFileHandler handler("/dev/full", [] { return std::int64_t{200}; });
    // Each chunk fills a whole buffer, so the bytes have to reach the device. The error may
    // surface on any of the four chunks.
    const std::string chunk(ResumeFileHandler::BufferBytes, 'x');
    bool going = true;
    for (int i = 0; i < 4 && going; ++i) {
        going = Feed(handler, chunk);
    }
    handler.Close();
    // Set by Feed before Close ran, so the failure must have stopped the transfer itself and not
    // only shown up on closing.
    EXPECT_FALSE(going);
    ASSERT_TRUE(handler.WriteError().has_value());
    EXPECT_NE(handler.WriteError()->find("No space left on device"), std::string::npos) << *handler.WriteError();
}

}  // namespace
}  // namespace tarvik

#include "host/audio/clip_loader.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "host/audio/audio_clip.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class ClipLoaderTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _root = std::filesystem::temp_directory_path() /
                ("tarvik-clips-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_root / "Music");
        Resources::SetRoots({_root});
    }
    void TearDown() override {
        Resources::SetRoots({});
        std::filesystem::remove_all(_root);
        HostTest::TearDown();
    }
    void Write(const std::string& relative, std::string_view content) {
        std::ofstream(_root / relative, std::ios::binary) << content;
    }
    std::filesystem::path _root;
};

TEST_F(ClipLoaderTest, BytesThatAreNoVorbisStreamGiveNoClip) {
    const std::uint8_t garbage[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ClipLoader::Decode("bad", garbage), nullptr);
    EXPECT_EQ(ClipLoader::Decode("empty", {}), nullptr);
}

TEST_F(ClipLoaderTest, AFolderSkipsOtherFilesAndWarnsOfDamagedOnes) {
    Write("Music/broken.ogg", "not a vorbis stream");
    Write("Music/readme.txt", "notes");
    EXPECT_TRUE(ClipLoader::LoadFolder("Music").empty());
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "Audio: \"Music/broken\" is no readable Ogg Vorbis file; skipped"));
    EXPECT_EQ(Logged.size(), 1u);
    EXPECT_TRUE(ClipLoader::LoadFolder("Nothing").empty());
}

}  // namespace
}  // namespace tarvik

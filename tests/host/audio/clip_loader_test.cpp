#include "host/audio/clip_loader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "host/audio/audio_clip.h"
#include "host/system/allocation_counter.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"
#include "vorbis_tone.h"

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
    void Write(const std::string& relative, std::span<const std::uint8_t> content) {
        Write(relative, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }
    std::filesystem::path _root;
};

TEST_F(ClipLoaderTest, BytesThatAreNoVorbisStreamGiveNoClip) {
    const std::uint8_t garbage[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ClipLoader::Decode("bad", garbage), nullptr);
    EXPECT_EQ(ClipLoader::Decode("empty", {}), nullptr);
}

// The checksum of an Ogg page, computed with its own checksum field zeroed.
std::uint32_t OggChecksum(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
    }
    return crc;
}

TEST_F(ClipLoaderTest, AStereoStreamBecomesTheMeanOfItsChannelsAtItsOwnRate) {
    std::shared_ptr<const AudioClip> clip = ClipLoader::Decode("tone", test::VorbisTone);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->SampleCount(), 400u);
    // The channels are out of phase: their mean is the sine at 0.2 (0.6 for the left alone, 0.4 for a sum).
    double error = 0.0;
    for (std::size_t i = 0; i < clip->SampleCount(); ++i) {
        double expected = 0.2 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 8000.0);
        error = std::max(error, std::abs(clip->Samples()[i] - expected));
    }
    EXPECT_LT(error, 0.06);
}

TEST_F(ClipLoaderTest, ALengthClaimedByADamagedFileOnlyReservesWhatTheBytesCanHold) {
    // The last page's position says four billion samples; its checksum is made right again.
    std::vector<std::uint8_t> bytes(std::begin(test::VorbisTone), std::end(test::VorbisTone));
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t last = text.rfind("OggS");
    std::span<std::uint8_t> page(bytes.data() + last, bytes.size() - last);
    for (int i = 0; i < 8; ++i) {
        page[6 + static_cast<std::size_t>(i)] = i < 4 ? 0xf0 : 0x00;
    }
    std::uint32_t crc = OggChecksum(page);
    for (int i = 0; i < 4; ++i) {
        page[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    std::shared_ptr<const AudioClip> clip = ClipLoader::Decode("damaged", bytes);
    EXPECT_LT(AllocationCounter::MainThreadBytes() - before, 1u << 20);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->SampleCount(), 400u);
    EXPECT_LT(clip->SampleCount(), 1024u);
}

TEST_F(ClipLoaderTest, AFolderLoadsItsStreamsByNameInOrder) {
    Write("Music/b-side.ogg", test::VorbisTone);
    Write("Music/A-side.ogg", test::VorbisTone);
    Write("Music/readme.txt", "notes");
    std::vector<std::shared_ptr<const AudioClip>> clips = ClipLoader::LoadFolder("Music");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "A-side");
    EXPECT_EQ(clips[1]->Name(), "b-side");
    EXPECT_TRUE(Logged.empty());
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

/*
 * Feeds Ogg Vorbis and WAV bytes to the clip decoders and checks the mono samples, the rate and
 * the refusal of unreadable data. Some tests hand bytes straight to Decode or DecodeWav; the
 * folder tests write real files under a temporary resource root and go through LoadFolder. Bad
 * bytes give a null clip from the decoders, and the folder loader turns that into a warning and
 * goes on with the next file. OggChecksum repairs a page changed on purpose, and WavFile builds
 * WAV files field by field.
 */
#include "host/audio/clip_loader.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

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
        // Process id and fixture address together keep test processes running side by side out of
        // each other's folders.
        _root = std::filesystem::temp_directory_path() / ("tarvik-clips-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_root / "Music");
        Resources::SetRoots({_root});
    }
    void TearDown() override {
        // The roots are emptied before the folder goes, so resource lookups do not point at a
        // deleted directory.
        Resources::SetRoots({});
        std::filesystem::remove_all(_root);
        HostTest::TearDown();
    }
    void Write(const std::string& relative, std::string_view content) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader sees the whole file. Binary mode keeps the bytes unchanged.
        std::ofstream(_root / relative, std::ios::binary) << content;
    }
    void Write(const std::string& relative, std::span<const std::uint8_t> content) {
        // The length is passed explicitly, because the data contains zero bytes that would end a C
        // string.
        Write(relative, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }
    std::filesystem::path _root;
};

TEST_F(ClipLoaderTest, BytesThatAreNoVorbisStreamGiveNoClip) {
    // Starts with the genuine Ogg page marker, so the refusal has to come from reading further
    // than the first four bytes.
    const std::uint8_t garbage[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ClipLoader::Decode("bad", garbage), nullptr);
    EXPECT_EQ(ClipLoader::Decode("empty", {}), nullptr);
}

// The checksum of an Ogg page, computed with its own checksum field zeroed.
std::uint32_t OggChecksum(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 hold the checksum itself and count as zero, as they did when it was first
        // computed.
        std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        // Ogg's variant feeds each byte in at the top, shifts left, starts from zero and does not
        // invert the result, so the usual zlib CRC-32 would not match.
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
        // Keeps the largest deviation, not an average. The limit of 0.06 allows for lossy coding
        // but stays far below the 0.2 by which a sum of the channels would miss at the peaks.
        error = std::max(error, std::abs(clip->Samples()[i] - expected));
    }
    EXPECT_LT(error, 0.06);
}

TEST_F(ClipLoaderTest, ALengthClaimedByADamagedFileOnlyReservesWhatTheBytesCanHold) {
    // The last page's position says four billion samples; its checksum is made right again.
    std::vector<std::uint8_t> bytes(std::begin(test::VorbisTone), std::end(test::VorbisTone));
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The last page runs to the end of the data, so everything from this marker on belongs to it
    // and to its checksum.
    std::size_t last = text.rfind("OggS");
    std::span<std::uint8_t> page(bytes.data() + last, bytes.size() - last);
    for (int i = 0; i < 8; ++i) {
        // Bytes 6 to 13 are the page's 64-bit little-endian position; this makes it 0xf0f0f0f0, or
        // 4042322160 samples.
        page[6 + static_cast<std::size_t>(i)] = i < 4 ? 0xf0 : 0x00;
    }
    std::uint32_t crc = OggChecksum(page);
    for (int i = 0; i < 4; ++i) {
        // Stored low byte first. With a wrong checksum the decoder would drop the page and the
        // false length would not be put to the test.
        page[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    std::shared_ptr<const AudioClip> clip = ClipLoader::Decode("damaged", bytes);
    // Under 1 MiB in total, whereas reserving the claimed length as floats would take about 16 GB.
    EXPECT_LT(AllocationCounter::MainThreadBytes() - before, 1u << 20);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->SampleCount(), 400u);
    // The true position also trims the end of the last block; with the false one some samples
    // beyond the real 400 may remain, hence a range.
    EXPECT_LT(clip->SampleCount(), 1024u);
}

TEST_F(ClipLoaderTest, AFolderLoadsItsStreamsByNameInOrder) {
    // Written in reverse, so the expected order cannot come from the order of creation.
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
    // The path in the warning has no extension, and the text file beside it is passed over without
    // a line of its own.
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "Audio: \"Music/broken\" is no readable Ogg Vorbis file; skipped"));
    EXPECT_EQ(Logged.size(), 1u);
    EXPECT_TRUE(ClipLoader::LoadFolder("Nothing").empty());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// A RIFF WAVE file around the given sample bytes; `extensible` wraps the format in the extensible layout.
std::vector<std::uint8_t> WavFile(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                  const std::vector<std::uint8_t>& data, bool extensible = false) {
    std::vector<std::uint8_t> bytes;
    // Appends the lowest `count` bytes of the value, low byte first, as RIFF stores its numbers:
    // put(3, 4) gives 3, 0, 0, 0.
    auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    auto tag = [&bytes](std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); };
    tag("RIFF");
    // The overall size is left at zero, so a decoder that relied on it would find no chunks.
    put(0, 4);
    tag("WAVE");
    tag("LIST");  // an unrelated chunk of odd size, padded
    // The stored size leaves out the padding byte. A reader that skips 3 bytes instead of 4 lands
    // one byte early and misses the format chunk.
    put(3, 4);
    tag("abc");
    bytes.push_back(0);
    tag("fmt ");
    // The extensible layout adds 24 bytes to the basic 16: the extension's size, valid bits,
    // channel mask and a 16-byte format id.
    put(extensible ? 40 : 16, 4);
    put(extensible ? 0xFFFE : format, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame below: 176400 and 4 for 16-bit stereo at 44100 Hz.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (extensible) {
        put(22, 2);
        put(bits, 2);
        put(0, 4);
        // The real format code is the first two bytes of the format id. The other 14 are zero
        // here, so decoding must depend on the code alone.
        put(format, 2);
        bytes.insert(bytes.end(), 14, 0);
    }
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST_F(ClipLoaderTest, WavFilesOfEveryLayoutBecomeMonoClipsAtTheirRate) {
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::vector<float> Expected;
        int Rate;
    };
    float half = 0.5f;
    std::vector<std::uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    float quarter = -0.25f;
    std::memcpy(floats.data() + 4, &quarter, 4);
    // Integer samples are divided by their negative full scale: 0x4000 / 32768 = 0.5, and 24-bit
    // 0x400000 / 0x800000 = 0.5. 8-bit data is unsigned around 128, so 192 becomes 64 / 128 = 0.5
    // and 0 becomes -1.
    const Case cases[] = {
        // Left 0.5 and right -0.25 average to 0.125; then full scale negative on both.
        {"16-bit stereo",
         WavFile(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0xE0, 0x00, 0x80, 0x00, 0x80}),
         {0.125f, -1.0f},
         44100},
        {"8-bit mono", WavFile(1, 1, 8000, 8, {128, 192, 0}), {0.0f, 0.5f, -1.0f}, 8000},
        {"24-bit mono", WavFile(1, 1, 22050, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), {0.5f, -0.5f}, 22050},
        {"32-bit float mono", WavFile(3, 1, 48000, 32, floats), {0.5f, -0.25f}, 48000},
        {"extensible 16-bit", WavFile(1, 1, 32000, 16, {0x00, 0x40}, true), {0.5f}, 32000},
        // A frame cut short is dropped.
        {"cut short", WavFile(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0x40, 0x00}), {0.5f}, 44100},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, since all of them share the same checks.
        SCOPED_TRACE(c.Name);
        std::shared_ptr<const AudioClip> clip = ClipLoader::DecodeWav("wav", c.Bytes);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->SampleRate(), c.Rate);
        ASSERT_EQ(clip->SampleCount(), c.Expected.size());
        for (std::size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_FLOAT_EQ(clip->Samples()[i], c.Expected[i]);
        }
    }
}

TEST_F(ClipLoaderTest, BytesThatAreNoReadableWavGiveNoClip) {
    std::vector<std::uint8_t> noFormat = WavFile(1, 1, 8000, 16, {0, 0});
    // Offset 24 follows 12 bytes of RIFF header and 12 of the padded extra chunk. With its tag
    // spoiled the format chunk is passed over as unknown, and the data has no description.
    noFormat[24] = 'x';  // the format chunk's tag
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'R', 'I', 'F', 'F'},
        std::vector<std::uint8_t>(test::VorbisTone, test::VorbisTone + sizeof(test::VorbisTone)),
        WavFile(2, 1, 8000, 16, {0, 0}),     // compressed
        WavFile(1, 1, 8000, 12, {0, 0}),     // odd width
        WavFile(3, 1, 8000, 64, {0, 0}),     // double samples
        WavFile(1, 0, 8000, 16, {0, 0}),     // no channels
        WavFile(1, 1, 0, 16, {0, 0}),        // no rate
        WavFile(1, 1, 1000000, 16, {0, 0}),  // beyond any rate
        noFormat,
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(ClipLoader::DecodeWav("wav", bytes), nullptr);
    }
}

TEST_F(ClipLoaderTest, AFolderLoadsWavBesideVorbis) {
    Write("Music/a-side.ogg", test::VorbisTone);
    Write("Music/b-side.wav", WavFile(1, 1, 8000, 16, {0x00, 0x40}));
    // Has the RIFF marker but no WAVE one, so it is refused with the warning worded for WAV, while
    // the two good files still load in one list sorted across both formats.
    Write("Music/c-side.wav", "RIFF but no wave");
    std::vector<std::shared_ptr<const AudioClip>> clips = ClipLoader::LoadFolder("Music");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "a-side");
    EXPECT_EQ(clips[1]->Name(), "b-side");
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "Audio: \"Music/c-side\" is no readable WAV file; skipped"));
}

}  // namespace
}  // namespace tarvik

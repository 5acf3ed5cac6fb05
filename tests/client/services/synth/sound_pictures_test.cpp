// Renders every sound take and music layer to WAV under build/test-pictures/audio/, with a table of levels
// and spectrograms (one picture per sound, and contact sheets of them in catalogue order) for a person to
// look at and listen to. The checks catch a sound that is silent, clipped or not a number.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/services/audio/music_job.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/sfx_synth.h"
#include "host/render/images/png.h"
#include "host/render/shading/color.h"

namespace tarvik {
namespace {

// Every take and music layer is rendered to samples, measured, checked, saved as a WAV file and
// turned into a spectrogram. A spectrogram slides a window over the samples, transforms each
// position with the FFT and maps loudness to colour. Pictures are stored bottom row first
// throughout, and the contact sheets rely on this when they place their tiles. The path is
// relative, so the output lands under the directory the test is run from.
const std::filesystem::path Folder = "build/test-pictures/audio";
// Must stay a power of two, because Fft halves its input down to pairs. At 22050 Hz it spans about
// 46 ms and puts the frequency bins about 21.5 Hz apart.
constexpr int Window = 1024;
// Rows of a spectrogram, on a logarithmic scale from LowestHz to the top of the band.
constexpr int Bins = 128;
constexpr float LowestHz = 30.0f;
// Long sounds are squeezed to at most this many columns by moving the window further each time.
constexpr int MostColumns = 480;
// A sample at or beyond this is taken as clipped.
constexpr float FullScale = 0.999f;
// Compared with the RMS level, not the peak, so a single click in a silent buffer does not pass as
// sound.
constexpr float Silent = 0.01f;

// Builds the whole file in memory, header first, as 16-bit mono. The size fields are worked out
// from the sample count before any sample is written, so they must agree with the two bytes per
// sample put at the end.
void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            // Writes the lowest byte first whatever the machine's own order: 300 in two bytes
            // becomes 0x2C, 0x01.
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    auto tag = [&bytes](std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); };
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The size excludes the first eight bytes: 4 for the WAVE tag, 24 for the format chunk and 8
    // for the data header make 36. One second of sound gives 36 + 44100 = 44136.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(SfxSynth::Rate, 4);
    // Bytes per second, then bytes per frame, then bits per sample. All three follow from one
    // channel of two bytes and have to change together.
    put(SfxSynth::Rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float sample : samples) {
        // Clamping first keeps the result within 16 bits; a sample of 1.5 is stored as 32767 and
        // does not wrap to a negative value.
        auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        put(static_cast<std::uint16_t>(value), 2);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Transforms the array in place, and its length must be a power of two. It first reorders the
// entries by reversed index bits, then combines blocks of doubling length. The result is not
// scaled, so callers divide by a factor that suits their window.
void Fft(std::vector<std::complex<float>>& a) {
    std::size_t n = a.size();
    // Here j follows i with its bits reversed: for eight entries, i = 1, 2, 3, 4 gives j = 4, 2,
    // 6, 1.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Swaps each pair only once; without the test, the second visit would undo the first.
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
        std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                // Both inputs are read before either slot is overwritten, which is what lets the
                // transform work in place.
                std::complex<float> u = a[i + k];
                std::complex<float> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Dark blue through red to yellow-white, for 0..1.
Color32 Heat(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    auto channel = [](float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f); };
    // Red starts at 0.2 and green at about 0.57. Blue climbs to 0.8 just below 0.4, then drops to
    // nothing until about 0.73. So 0.5 gives pure red (229, 0, 0).
    return Color32{channel(3.0f * v - 0.6f), channel(3.0f * v - 1.7f),
                   channel(v < 0.4f ? 0.2f + 1.5f * v : 3.0f * v - 2.2f), 255};
}

// The height is not stored because it is always Bins; the pixel for a row and column is at row x
// Width + column.
struct Picture {
    int Width = 0;
    std::vector<Color32> Pixels;  // bottom row (lowest frequency) first
};

// Columns of 1024-sample Hann windows; 60 dB of range below full scale, frequency up the picture on a
// logarithmic scale (30 Hz at the bottom, 11 kHz at the top; each row shows the loudest bin it covers).
Picture Spectrogram(const std::vector<float>& samples) {
    int length = static_cast<int>(samples.size());
    // Rounds up so the width cannot pass MostColumns: 22050 samples give a hop of 46 and 480
    // columns. With the minimum hop of 16, a sound of 882 samples gets only 56.
    int hop = std::max(16, (length + MostColumns - 1) / MostColumns);
    Picture picture;
    // Even an empty sound gets one column, drawn as silence.
    picture.Width = std::max(1, (length + hop - 1) / hop);
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * Bins);
    std::vector<std::complex<float>> frame(Window);
    for (int column = 0; column < picture.Width; ++column) {
        for (int i = 0; i < Window; ++i) {
            // The window is centred on its column, so the first one begins 512 samples before the
            // sound. Positions outside the sound count as zero.
            int at = column * hop + i - Window / 2;
            float sample = at >= 0 && at < length ? samples[static_cast<std::size_t>(at)] : 0.0f;
            float hann = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / Window);
            // Every entry is refilled for each column, since the transform leaves its output in
            // the same buffer.
            frame[static_cast<std::size_t>(i)] = {sample * hann, 0.0f};
        }
        Fft(frame);
        constexpr float HzPerBin = static_cast<float>(SfxSynth::Rate) / Window;
        constexpr float TopHz = SfxSynth::Rate / 2.0f;
        for (int row = 0; row < Bins; ++row) {
            float low = LowestHz * std::pow(TopHz / LowestHz, static_cast<float>(row) / Bins);
            float high = LowestHz * std::pow(TopHz / LowestHz, static_cast<float>(row + 1) / Bins);
            // Starting at bin 1 leaves out the constant offset. Near the bottom, rows are narrower
            // than a bin, so neighbours repeat one; row 64 begins near 575 Hz and covers bins 26
            // and 27.
            int first = std::clamp(static_cast<int>(low / HzPerBin), 1, Window / 2 - 1);
            int last = std::clamp(static_cast<int>(high / HzPerBin), first, Window / 2 - 1);
            float magnitude = 0.0f;
            for (int bin = first; bin <= last; ++bin) {
                // A full-scale sine puts half its amplitude in this half of the spectrum, and the
                // Hann window averages one half, so it peaks near 1024 / 4 = 256. Dividing by that
                // makes it 1, or 0 dB.
                magnitude = std::max(magnitude, std::abs(frame[static_cast<std::size_t>(bin)]) / (Window / 4.0f));
            }
            // The floor avoids the logarithm of zero and gives -120 dB, which Heat clamps to its
            // darkest colour.
            float db = 20.0f * std::log10(std::max(magnitude, 1e-6f));
            picture.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.Width) +
                           static_cast<std::size_t>(column)] = Heat((db + 60.0f) / 60.0f);
        }
    }
    return picture;
}

// The vector must hold width x height pixels, which the callers pass bottom row first.
void WritePng(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& pixels) {
    std::vector<std::uint8_t> png = Png::Encode(width, height, pixels);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Tiles of the spectrograms, stretched to one size, five to a row, first sound at the top left.
void WriteSheet(const std::filesystem::path& path, const std::vector<Picture>& pictures) {
    constexpr int TileWidth = 240;
    constexpr int Gap = 4;
    constexpr int PerRow = 5;
    // Rounds up so a part-filled row still gets space: nine pictures take two rows.
    int rows = static_cast<int>((pictures.size() + PerRow - 1) / PerRow);
    int width = PerRow * (TileWidth + Gap);
    int height = rows * (Bins + Gap);
    std::vector<Color32> sheet(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                               Color32{40, 40, 40, 255});
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        // Rows count from the bottom of the sheet, so the order is flipped to put the first sound
        // on top. Of nine pictures, number 7 lands in row 0, column 2, at x = 488, y = 4.
        int row = rows - 1 - static_cast<int>(p) / PerRow;
        int x0 = static_cast<int>(p) % PerRow * (TileWidth + Gap);
        int y0 = row * (Bins + Gap) + Gap;
        for (int y = 0; y < Bins; ++y) {
            for (int x = 0; x < TileWidth; ++x) {
                // Picks the nearest column to the left, without blending. As x stays below
                // TileWidth, the result stays below the picture's width: for 56 columns, x = 239
                // reads column 55.
                int source = x * pictures[p].Width / TileWidth;
                sheet[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x0 + x)] =
                    pictures[p].Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pictures[p].Width) +
                                       static_cast<std::size_t>(source)];
            }
        }
    }
    WritePng(path, width, height, sheet);
}

struct Levels {
    float Seconds = 0.0f;
    float Peak = 0.0f;
    float Rms = 0.0f;
    int Clipped = 0;
    bool NaN = false;
};

Levels Measure(const std::vector<float>& samples) {
    Levels levels{.Seconds = static_cast<float>(samples.size()) / SfxSynth::Rate,
                  .Peak = SfxSynth::Peak(samples),
                  .Rms = SfxSynth::Rms(samples),
                  .NaN = SfxSynth::HasNaN(samples)};
    // The absolute value counts clipping at both ends of the range.
    levels.Clipped = static_cast<int>(
        std::count_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) >= FullScale; }));
    return levels;
}

std::string LevelLine(const std::string& name, const Levels& l) {
    // The floors keep silence printable, as -120 dB; a peak of 0.5 shows as -6.0 dB.
    return fmt::format("{:<28} {:6.3f} s  peak {:5.3f} ({:6.1f} dB)  rms {:5.3f} ({:6.1f} dB)  clipped {}{}\n", name,
                       l.Seconds, l.Peak, 20.0f * std::log10(std::max(l.Peak, 1e-6f)), l.Rms,
                       20.0f * std::log10(std::max(l.Rms, 1e-6f)), l.Clipped, l.NaN ? "  NaN" : "");
}

// The checks are not fatal, so a sound that fails is still written and drawn for someone to
// examine.
void CheckAudible(const std::string& name, const Levels& levels) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(levels.NaN);
    EXPECT_EQ(levels.Clipped, 0);
    EXPECT_GE(levels.Rms, Silent);
}

TEST(SoundPictures, EverySoundAndMusicLayerIsWrittenMeasuredAndDrawn) {
    // The folders must exist before any write, because an output stream does not create them.
    std::filesystem::create_directories(Folder / "wav");
    std::filesystem::create_directories(Folder / "spectrograms");
    std::string table;
    std::vector<Picture> firstTakes;
    for (const SfxEntry& entry : SfxCatalog::All()) {
        for (int variant = 0; variant < entry.Variants; ++variant) {
            std::string name = fmt::format("{:02}_{}_{}", static_cast<int>(entry.Id), entry.Key, variant);
            std::vector<float> samples = SfxBank::Render(static_cast<int>(entry.Id), variant);
            Levels levels = Measure(samples);
            CheckAudible(name, levels);
            table += LevelLine(name, levels);
            WriteWav(Folder / "wav" / (name + ".wav"), samples);
            if (variant == 0) {
                Picture picture = Spectrogram(samples);
                WritePng(Folder / "spectrograms" / (name + ".png"), picture.Width, Bins, picture.Pixels);
                // The picture is moved only after its own file is written, as its pixels are gone
                // from here afterwards.
                firstTakes.push_back(std::move(picture));
            }
        }
    }
    std::vector<Picture> music;
    // Relies on the first four layer values being a theme's layers: job 6 becomes layer 1 of theme
    // 1.
    for (int job = 0; job < 9; ++job) {
        // The director's order: theme 0's four layers, the shop loop, theme 1's four layers.
        MusicLayer layer = job == 4 ? MusicLayer::Shop : static_cast<MusicLayer>(job < 4 ? job : job - 5);
        int theme = job > 4 ? 1 : 0;
        MusicJob render(layer, theme);
        while (!render.Step(64)) {
        }
        std::vector<float> samples = render.TakeData();
        std::string name = fmt::format("music_{}_{}", MusicLayerName(layer), theme);
        Levels levels = Measure(samples);
        CheckAudible(name, levels);
        table += LevelLine(name, levels);
        WriteWav(Folder / "wav" / (name + ".wav"), samples);
        Picture picture = Spectrogram(samples);
        WritePng(Folder / "spectrograms" / (name + ".png"), picture.Width, Bins, picture.Pixels);
        music.push_back(std::move(picture));
    }
    std::ofstream(Folder / "levels.txt") << table;

    // Twenty pictures make four full rows. The last group may be shorter: 79 sounds end with one
    // named 60-78, the numbers being catalogue ids.
    for (std::size_t first = 0; first < firstTakes.size(); first += 20) {
        std::size_t last = std::min(firstTakes.size(), first + 20);
        std::vector<Picture> group(firstTakes.begin() + static_cast<std::ptrdiff_t>(first),
                                   firstTakes.begin() + static_cast<std::ptrdiff_t>(last));
        WriteSheet(Folder / fmt::format("sheet_{:02}-{:02}.png", first, last - 1), group);
    }
    WriteSheet(Folder / "sheet_music.png", music);
    EXPECT_TRUE(std::filesystem::exists(Folder / "levels.txt"));
}

}  // namespace
}  // namespace tarvik

#pragma once

// The set-up and capture shared by the UI picture tests that run once per language: each test gets an empty data
// folder of its own, the language from the command line and no display scaling, and its pictures go to
// build/test-pictures/<area>/<name>_<lang>_<width>x<height>.png for a person to look at.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/launch_options.h"
#include "host/render/gpu/texture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/picture_fixture.h"

namespace tarvik::test {

struct PictureSize {
    int W;
    int H;
};

/// A wide monitor, a laptop, a phone held sideways and a small netbook.
inline constexpr PictureSize PictureSizes[] = {{1280, 720}, {1920, 1080}, {844, 390}, {1024, 600}};

/// Points the folders at a fresh temporary data folder named `prefix` and the running test, starts the game in
/// `lang` at no display scaling, and clears the language and the UI skin. Returns the data folder.
inline std::filesystem::path BeginUiLanguage(std::string_view prefix, const char* lang) {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data);
    Folders::Override(data, data / "cache");
    Preferences::Reload();
    CommandLine::SetArgs({"-tarvik-lang", lang});
    Platform::SetDpi(0);
    Loc::ResetForTests();
    UiSkin::ResetForTests();
    return data;
}

/// Undoes `BeginUiLanguage`, leaving the data folder on disk.
inline void EndUiLanguage() {
    CommandLine::SetArgs({});
    Platform::Reset();
    Loc::ResetForTests();
    UiSkin::ResetForTests();
    Folders::Override(std::nullopt, std::nullopt);
    Preferences::Reload();
}

/// The file name of a picture of `name` in `lang` at `size`.
inline std::string PictureFile(const std::string& name, std::string_view lang, PictureSize size) {
    return name + "_" + std::string(lang) + "_" + std::to_string(size.W) + "x" + std::to_string(size.H) + ".png";
}

/// Writes `pixels` into build/test-pictures/`area`/ and checks that the frame drawn left no control off the screen.
inline void SaveUiPicture(const std::string& area, const std::string& name, std::string_view lang, PictureSize size,
                          const Texture& pixels) {
    const std::string file = PictureFile(name, lang, size);
    // The screen behind the game is opaque: blending leaves alpha below 1 under translucent boxes, which a picture
    // viewer would show lighter than the game does.
    std::vector<Color32> opaque(pixels.Pixels().begin(), pixels.Pixels().end());
    for (Color32& c : opaque) {
        c.A = 255;
    }
    Texture picture(pixels.Width(), pixels.Height());
    picture.SetPixels(opaque);
    WriteTestPicture(area, file, picture.EncodeToPng());
    Rect first;
    EXPECT_EQ(UiSkin::CountOffscreen(1, first), 0) << file << " " << first.X << "," << first.Y;
}

}  // namespace tarvik::test

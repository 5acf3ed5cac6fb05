#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// Where the game runs, as the display rules see it.
enum class DisplayPlatform : std::int32_t { Desktop = 0, Web = 1, Mobile = 2, Editor = 3 };

/// The interface size: the automatic choice or the player's.
enum class UiSize : std::int32_t { Auto = -1, Small = 0, Normal = 1, Large = 2, XLarge = 3 };

/// The display the window is on.
struct DisplayEnv {
    DisplayPlatform Platform = DisplayPlatform::Desktop;
    /// Pixels.
    int DisplayWidth = 0;
    int DisplayHeight = 0;
    /// 0 or less when unknown.
    float Dpi = 0.0f;
    /// The display's work area (without panels and docks); 0 when unknown.
    int WorkWidth = 0;
    int WorkHeight = 0;
};

/// What start-up does with the window.
struct DisplayDecision {
    /// Change the window.
    bool Apply = false;
    /// The command line owns the window.
    bool Locked = false;
    bool FullScreen = false;
    int Width = 0;
    int Height = 0;
    /// Centre the window after applying.
    bool Center = false;
    /// For the log.
    std::string Reason;
};

/// The window the player last chose.
struct DisplayPrefs {
    static constexpr int NothingStored = -1;
    static constexpr int FullScreen = 0;
    static constexpr int Windowed = 1;

    int Mode = NothingStored;
    /// 0 when not stored.
    int WindowWidth = 0;
    int WindowHeight = 0;
};

}  // namespace tarvik

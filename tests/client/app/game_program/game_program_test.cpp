// The game program itself, run as a player runs it: installed with a broken resources folder, installed as a release,
// and in a real window on a desktop that refuses full screen.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/screens/title_layout.h"
#include "client/net/build_info.h"
#include "client/ui/kit/ui_skin.h"
#include "host/system/child_process.h"
#include "support/virtual_display.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a program wrote, line by line, as it runs.
class Transcript {
public:
    ChildProcess::LineHandler Handler() {
        return [this](std::string_view line) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(line);
        };
    }
    [[nodiscard]] std::string Text() {
        std::lock_guard lock(_mutex);
        std::string text;
        for (const std::string& line : _lines) {
            text += line + "\n";
        }
        return text;
    }
    [[nodiscard]] bool Has(std::string_view part) { return Text().find(part) != std::string::npos; }
    // Waits until a line holds `part`; false when `limit` passes first.
    bool Await(std::string_view part, std::chrono::milliseconds limit) {
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            if (Has(part)) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return Has(part);
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

// A folder of the test's own beside the game, removed afterwards.
class Scratch {
public:
    Scratch() : _path(fs::path(TARVIK_GAME).parent_path() / ("game-program-test-" + std::to_string(::getpid()))) {
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(_path, error);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    [[nodiscard]] const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// The game laid out as `cmake --install` lays it out, with a share/tarvik of its own that starts empty.
fs::path InstallWithoutResources(const fs::path& prefix) {
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "tarvik");
    fs::path program = prefix / "bin" / "tarvik";
    std::error_code error;
    fs::create_hard_link(TARVIK_GAME, program, error);
    if (error) {
        fs::copy_file(TARVIK_GAME, program);
    }
    return program;
}

void WriteFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(GameProgram, WithoutItsResourcesTheGameSaysWhatIsMissingAndWhereItLooked) {
    Scratch scratch;
    const fs::path program = InstallWithoutResources(scratch.Path());
    const fs::path share = scratch.Path() / "share" / "tarvik";

    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Files;
        std::vector<std::string> Said;
    };
    const std::vector<Case> cases = {
        {"an empty folder",
         {},
         {"Localization/en.json: missing", "Localization/ko.json: missing", "Shaders/gui_quad.shader: missing",
          "Shaders/TarvikWater.shader: missing", share.string()}},
        {"a damaged table and shader",
         {{"Localization/en.json", "{\"ui.title.quit\": "}, {"Shaders/TarvikProp.shader", "no shader at all\n"}},
         {"Localization/en.json: damaged", "Shaders/TarvikProp.shader: damaged (line 1"}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] : c.Files) {
            WriteFile(share / name, text);
        }
        Transcript errors;
        ChildProcess::Options options;
        options.OnErrorLine = errors.Handler();
        std::string error;
        std::unique_ptr<ChildProcess> game =
            ChildProcess::Start(program.string(), {"-tarvik-headless"}, options, error);
        ASSERT_NE(game, nullptr) << error;
        const auto start = std::chrono::steady_clock::now();
        std::optional<int> exit = game->Wait(30s);
        ASSERT_TRUE(exit) << c.Name << ": the game did not stop by itself";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.Name << ": it stops at once";
        EXPECT_NE(*exit, 0) << c.Name;
        for (const std::string& said : c.Said) {
            EXPECT_TRUE(errors.Has(said)) << c.Name << ": no \"" << said << "\" in\n" << errors.Text();
        }
        // A missing map folder is no reason not to start: the title says which map is missing.
        EXPECT_FALSE(errors.Has("Maps")) << c.Name;
    }
}

// Runs xdotool to its end; its output, or none when it failed or is not there.
std::optional<std::string> RunTool(const std::vector<std::string>& args) {
    Transcript output;
    ChildProcess::Options options;
    options.OnOutputLine = output.Handler();
    std::string error;
    std::unique_ptr<ChildProcess> tool = ChildProcess::Start("xdotool", args, options, error);
    if (tool == nullptr || tool->Wait(30s) != 0) {
        return std::nullopt;
    }
    return output.Text();
}

// In a window the message stays until the player closes it, by key or by its button, and the game then still exits
// with a failure.
TEST(GameProgram, WithoutItsResourcesTheWindowWaitsForThePlayerAndClosingItFails) {
    VirtualDisplay display;
    std::string error;
    if (!display.Start(error, "1280x720")) {
        GTEST_SKIP() << "no virtual X server: " << error;
    }
    if (!RunTool({"--version"})) {
        GTEST_SKIP() << "no xdotool to send the events";
    }
    Scratch scratch;
    const fs::path program = InstallWithoutResources(scratch.Path());
    ScopedVariable variable("DISPLAY", display.Name().c_str());
    ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    ScopedVariable audio("SDL_AUDIODRIVER", "dummy");
    // The close button's centre on a 1280 x 720 window: its margin there is 720 / 24.
    const std::vector<std::pair<const char*, std::vector<std::string>>> closings = {
        {"Escape", {"key", "Escape"}},
        {"Enter", {"key", "Return"}},
        {"the Close button", {"mousemove", "--window", "%1", "1180", "670", "click", "1"}},
    };
    for (const auto& [name, action] : closings) {
        Transcript errors;
        ChildProcess::Options options;
        options.OnErrorLine = errors.Handler();
        std::unique_ptr<ChildProcess> game = ChildProcess::Start(program.string(), {}, options, error);
        ASSERT_NE(game, nullptr) << error;
        ASSERT_TRUE(errors.Await("Localization/en.json: missing", 30s)) << errors.Text();
        EXPECT_FALSE(game->Wait(2s)) << name << ": the window closed by itself";
        std::vector<std::string> args = {"search", "--sync", "--name", "^Tarvik", "windowfocus", "--sync"};
        if (action.front() == "key") {
            args.insert(args.end(), action.begin(), action.end());
        } else {
            args = {"search", "--sync", "--name", "^Tarvik"};
            args.insert(args.end(), action.begin(), action.end());
        }
        ASSERT_TRUE(RunTool(args)) << name;
        std::optional<int> exit = game->Wait(15s);
        ASSERT_TRUE(exit) << name << ": the window did not close";
        EXPECT_NE(*exit, 0) << name;
    }
}

// Runs the install-time script that writes an installed game's build information, for a source tree.
std::optional<BuildInfo> InstalledBuildInfo(const fs::path& sourceTree, const fs::path& output) {
    std::string error;
    std::unique_ptr<ChildProcess> cmake =
        ChildProcess::Start(TARVIK_CMAKE,
                            {"-DTARVIK_SOURCE_DIR=" + sourceTree.string(), "-DTARVIK_VERSION=0.1.0",
                             "-DTARVIK_BUILD_INFO=" + output.string(), "-P",
                             std::string(TARVIK_SOURCE_ROOT) + "/cmake/TarvikBuildInfo.cmake"},
                            {}, error);
    if (cmake == nullptr || cmake->Wait(60s) != 0) {
        return std::nullopt;
    }
    std::ifstream file(output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return BuildInfo::FromJson(text);
}

TEST(GameProgram, AnInstalledGameIsAReleaseBuildWithABuildNumber) {
    Scratch scratch;
    // Installed as the README says: the version's base number and the commits so far.
    const fs::path prefix = scratch.Path() / "prefix";
    std::string error;
    std::unique_ptr<ChildProcess> install = ChildProcess::Start(
        TARVIK_CMAKE, {"--install", fs::path(TARVIK_GAME).parent_path().string(), "--prefix", prefix.string()}, {},
        error);
    ASSERT_NE(install, nullptr) << error;
    ASSERT_EQ(install->Wait(120s), 0);
    ASSERT_TRUE(fs::exists(prefix / "bin" / "tarvik"));
    std::ifstream file(prefix / "share" / "tarvik" / "TarvikBuildInfo.json", std::ios::binary);
    const std::optional<BuildInfo> fromGit =
        BuildInfo::FromJson(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(fromGit);
    EXPECT_FALSE(fromGit->IsDev());
    EXPECT_EQ(fromGit->Version, BuildInfo::PackageVersion);
    EXPECT_EQ(fromGit->Channel, "stable");
    if (fs::exists(fs::path(TARVIK_SOURCE_ROOT) / ".git")) {
        EXPECT_GT(fromGit->BuildNumber, 100000);
        EXPECT_EQ(fromGit->Commit.size(), 12u) << fromGit->Commit;
    }
    EXPECT_FALSE(fromGit->BuiltAt.empty());

    // The game run from the tree it was built in finds no such file and stays a development build.
    EXPECT_TRUE(BuildInfo::Load().IsDev());

    // A tree without git history (a source archive) counts no commits, and is still a release.
    fs::create_directories(scratch.Path() / "archive");
    std::optional<BuildInfo> fromArchive = InstalledBuildInfo(scratch.Path() / "archive", scratch.Path() / "a.json");
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->BuildNumber, 100000);
    EXPECT_EQ(fromArchive->Commit, "");
    EXPECT_FALSE(fromArchive->IsDev());
}

// Where the title draws a button on a window of this size, in window pixels: the centre of the rect.
glm::vec2 TitleButtonCentre(Rect TitleLayout::*button, glm::vec2 window, float userScale) {
    const float scale = UiSkin::ComputeScale(window.y, window.x, window.y, 96.0f, userScale, 0.0f);
    const TitleLayout layout = TitleLayout::For(window.x / scale, window.y / scale);
    const Rect& r = layout.*button;
    return {(r.X + r.Width / 2) * scale, (r.Y + r.Height / 2) * scale};
}

// A desktop with no window manager leaves the window as it opened when the game asks for full screen. The game
// must say so, and lay itself out, draw and take clicks at the window's real size: a click on "Tutorial" starts it.
// Full screen asked for on the command line keeps the window it opened; a first start, whose default is full screen,
// goes on in the default window, says which, and remembers that it is in a window.
TEST(GameProgram, OnADesktopThatRefusesFullScreenClicksLandWhereTheButtonsAreDrawn) {
    struct Case {
        const char* Name;
        const char* Screen;
        std::vector<std::string> Args;
        int Width;
        int Height;
        bool StoresWindow;
        /// The interface size that the display's own size gives it (a small screen's is large).
        float UserScale;
    };
    const std::vector<Case> cases = {
        {"the command line's full screen",
         "1920x1080",
         {"-screen-fullscreen", "1", "-tarvik-lang", "en"},
         1280,
         720,
         false,
         1.0f},
        {"a first start", "1920x1080", {"-tarvik-lang", "en"}, 1536, 864, true, 1.0f},
        // The window that opened is larger than this display; the one it goes on in fits it, below a title bar.
        {"a first start on a small screen", "1024x600", {"-tarvik-lang", "en"}, 1024, 560, true, 1.2f},
    };
    for (const Case& c : cases) {
        VirtualDisplay display;
        std::string error;
        if (!display.Start(error, c.Screen)) {
            GTEST_SKIP() << "no virtual X server: " << error;
        }
        if (!RunTool({"--version"})) {
            GTEST_SKIP() << "no xdotool to send the events";
        }
        Scratch scratch;
        ScopedVariable variable("DISPLAY", display.Name().c_str());
        ScopedVariable driver("SDL_VIDEODRIVER", "x11");
        ScopedVariable audio("SDL_AUDIODRIVER", "dummy");
        ScopedVariable data("XDG_DATA_HOME", (scratch.Path() / "data").c_str());
        ScopedVariable cache("XDG_CACHE_HOME", (scratch.Path() / "cache").c_str());
        Transcript log;
        ChildProcess::Options options;
        options.OnErrorLine = log.Handler();
        std::unique_ptr<ChildProcess> game = ChildProcess::Start(TARVIK_GAME, c.Args, options, error);
        ASSERT_NE(game, nullptr) << error;

        ASSERT_TRUE(log.Await("[Display] full screen refused", 60s)) << c.Name << "\n" << log.Text();
        const std::string width = "WIDTH=" + std::to_string(c.Width) + "\n";
        const std::string height = "HEIGHT=" + std::to_string(c.Height) + "\n";
        std::optional<std::string> geometry;
        for (auto waited = 0ms; waited < 5s; waited += 100ms) {
            geometry = RunTool({"search", "--sync", "--name", "^Tarvik$", "getwindowgeometry", "--shell"});
            if (geometry && geometry->find(width) != std::string::npos && geometry->find(height) != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(geometry) << c.Name;
        EXPECT_NE(geometry->find(width), std::string::npos) << c.Name << "\n" << *geometry;
        EXPECT_NE(geometry->find(height), std::string::npos) << c.Name << "\n" << *geometry;
        // The log names the window that the game goes on in, not the one that full screen was refused in.
        EXPECT_TRUE(log.Has("staying in a window of " + std::to_string(c.Width) + "x" + std::to_string(c.Height)))
            << c.Name << "\n"
            << log.Text();

        // The opening plays for a few seconds; then the title menu takes clicks.
        std::this_thread::sleep_for(6s);
        const glm::vec2 tutorial = TitleButtonCentre(
            &TitleLayout::Tutorial, {static_cast<float>(c.Width), static_cast<float>(c.Height)}, c.UserScale);
        ASSERT_TRUE(RunTool({"search", "--sync", "--name", "^Tarvik$", "mousemove", "--window", "%1",
                             std::to_string(static_cast<int>(tutorial.x)), std::to_string(static_cast<int>(tutorial.y)),
                             "click", "1"}));
        EXPECT_TRUE(log.Await("[GameApp] tutorial started", 20s)) << c.Name << "\n" << log.Text();
        game->Kill();

        std::ifstream file(scratch.Path() / "data" / "tarvik" / "preferences.txt", std::ios::binary);
        const std::string prefs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(prefs.find("Tarvik.Display.Mode\t1") != std::string::npos, c.StoresWindow) << c.Name << "\n" << prefs;
    }
}

}  // namespace
}  // namespace tarvik

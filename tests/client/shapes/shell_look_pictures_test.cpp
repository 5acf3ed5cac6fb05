// Renders shells in flight on a battle island, with their shapes, halos, trails and muzzle flashes, into
// build/test-pictures/shapes/ for a person to look at.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/shapes/muzzle_variants.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/terrain/tank_view.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;

class FlightPictures : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        MuzzleVariants::Reset();
        _target = std::make_shared<RenderTexture>(Width, Height);
        Eye->Target = _target;
    }

    void Aim(glm::vec3 focus, float distance, float yaw, float pitch) {
        float p = glm::radians(pitch);
        float y = glm::radians(yaw);
        glm::vec3 forward{std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
        Eye->Transform().SetPosition(focus - forward * distance);
        Eye->Transform().SetLocalEulerAngles({pitch, yaw, 0.0f});
        Eye->FarClip = distance * 8.0f;
    }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) {
        Eye->Render();
        Texture picture(Width, Height);
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, Width, Height, 0, 0);
        RenderTexture::SetActive(nullptr);
        std::vector<Color32> pixels(picture.Pixels().begin(), picture.Pixels().end());
        std::filesystem::create_directories("build/test-pictures/shapes");
        auto bytes = Png::Encode(Width, Height, pixels);
        std::ofstream("build/test-pictures/shapes/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::set<std::uint32_t> colours;
        for (Color32 c : pixels) {
            colours.insert(static_cast<std::uint32_t>(c.R) << 16 | static_cast<std::uint32_t>(c.G) << 8 | c.B);
        }
        return static_cast<int>(colours.size());
    }

    [[nodiscard]] glm::vec3 Ground(int seat) const { return World->Tank(seat)->Transform().Position(); }

    /// Flies a fan of shells from one tank toward another for a number of frames.
    void Fly(const std::vector<std::string>& weapons, int frames, float spread, float arc) {
        glm::vec3 from = Ground(0) + glm::vec3(0.0f, 0.6f, 0.0f);
        glm::vec3 to = Ground(1) + glm::vec3(0.0f, 0.6f, 0.0f);
        std::vector<ProjectileView*> shells;
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            ProjectileView& shell = World->Shell(static_cast<int>(i));
            shell.Launch(from, weapons[i], Hex(), false);
            shells.push_back(&shell);
        }
        _path = [=](std::size_t i, int f) {
            float t = static_cast<float>(f) / 90.0f;
            float lane = static_cast<float>(i) - 0.5f * static_cast<float>(weapons.size() - 1);
            glm::vec3 p = from + (to - from) * t + glm::vec3(0.0f, 0.0f, spread) * lane * t * 2.0f;
            p.y += std::sin(t * 3.14159f) * (arc + static_cast<float>(i) * 0.5f);
            return p;
        };
        for (int f = 1; f <= frames; ++f) {
            for (std::size_t i = 0; i < shells.size(); ++i) {
                shells[i]->MoveTo(_path(i, f));
            }
            Frames(1);
        }
    }

    std::function<glm::vec3(std::size_t, int)> _path;

private:
    std::shared_ptr<RenderTexture> _target;
};

TEST_F(FlightPictures, ShellsWithTheirOwnTrails) {
    const std::vector<std::string> weapons{"standard", "chainbolt", "twister", "warpshell", "fogshell", "firespill"};
    Fly(weapons, 46, 1.1f, 2.6f);
    Aim(_path(2, 38), 10.0f, 12.0f, 18.0f);
    Frames(1);
    EXPECT_GT(Picture("flight-trails"), 400);
    // Close by, the full level; far off, the lite one at its least on-screen size.
    Aim(_path(3, 47), 4.0f, 25.0f, 12.0f);
    Frames(1);
    EXPECT_GT(Picture("flight-close"), 400);
    Aim(_path(2, 48), 45.0f, 12.0f, 30.0f);
    Frames(1);
    EXPECT_GT(Picture("flight-far"), 300);
}

TEST_F(FlightPictures, MoreShapesInFlight) {
    const std::vector<std::string> weapons{"drill", "boltshell", "jamshell", "slicer", "floodshell", "nova_core"};
    Fly(weapons, 40, 1.2f, 2.4f);
    Aim(_path(2, 34), 10.0f, 8.0f, 20.0f);
    Frames(1);
    EXPECT_GT(Picture("flight-shapes"), 400);
}

TEST_F(FlightPictures, GlowingShellsUpClose) {
    // Shells whose glow layers are closed bodies: each must read as a solid glowing shape, its near facets in front.
    const std::vector<std::string> weapons{"lance", "boltshell", "warpshell", "quakeshell"};
    Fly(weapons, 40, 0.5f, 1.6f);
    Aim(_path(1, 40) + glm::vec3(0.0f, 0.0f, 0.25f), 3.0f, 60.0f, 14.0f);
    Frames(1);
    EXPECT_GT(Picture("flight-glow"), 300);
}

TEST_F(FlightPictures, MuzzleFlashes) {
    // A few frames after the shots, from beside the firing tank.
    const std::vector<std::string> weapons{"standard", "nova_core", "twister", "swallow"};
    glm::vec3 shot = Ground(1) - Ground(0);
    float heading = glm::degrees(std::atan2(shot.x, shot.z));
    // From the side of the shot, a little behind the guns.
    Aim(Ground(0) + glm::normalize(glm::vec3(shot.x, 0.0f, shot.z)) * 0.8f + glm::vec3(0.0f, 0.8f, 0.0f), 4.6f,
        heading - 80.0f, 16.0f);
    Fly(weapons, 3, 1.4f, 2.0f);
    EXPECT_GT(Picture("muzzle-flashes"), 300);
}

}  // namespace
}  // namespace tarvik

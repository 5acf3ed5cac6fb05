// Renders shells in flight on a battle island, with their shapes, halos, trails and muzzle flashes, into
// build/test-pictures/shapes/ for a person to look at.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/fx/projectile_view.h"
#include "client/world/shapes/muzzle_variants.h"
#include "client/world/terrain/tank_view.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

class FlightPictures : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        MuzzleVariants::Reset();
        Eye->Target = PictureTarget();
    }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) { return Snap("shapes", name); }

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

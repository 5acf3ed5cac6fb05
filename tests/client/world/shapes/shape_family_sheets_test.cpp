// Close-up sheets of the shell shapes family by family, each shape in its full and its lite build
// side by side, from the battle camera's angle under the battle sun, written into
// build/test-pictures/shapes/ for a person to look at.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/shapes/shape_recipes.h"
#include "host/scene/scene.h"
#include "shape_sheet.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

constexpr int Columns = 4;
constexpr int CellPixels = 300;
constexpr float CellWorld = 2.1f;

struct Family {
    const char* Name;
    std::vector<std::string> Ids;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families{
        {"tactical",
         {"saw_disc", "pinwheel", "hex_mushroom", "skip_lens", "light_spear", "swallow_dart", "mole_paddles",
          "brick_wall"}},
        {"heavy", {"armored_drill", "void_pipe", "slit_egg", "strata_stack", "rack_pod", "hot_rock"}},
        {"special", {"keel_wedge", "coil_dumbbell", "flask", "stick_bundle", "droplet", "fire_drop", "hex_shield"}},
        {"disaster", {"spiked_core", "crackle_crystal", "vane_funnel", "rain_cloud", "crowned_orb", "vented_can"}},
        {"mobility",
         {"ring_capsule", "piston_capsule", "twin_capsule", "magnet_capsule", "pedestal_capsule", "petal_capsule",
          "scope_capsule"}},
        {"vision", {"lens_can", "antenna_can", "chimney_can", "net_bag", "net_shred", "puffball"}},
        // The tier marks on a few base shapes.
        {"marks", {"ogive_fins+hazard", "split_canister+hazard+hoop", "clod+hoop", "ring_capsule+glowring"}},
    };
    return families;
}

class ShapeFamilySheets : public test::ShapeSheetTest {
protected:
    /// Renders one family and saves it; the number of distinct colours.
    static int Sheet(const std::string& name, const std::vector<std::string>& ids, float yaw) {
        test::AddBattleSun();
        int cells = static_cast<int>(ids.size()) * 2;
        int rows = (cells + Columns - 1) / Columns;
        glm::quat view = test::SheetView();
        glm::vec3 right = view * glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 up = view * glm::vec3(0.0f, 1.0f, 0.0f);
        glm::quat turn = ShapeRecipes::Q(0.0f, test::BattleYawDegrees + yaw, 0.0f);
        for (int i = 0; i < cells; ++i) {
            const int column = i % Columns;
            const int row = i / Columns;
            float x = (static_cast<float>(column) + 0.5f) * CellWorld;
            float y = -(static_cast<float>(row) + 0.5f) * CellWorld;
            test::PlaceShape(ids[static_cast<std::size_t>(i / 2)], i % 2 == 1, right * x + up * y, turn);
        }
        float sheetWidth = static_cast<float>(Columns) * CellWorld;
        return test::ShootSheet(name, Columns * CellPixels, rows * CellPixels, rows, CellWorld, sheetWidth);
    }
};

TEST_F(ShapeFamilySheets, EachFamilyUpClose) {
    for (const Family& family : Families()) {
        // Flying across the view to the right, then coming in towards the camera.
        EXPECT_GT(Sheet(std::string(family.Name) + "-side", family.Ids, 65.0f), 100) << family.Name;
        EXPECT_GT(Sheet(std::string(family.Name) + "-front", family.Ids, 140.0f), 100) << family.Name;
    }
}

}  // namespace
}  // namespace tarvik

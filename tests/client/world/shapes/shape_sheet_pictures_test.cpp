// Renders every registered shell shape in its full and its lite build, side by side, under the
// battle sun into build/test-pictures/shapes/ for a person to look at.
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
constexpr int CellPixels = 180;
constexpr float CellWorld = 2.3f;

class ShapeSheetPictures : public test::ShapeSheetTest {
protected:
    /// Renders the sheet and saves it; the number of distinct colours.
    /// `yaw` turns the shells' noses about the world's up axis, from the camera's own heading.
    static int Sheet(const std::string& name, const std::vector<std::string>& ids, float yaw) {
        test::AddBattleSun();
        int rows = (static_cast<int>(ids.size()) + Columns - 1) / Columns;
        int width = Columns * 2 * CellPixels;
        int height = rows * CellPixels;
        glm::quat view = test::SheetView();
        glm::vec3 right = view * glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 up = view * glm::vec3(0.0f, 1.0f, 0.0f);
        glm::quat turn = ShapeRecipes::Q(0.0f, test::BattleYawDegrees + yaw, 0.0f);
        for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
            int column = i % Columns;
            int row = i / Columns;
            float x = (static_cast<float>(2 * column) + 0.5f) * CellWorld;
            float y = -(static_cast<float>(row) + 0.5f) * CellWorld;
            test::PlaceShape(ids[i], false, right * x + up * y, turn);
            test::PlaceShape(ids[i], true, right * (x + CellWorld) + up * y, turn);
        }
        float sheetWidth = static_cast<float>(Columns * 2) * CellWorld;
        return test::ShootSheet(name, width, height, rows, CellWorld, sheetWidth);
    }
};

TEST_F(ShapeSheetPictures, EveryShapeInBothLevelsOfDetail) {
    const std::vector<std::string>& ids = ShapeRecipes::ShapeIds();
    // Flying across the view to the right, a little towards the camera.
    EXPECT_GT(Sheet("sheet-side", ids, 65.0f), 200);
    // Coming in towards the camera, nose to the sun.
    EXPECT_GT(Sheet("sheet-front", ids, 140.0f), 200);
}

}  // namespace
}  // namespace tarvik

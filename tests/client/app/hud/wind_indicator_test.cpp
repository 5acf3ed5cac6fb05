/*
 * Checks the wind indicator's static helpers: the wind's direction as the camera sees it, the
 * opacity of pixels in its line images, and its label. The helpers are called directly with plain
 * values, and only the label tests need a language.
 */
#include "client/app/hud/wind_indicator.h"

#include <cmath>

#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"

namespace tarvik {
namespace {

TEST(WindIndicatorTest, RelativeDirectionTurnsTheWindIntoTheCamerasFrame) {
    // The result has length 1: (3, 4) / 5 = (0.6, 0.8).
    const glm::vec2 d = WindIndicator::RelativeDirection({3.0f, 4.0f}, 0.0f);
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_NEAR(d.y, 0.8f, 1e-6f);
    // With x passed first, the angle is measured from the y axis towards x.
    EXPECT_NEAR(std::atan2(d.x, d.y) * 57.29578f, 36.87f, 0.01f);
    const glm::vec2 turned = WindIndicator::RelativeDirection({1.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // A wind this weak, about 0.007 long, gives exactly zero instead of a unit direction.
    EXPECT_EQ(WindIndicator::RelativeDirection({0.005f, 0.005f}, 30.0f), glm::vec2(0.0f));
}

TEST(WindIndicatorTest, LineImagesAreOpaqueOnTheLinesAndClearAwayFromThem) {
    const auto arrow = WindIndicator::ArrowLines();
    // On the shaft, half a line width off it, and far from every stroke.
    EXPECT_EQ(WindIndicator::LineAlpha(31, 30, arrow, 3.0f), 255);
    EXPECT_EQ(WindIndicator::LineAlpha(35, 30, arrow, 3.0f), 0);
    EXPECT_EQ(WindIndicator::LineAlpha(2, 60, arrow, 3.0f), 0);
    // Column 34 is fully opaque and column 35 fully clear, so the stroke's edge falls between
    // these neighbours.
    EXPECT_EQ(WindIndicator::LineAlpha(34, 30, arrow, 3.0f), 255);
    // The gust's middle stroke lies along y = 32.
    EXPECT_EQ(WindIndicator::LineAlpha(20, 31, WindIndicator::GustLines(), 2.4f), 255);
    EXPECT_EQ(WindIndicator::LineAlpha(20, 28, WindIndicator::GustLines(), 2.4f), 0);
    // Without any lines every distance test has nothing to meet, and the pixel stays clear.
    EXPECT_EQ(WindIndicator::LineAlpha(0, 0, {}, 3.0f), 0);
}

class WindLabelTest : public test::LocTest {};

TEST_F(WindLabelTest, LabelShowsTheStrengthCalmOrTheFogNote) {
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(WindIndicator::Label(5, false), Loc::F("ui.b.hud.wind_line", "5"));
    // Zero strength puts the calm word where the number would stand.
    EXPECT_EQ(WindIndicator::Label(0, false), Loc::F("ui.b.hud.wind_line", Loc::T("hud.wind_none")));
    EXPECT_EQ(WindIndicator::Label(5, true),
              Loc::F("ui.b.hud.wind_line", "5") + "  <color=#b8c4d0>" + Loc::T("hud.wind_fog") + "</color>");
    // Kept as a copy, so the English text survives the language switch it is compared across.
    const std::string english = WindIndicator::Label(7, false);
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_NE(WindIndicator::Label(7, false), english);
}

}  // namespace
}  // namespace tarvik

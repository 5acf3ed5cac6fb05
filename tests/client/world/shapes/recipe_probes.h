// Small probes for reading a built shell shape back in the recipe family tests.
#pragma once

#include <string_view>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "client/world/shapes/shape_builder.h"
#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik::test {

/// Builds one level of a registered shape into the kit.
inline void BuildShape(ShapeKit& kit, std::string_view id, bool lite, float detail = 1.0f) {
    kit.Reset(lite, detail);
    ASSERT_TRUE(ShapeRecipes::Build(id, kit)) << id;
}

/// The mean position of `count` vertices from `first`: the centre of a box, sphere or disc.
inline glm::vec3 Centre(const ShapeBuilder& b, int first, int count) {
    glm::vec3 sum(0.0f);
    for (int i = first; i < first + count; ++i) {
        sum += b.Vertices()[static_cast<std::size_t>(i)];
    }
    return sum / static_cast<float>(count);
}

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace tarvik::test

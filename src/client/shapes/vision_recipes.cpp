#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddVision(RecipeMap& /*map*/) {}

}  // namespace tarvik

#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddHeavy(RecipeMap& /*map*/) {}

}  // namespace tarvik

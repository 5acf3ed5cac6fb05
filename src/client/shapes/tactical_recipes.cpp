#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddTactical(RecipeMap& /*map*/) {}

}  // namespace tarvik

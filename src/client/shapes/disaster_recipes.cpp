#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddDisaster(RecipeMap& /*map*/) {}

}  // namespace tarvik

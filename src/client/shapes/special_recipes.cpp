#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddSpecial(RecipeMap& /*map*/) {}

}  // namespace tarvik

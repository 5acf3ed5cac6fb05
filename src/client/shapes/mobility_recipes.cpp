#include "client/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddMobility(RecipeMap& /*map*/) {}

}  // namespace tarvik

/*
 * Turns a shape id into geometry by looking up a base recipe and then applying the marks named
 * after it. The family functions fill one shared map on first use, and it is read-only from then
 * on. Build falls back to a default base for an unknown id, but still reports it as unknown.
 */
#include <string_view>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

/// The shape an unregistered base id is built as.
constexpr std::string_view FallbackId = "ogive_fins";
constexpr char MarkSeparator = '+';

}  // namespace

// The first recipe under an id wins; a later one is ignored.
void RecipeMap::Add(std::string id, ShapeRecipe recipe) {
    if (_recipes.contains(id)) {
        return;
    }
    // The id is copied here before the next line moves from it.
    _ids.push_back(id);
    _recipes.emplace(std::move(id), recipe);
}

ShapeRecipe RecipeMap::Find(std::string_view id) const {
    auto found = _recipes.find(id);
    return found == _recipes.end() ? nullptr : found->second;
}

const RecipeMap& ShapeRecipes::Map() {
    static const RecipeMap map = [] {
        RecipeMap families;
        AddBasic(families);
        AddTactical(families);
        AddHeavy(families);
        AddSpecial(families);
        AddDisaster(families);
        AddMobility(families);
        AddVision(families);
        return families;
    }();
    return map;
}

void ShapeRecipes::Ensure() {
    (void)Map();
}

const std::vector<std::string>& ShapeRecipes::ShapeIds() {
    return Map().Ids();
}

// For "ogive_fins+hazard+hoop" the base ends at index 10, then "hazard" and "hoop" go to Mark in
// that order. Mark ignores names it does not know.
bool ShapeRecipes::Build(std::string_view shapeId, ShapeKit& k) {
    const RecipeMap& map = Map();
    std::size_t end = shapeId.find(MarkSeparator);
    ShapeRecipe recipe = map.Find(shapeId.substr(0, end));
    bool known = recipe != nullptr;
    if (!known) {
        recipe = map.Find(FallbackId);
    }
    if (recipe != nullptr) {
        recipe(k);
    }
    while (end != std::string_view::npos) {
        std::size_t start = end + 1;
        end = shapeId.find(MarkSeparator, start);
        Mark(shapeId.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), k);
    }
    // Marks such as the hoop leave their transform set, so it is cleared before the layers are
    // used further.
    for (ShapeBuilder& layer : k.Layers) {
        layer.ResetXf();
    }
    return known;
}

}  // namespace tarvik

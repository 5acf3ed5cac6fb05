/*
 * Turns shape ids into meshes once and hands out the shared result afterwards. A request that
 * misses the map runs the recipe twice, for the full and the lite level, and each run refills one
 * shared kit at falling detail until the counts fit. The kit's layers are then copied into
 * separate meshes, so the next build may reuse the kit. Clearing empties the meshes themselves,
 * since callers may still hold them.
 */
#include "client/world/shapes/shape_cache.h"

#include <string>

#include "client/world/shapes/shape_recipes.h"
#include "host/app/log.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

constexpr std::string_view DefaultShape = "ogive_fins";

}  // namespace

ShapeCache::Entries& ShapeCache::Cache() {
    // Kept for the run: meshes must not be freed from a static destructor, after the GL context is gone.
    static auto* cache = new Entries();
    return *cache;
}

ShapeKit& ShapeCache::Kit() {
    // Build resets this one kit before each attempt, so its contents last only until the next
    // build.
    static auto* kit = new ShapeKit();
    return *kit;
}

int ShapeCache::Count() {
    return static_cast<int>(Cache().size());
}

std::shared_ptr<const ShapeMeshes> ShapeCache::Get(std::string_view shapeId) {
    std::string_view id = shapeId.empty() ? DefaultShape : shapeId;
    Entries& cache = Cache();
    if (auto it = cache.find(id); it != cache.end()) {
        return it->second;
    }
    auto made = std::make_shared<ShapeMeshes>();
    made->ShapeId = id;
    bool known = false;
    made->Full = Build(id, false, FullVerts, FullTris, known);
    // Known is taken from the full build; the lite build's answer is dropped.
    made->Known = known;
    bool liteKnown = false;
    made->Lite = Build(id, true, LiteVerts, LiteTris, liteKnown);
    return cache.emplace(std::string(id), std::move(made)).first->second;
}

ShapeLod ShapeCache::Build(std::string_view id, bool lite, int maxV, int maxT, bool& known) {
    ShapeKit& kit = Kit();
    known = false;
    float detail = 1.0f;
    // If no step fits, the loop ends with the kit still holding the last, coarsest attempt, and
    // that one is used.
    for (float step : DetailSteps) {
        detail = step;
        kit.Reset(lite, detail);
        known = ShapeRecipes::Build(id, kit);
        if (kit.VertexCount() <= maxV && kit.TriangleCount() <= maxT) {
            break;
        }
    }
    ShapeLod lod;
    lod.Vertices = kit.VertexCount();
    lod.Triangles = kit.TriangleCount();
    lod.Detail = detail;
    lod.OverBudget = lod.Vertices > maxV || lod.Triangles > maxT;
#ifndef NDEBUG
    if (lod.OverBudget) {
        Log::Warning("[Tarvik] Shell shape over budget: " + std::string(id) + (lite ? " (Lite) " : " (Full) ") +
                     std::to_string(lod.Vertices) + "v/" + std::to_string(lod.Triangles) + "t");
    }
#endif
    bool first = true;
    for (int i = 0; i < ShapeKit::LayerCount; ++i) {
        lod.Anims[i] = kit.Anims[i];
        lod.Emissive[i] = kit.Emissive[i];
        const ShapeBuilder& layer = kit.Layers[i];
        if (layer.IsEmpty()) {
            continue;
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->Name = "Shell_" + std::string(id) + (lite ? "_lite_" : "_full_") + std::to_string(i);
        // The mesh keeps its data readable after upload: the icon rasteriser reads it back.
        layer.BuildInto(*mesh);
        lod.Meshes[i] = std::move(mesh);
        // The union starts from the first layer with geometry; starting from the default box would
        // pull the origin into it.
        if (first) {
            lod.Bounds = layer.Bounds();
            first = false;
        } else {
            lod.Bounds.Encapsulate(layer.Bounds());
        }
    }
    return lod;
}

void ShapeCache::DestroyLod(ShapeLod& lod) {
    for (auto& mesh : lod.Meshes) {
        if (mesh) {
            mesh->Clear();
            mesh->RecalculateBounds();
        }
    }
}

void ShapeCache::Clear() {
    // Dropping the entries alone would leave the geometry alive wherever a caller shares it, so
    // the meshes are emptied first.
    for (auto& [id, entry] : Cache()) {
        // Holders keep the (now empty) meshes alive until they let go.
        DestroyLod(entry->Full);
        DestroyLod(entry->Lite);
    }
    Cache().clear();
}

}  // namespace tarvik

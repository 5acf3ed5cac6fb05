#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/world/shapes/shape_kit.h"
#include "host/render/cameras/bounds.h"

namespace tarvik {

class Mesh;

/// One level of detail of a shell shape: a mesh per kit layer with the layer's animation and emissive flag.
class ShapeLod {
public:
    /// The mesh of each kit layer (0 Body, 1 Glow, 2 and 3 the parts); none for a layer left empty.
    std::array<std::shared_ptr<Mesh>, ShapeKit::LayerCount> Meshes;
    std::array<LayerAnim, ShapeKit::LayerCount> Anims{};
    /// Drawn with the unlit material.
    std::array<bool, ShapeKit::LayerCount> Emissive{};
    /// Totals of the chosen build over all layers.
    int Vertices = 0;
    int Triangles = 0;
    /// The detail step the build was made at.
    float Detail = 1.0f;
    /// Even the last detail step went over a budget.
    bool OverBudget = false;
    /// Union of the layers' boxes in the shape's own frame; a zero box when no layer has geometry.
    tarvik::Bounds Bounds;
};

/// A shape built for one shape id in both levels of detail.
class ShapeMeshes {
public:
    /// The id it was built for.
    std::string ShapeId;
    /// The base recipe exists; false means the shape was drawn as "ogive_fins".
    bool Known = false;
    /// Within 600 vertices and 400 triangles.
    ShapeLod Full;
    /// Within 150 vertices and 96 triangles.
    ShapeLod Lite;
};

/// Every shell shape built so far, each once per run on its first request, in a full and a lite level. A level is
/// rebuilt at falling detail until it fits its budget. The cache owns the meshes; users only show them. Main
/// thread only.
class ShapeCache {
public:
    ShapeCache() = delete;

    static constexpr int FullVerts = 600;
    static constexpr int FullTris = 400;
    static constexpr int LiteVerts = 150;
    static constexpr int LiteTris = 96;
    /// Detail factors tried in this order.
    static constexpr std::array<float, 4> DetailSteps{1.0f, 0.8f, 0.65f, 0.5f};

    /// The shape of an id (empty: "ogive_fins"), built now when it is asked for the first time. Never none.
    [[nodiscard]] static std::shared_ptr<const ShapeMeshes> Get(std::string_view shapeId);
    /// Empties every mesh of every entry and forgets them; entries handed out earlier are left with empty meshes.
    static void Clear();
    /// Entries built so far.
    [[nodiscard]] static int Count();

private:
    static ShapeLod Build(std::string_view id, bool lite, int maxV, int maxT, bool& known);
    static void DestroyLod(ShapeLod& lod);

    using Entries = std::map<std::string, std::shared_ptr<ShapeMeshes>, std::less<>>;
    static Entries& Cache();
    static ShapeKit& Kit();
};

}  // namespace tarvik

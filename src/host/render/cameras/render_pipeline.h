#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "host/render/cameras/bounds.h"
#include "host/render/cameras/frustum.h"
#include "host/render/gpu/vertex_layout.h"
#include "host/render/shading/color.h"

namespace tarvik {

class Material;
class Mesh;
class PropertySet;
class RenderTexture;

/// What a camera clears its target to before drawing.
enum class CameraClear : std::uint8_t { Sky, SolidColor, DepthOnly, Nothing };

/// One render of the scene as a camera sees it; cameras fill it, tests may too.
struct RenderSetup {
    glm::mat4 WorldToView{1.0f};
    glm::mat4 ViewToClip{1.0f};
    glm::vec3 Position{0.0f};
    glm::vec3 Forward{0.0f, 0.0f, 1.0f};
    glm::vec3 Up{0.0f, 1.0f, 0.0f};
    glm::vec3 Right{1.0f, 0.0f, 0.0f};
    bool Orthographic = false;
    /// None draws to the screen.
    RenderTexture* Target = nullptr;
    int ViewportX = 0;
    int ViewportY = 0;
    int ViewportWidth = 1;
    int ViewportHeight = 1;
    CameraClear Clear = CameraClear::SolidColor;
    Color Background{0.0f, 0.0f, 0.0f, 1.0f};
    /// Drawn behind everything when Clear is Sky, after the opaque queues and before the transparent ones, only where
    /// no opaque surface was drawn; without one the background colour is used.
    const Material* Sky = nullptr;
    /// Layers (bits 0..31) that this render draws.
    std::uint32_t CullingMask = 0xffffffffu;
};

/// Gathers the draws of one render. Drawables add to it; it culls, keeps submission order for
/// equal keys, and lends room for geometry generated per camera (lines, trails, billboards).
class DrawCollector {
public:
    [[nodiscard]] const RenderSetup& Setup() const { return *_setup; }
    /// In view and on a drawn layer (0..31).
    [[nodiscard]] bool Visible(const Bounds& worldBounds, int layer) const;

    void AddMesh(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4& objectToWorld,
                 const PropertySet* block, const Bounds& worldBounds, int sortingOrder);
    /// `matrices` must stay valid until the render ends.
    void AddInstanced(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* matrices, int count,
                      const PropertySet* block, const Bounds& worldBounds, int sortingOrder);

    /// Room for generated triangles in world space. Indices are absolute: add BaseVertex to each.
    /// Fill both spans and call AddGenerated before the next Reserve, which may move them.
    struct Room {
        std::span<MeshVertex> Vertices;
        std::span<std::uint32_t> Indices;
        std::uint32_t BaseVertex = 0;
        int FirstIndex = 0;
    };
    [[nodiscard]] Room Reserve(int vertexCount, int indexCount);
    void AddGenerated(const Room& room, const Material& material, const PropertySet* block, const Bounds& worldBounds,
                      int sortingOrder);

private:
    friend struct RenderPipelineAccess;
    struct Item {
        const Mesh* Geometry = nullptr;  // none: generated geometry
        int SubMesh = 0;
        const Material* Surface = nullptr;
        const PropertySet* Block = nullptr;
        glm::mat4 ObjectToWorld{1.0f};
        const glm::mat4* Instances = nullptr;
        int InstanceCount = 0;
        int FirstIndex = 0;  // generated geometry
        int IndexCount = 0;
        int Queue = 0;
        int SortingOrder = 0;
        float Distance = 0.0f;
        std::uint32_t Sequence = 0;
    };
    /// An item of the material, block (an empty one counts as none) and sorting order; the caller adds the geometry.
    [[nodiscard]] static Item Surfaced(const Material& material, const PropertySet* block, int sortingOrder);
    void Begin(const RenderSetup& setup);
    /// Room for at least that much generated geometry, taken before the draws are collected.
    void Hold(std::size_t vertexCount, std::size_t indexCount);
    void Push(Item item, const Bounds& worldBounds);

    const RenderSetup* _setup = nullptr;
    Frustum _frustum{glm::mat4(1.0f)};
    std::vector<Item> _items;
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

/// Anything that adds draws to camera renders: renderers register while enabled.
class Drawable {
public:
    virtual void CollectDraws(DrawCollector& collector) = 0;

    /// The most generated geometry one render can take from it; the collector holds room for all of it before the
    /// draws are collected, so that a busier frame than any before it still fits.
    struct GeneratedRoom {
        int Vertices = 0;
        int Indices = 0;
    };
    [[nodiscard]] virtual GeneratedRoom MostGenerated() const { return {}; }

protected:
    ~Drawable() = default;
};

namespace DrawRegistry {
void Add(Drawable* drawable);
void Remove(Drawable* drawable);
[[nodiscard]] std::span<Drawable* const> All();
}  // namespace DrawRegistry

namespace RenderPipeline {

/// Renders every registered drawable and this frame's submitted draws as the setup sees them.
/// Renders are deterministic: the same scene renders to the same bits however often it is drawn.
void Render(const RenderSetup& setup);
/// Draws in the last render, after culling (tests and benchmarks).
[[nodiscard]] int LastDrawCount();

}  // namespace RenderPipeline
}  // namespace tarvik

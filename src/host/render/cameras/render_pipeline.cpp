/*
 * Draws one view of the scene with OpenGL ES. Registered drawables and the frame's submissions put
 * items into a DrawCollector, which drops what lies outside the frustum or has no shader; the
 * items are then sorted, the generated geometry is uploaded in one go, and each item is drawn with
 * its material's state. The sky goes between the opaque and the later queues. Collectors, sort
 * order and generated buffers live in one static state and are reused from view to view, so
 * collecting, sorting, uploading and drawing must keep that order.
 */
#include "host/render/cameras/render_pipeline.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/lighting.h"
#include "host/render/shading/material.h"
#include "host/render/shading/property_set.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_description.h"
#include "host/render/shading/shader_globals.h"
#include "host/render/shading/shader_program.h"

namespace tarvik {

namespace {

// Borrowed pointers: a drawable has to be taken out with DrawRegistry::Remove before it is
// destroyed.
std::vector<Drawable*>& Drawables() {
    static std::vector<Drawable*> drawables;
    return drawables;
}

// The vertex array and the two buffers for geometry made anew for each view. Zero means not yet
// created, which EnsureGenerated tests.
struct Generated {
    GLuint VertexArray = 0;
    GLuint Vertices = 0;
    GLuint Indices = 0;
};

struct PipelineState {
    // Held by pointer so that a nested render, which may grow this vector, does not move the
    // collector the outer render is still filling.
    std::vector<std::unique_ptr<DrawCollector>> Collectors;  // one per nesting depth
    int Depth = 0;
    // Shared by all depths, as Dynamic is: a render nested in the collecting has finished with
    // both before the outer one sorts and uploads.
    std::vector<std::uint32_t> Order;
    Generated Dynamic;
    std::uint64_t ViewSerial = 0;
    int LastDraws = 0;
};

PipelineState& P() {
    static PipelineState state;
    return state;
}

int RoundToInt(float value) {
    return static_cast<int>(std::lround(value));
}

// A factor is either fixed in the shader or read from a material property, so two materials of one
// shader can blend differently.
gpu::BlendState BlendOf(const ShaderDescription& d, const Material& material) {
    gpu::BlendState blend;
    blend.Enabled = d.Blend;
    if (!d.Blend) {
        return blend;
    }
    auto factor = [&](const StateValue& value) {
        if (!value.Property.IsValid()) {
            return value.Fixed;
        }
        // Rounded and then held within the numbers 0 to 10: 4.6 gives 5, and 12 gives 10.
        int number = std::clamp(RoundToInt(material.GetFloat(value.Property)), 0, 10);
        return BlendFactorFromNumber(number);
    };
    blend.Source = factor(d.BlendSource);
    blend.Destination = factor(d.BlendDestination);
    return blend;
}

// As with blending, the reference and the read mask may come from material properties. The read
// mask is limited to 0..255, so 300 becomes 255; the reference is passed on as rounded.
gpu::StencilState StencilOf(const ShaderDescription& d, const Material& material) {
    gpu::StencilState stencil;
    stencil.Enabled = d.Stencil;
    if (!d.Stencil) {
        return stencil;
    }
    stencil.Reference = d.StencilReference.Property.IsValid()
                            ? RoundToInt(material.GetFloat(d.StencilReference.Property))
                            : static_cast<int>(d.StencilReference.Fixed);
    stencil.Function = d.StencilCompare;
    stencil.Pass = d.StencilPass;
    stencil.ReadMask =
        d.StencilReadMask.Property.IsValid()
            ? static_cast<std::uint32_t>(std::clamp(RoundToInt(material.GetFloat(d.StencilReadMask.Property)), 0, 255))
            : d.StencilReadMask.Fixed;
    stencil.WriteMask = d.StencilWriteMask;
    return stencil;
}

// Whether the draw takes the shader's keyword variant: every condition above 0.5, with values looked up as the
// program's uniforms are (renderer, material, globals, defaults; unset reads 0).
bool KeywordOn(const ShaderDescription& d, const PropertySet* block, const PropertySet& material) {
    if (d.Keyword.empty()) {
        return false;
    }
    const PropertySet& globals = ShaderGlobals::All();
    for (const KeywordCondition& condition : d.KeywordConditions) {
        std::optional<PropertySet::View> value;
        // The first set that has the property decides, even when its value turns the keyword off:
        // a 0 in the block hides a 1 in the material.
        for (const PropertySet* set : {block, &material, &globals, &d.Defaults}) {
            if (set != nullptr && (value = set->Lookup(condition.Property))) {
                break;
            }
        }
        auto component = static_cast<std::size_t>(condition.Component);
        // Exactly 0.5 is off, and so is NaN, because the comparison is negated as a whole. A
        // component past the end also reads as off: component 3 of a value with three floats.
        if (!value || value->Floats.size() <= component || !(value->Floats[component] > 0.5f)) {
            return false;
        }
    }
    return true;
}

// Creates the buffers on first use, when a context is known to be current. The vertex array is
// bound before the rest because it records the index buffer bound to it, and the attribute
// pointers record the vertex buffer bound when they are set.
void EnsureGenerated(Generated& g) {
    if (g.VertexArray != 0) {
        return;
    }
    glGenVertexArrays(1, &g.VertexArray);
    glGenBuffers(1, &g.Vertices);
    glGenBuffers(1, &g.Indices);
    gpu::BindVertexArray(g.VertexArray);
    gpu::BindArrayBuffer(g.Vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Indices);
    VertexLayout::DescribeMeshVertex();
}

}  // namespace

// The steps of a view, gathered in one type that can reach the collector's private lists. Run
// calls them in order.
struct RenderPipelineAccess {
    using Item = DrawCollector::Item;

    // Sky clears the colour too, so the background shows where no sky can be drawn. A mode other
    // than Sky, SolidColor and Nothing clears the depth and keeps the colour.
    static void Clear(const RenderSetup& setup) {
        bool color = setup.Clear == CameraClear::Sky || setup.Clear == CameraClear::SolidColor;
        bool depth = setup.Clear != CameraClear::Nothing;
        if (color || depth) {
            Graphics::ClearRect(setup.ViewportX, setup.ViewportY, setup.ViewportWidth, setup.ViewportHeight, depth,
                                color, setup.Background);
        }
    }

    // Sorts indices rather than the items, which each carry a matrix and would be costly to swap.
    // The list keeps its capacity between views.
    static void Sort(DrawCollector& c, std::vector<std::uint32_t>& order) {
        order.resize(c._items.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        const std::vector<Item>& items = c._items;
        // Each key ends with the submission sequence, so the order is total and std::sort gives what a
        // stable sort would, without the temporary buffer that a stable sort allocates.
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Item& x = items[a];
            const Item& y = items[b];
            if (x.Queue != y.Queue) {
                return x.Queue < y.Queue;
            }
            // The queues are equal at this point, so testing one of them is enough. Past the
            // opaque queue the picture depends on the order, so the explicit sorting order comes
            // before distance.
            if (x.Queue > RenderQueue::Opaque) {
                if (x.SortingOrder != y.SortingOrder) {
                    return x.SortingOrder < y.SortingOrder;
                }
                if (x.Distance != y.Distance) {
                    return x.Distance > y.Distance;  // far first
                }
                return x.Sequence < y.Sequence;
            }
            // Opaque draws are grouped by shader and material to save state changes.
            const Shader* xs = x.Surface->Shader();
            const Shader* ys = y.Surface->Shader();
            if (xs != ys) {
                // std::less gives a total order even for pointers to unrelated objects, which the
                // built-in comparison does not promise and std::sort needs.
                return std::less<const Shader*>{}(xs, ys);
            }
            if (x.Surface != y.Surface) {
                return std::less<const Material*>{}(x.Surface, y.Surface);
            }
            return x.Sequence < y.Sequence;
        });
    }

    static void UploadGenerated(DrawCollector& c, Generated& g) {
        if (c._indices.empty()) {
            return;
        }
        EnsureGenerated(g);
        // Has to be bound before the index upload: the element buffer target belongs to the bound
        // vertex array, so the data would otherwise go to another mesh's index buffer.
        gpu::BindVertexArray(g.VertexArray);
        gpu::BindArrayBuffer(g.Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c._vertices.size() * sizeof(MeshVertex)),
                     c._vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c._indices.size() * sizeof(std::uint32_t)),
                     c._indices.data(), GL_STREAM_DRAW);
    }

    static void SetState(const ShaderDescription& d, const Material& m) {
        gpu::SetCull(d.Cull);
        gpu::SetDepth(d.Depth);
        gpu::SetBlend(BlendOf(d, m));
        gpu::SetStencil(StencilOf(d, m));
        gpu::SetColorWrite(d.ColorWrite);
    }

    // Uniforms are applied once for the whole batch, with the identity as the object matrix, since
    // the matrices come from the instance buffer. The batch is split by the limit per call: 1200
    // instances with a limit of 500 would go out as 500, 500 and 200.
    static void DrawInstances(const Item& item, ShaderProgram& program, const ViewUniforms& view) {
        const Material& m = *item.Surface;
        const ShaderDescription& d = m.Shader()->Description();
        program.Apply(view, glm::mat4(1.0f), item.Block, m.Values(), d.Defaults);
        item.Geometry->Bind();
        MeshDraw::Range range = MeshDraw::SubMesh(*item.Geometry, item.SubMesh);
        GLuint buffer = Graphics::InstanceBuffer();
        gpu::BindArrayBuffer(buffer);
        for (int start = 0; start < item.InstanceCount; start += Graphics::MaxInstancesPerCall) {
            int count = std::min(Graphics::MaxInstancesPerCall, item.InstanceCount - start);
            // Orphan the buffer so that the previous call's matrices are not overwritten in use.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(glm::mat4) * Graphics::MaxInstancesPerCall),
                         nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(glm::mat4) * count),
                            item.Instances + start);
            glDrawElementsInstanced(GL_TRIANGLES, range.IndexCount, range.IndexType,
                                    gpu::BufferOffset(range.ByteOffset), count);
        }
    }

    // Takes one of four ways: hardware instancing, one call per matrix where instancing is off or
    // unsupported, a range of the generated geometry, or a mesh's submesh. The program is chosen
    // first, because its variant depends on both instancing and the keyword.
    static void Draw(const Item& item, const ViewUniforms& view, Generated& g) {
        const Material& m = *item.Surface;
        const Shader* shader = m.Shader();
        const ShaderDescription& d = shader->Description();
        bool instanced = item.Instances != nullptr;
        bool useInstancing = instanced && m.EnableInstancing && Graphics::SupportsInstancing();
        ShaderProgram* program = shader->Program(useInstancing, KeywordOn(d, item.Block, m.Values()));
        // Without a program the item is skipped, though LastDraws still counts it.
        if (program == nullptr) {
            return;
        }
        SetState(d, m);
        if (useInstancing) {
            DrawInstances(item, *program, view);
            return;
        }
        if (instanced) {
            item.Geometry->Bind();
            MeshDraw::Range range = MeshDraw::SubMesh(*item.Geometry, item.SubMesh);
            // The mesh stays bound through the loop; only the uniforms change from one matrix to
            // the next.
            for (int i = 0; i < item.InstanceCount; ++i) {
                program->Apply(view, item.Instances[i], item.Block, m.Values(), d.Defaults);
                glDrawElements(GL_TRIANGLES, range.IndexCount, range.IndexType, gpu::BufferOffset(range.ByteOffset));
            }
            return;
        }
        program->Apply(view, item.ObjectToWorld, item.Block, m.Values(), d.Defaults);
        // No mesh means generated geometry, whose indices lie in the shared upload. The offset is
        // in bytes: a first index of 6 starts at byte 24.
        if (item.Geometry == nullptr) {
            gpu::BindVertexArray(g.VertexArray);
            glDrawElements(GL_TRIANGLES, item.IndexCount, GL_UNSIGNED_INT,
                           gpu::BufferOffset(static_cast<std::uintptr_t>(item.FirstIndex) * sizeof(std::uint32_t)));
            return;
        }
        item.Geometry->Bind();
        MeshDraw::Range range = MeshDraw::SubMesh(*item.Geometry, item.SubMesh);
        if (range.IndexCount > 0) {
            glDrawElements(GL_TRIANGLES, range.IndexCount, range.IndexType, gpu::BufferOffset(range.ByteOffset));
        }
    }

    static bool HasSky(const RenderSetup& setup) {
        return setup.Clear == CameraClear::Sky && setup.Sky != nullptr && setup.Sky->Shader() != nullptr;
    }

    /// One triangle over the whole viewport, in clip space at the far plane, among the generated geometry; the sky
    /// shader turns it into view directions with tv_ClipToWorld. Gives its first index.
    static int AddSkyTriangle(DrawCollector& c) {
        // Called after Sort, so the triangle gets no item and is not in the draw order, and before
        // UploadGenerated, so it goes up with the rest.
        DrawCollector::Room room = c.Reserve(3, 3);
        // The long edge runs from (-1, 3) to (3, -1) and passes through (1, 1), so the whole
        // square from -1 to 1 is covered without a diagonal seam between two triangles.
        const glm::vec3 corners[3] = {{-1.0f, -1.0f, 1.0f}, {-1.0f, 3.0f, 1.0f}, {3.0f, -1.0f, 1.0f}};
        for (int i = 0; i < 3; ++i) {
            room.Vertices[i] = {corners[i], VertexDefaults::Normal, {0.0f, 0.0f}, VertexDefaults::Colour};
            // Indices count from the start of the shared vertex list: after 8 vertices from
            // drawables these are 8, 9 and 10.
            room.Indices[i] = room.BaseVertex + static_cast<std::uint32_t>(i);
        }
        return room.FirstIndex;
    }

    /// The sky after the opaque surfaces, at the far plane with depth test less-equal and no depth write: it fills
    /// only what they left, so no pixel behind them is shaded twice, and transparent draws blend over it.
    static void DrawSky(const RenderSetup& setup, int firstIndex, const ViewUniforms& view, Generated& g) {
        const Material& sky = *setup.Sky;
        const ShaderDescription& d = sky.Shader()->Description();
        ShaderProgram* program = sky.Shader()->Program(false, KeywordOn(d, nullptr, sky.Values()));
        if (program == nullptr) {
            return;
        }
        SetState(d, sky);
        // Replaces the depth state that SetState has just taken from the shader, so it must come
        // after it. Less-equal matters where the depth buffer already holds the far value: a
        // strict less would reject a sky at that same depth.
        gpu::DepthState depth;
        depth.Test = true;
        depth.Function = GL_LEQUAL;
        depth.Write = false;
        gpu::SetDepth(depth);
        program->Apply(view, glm::mat4(1.0f), nullptr, sky.Values(), d.Defaults);
        gpu::BindVertexArray(g.VertexArray);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT,
                       gpu::BufferOffset(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t)));
    }

    // A negative Block means no property block, and a negative FirstInstance means a single mesh
    // with its own matrix. Instanced items point into the submitted matrices, which therefore must
    // stay in place until the view is drawn.
    static void AddSubmissions(DrawCollector& c) {
        std::span<const glm::mat4> matrices = Graphics::SubmittedMatrices();
        for (const Graphics::Submission& s : Graphics::Submissions()) {
            const PropertySet* block = s.Block >= 0 ? &Graphics::SubmittedBlock(s.Block) : nullptr;
            if (s.FirstInstance < 0) {
                c.AddMesh(*s.Geometry, s.SubMesh, *s.Surface, s.ObjectToWorld, block, s.WorldBounds, 0);
            } else {
                c.AddInstanced(*s.Geometry, s.SubMesh, *s.Surface, matrices.data() + s.FirstInstance, s.InstanceCount,
                               block, s.WorldBounds, 0);
            }
        }
    }

    // Sets up the collector and the view's uniforms, binds and clears the target, then collects,
    // sorts, uploads and draws. Two local guards undo the nesting depth and the active target
    // however the function is left.
    static void Run(const RenderSetup& setup) {
        Graphics::RequireContext();
        PipelineState& p = P();
        if (p.Depth == static_cast<int>(p.Collectors.size())) {
            p.Collectors.push_back(std::make_unique<DrawCollector>());
        }
        DrawCollector& c = *p.Collectors[static_cast<std::size_t>(p.Depth)];
        ++p.Depth;
        struct Leave {
            ~Leave() { --P().Depth; }
        } leave;
        c.Begin(setup);
        std::size_t vertexRoom = 3;  // the sky triangle
        std::size_t indexRoom = 3;
        for (const Drawable* drawable : Drawables()) {
            Drawable::GeneratedRoom most = drawable->MostGenerated();
            vertexRoom += static_cast<std::size_t>(std::max(most.Vertices, 0));
            indexRoom += static_cast<std::size_t>(std::max(most.Indices, 0));
        }
        // Makes room for the most that the drawables say they will generate, plus the sky. While
        // they keep to that, the lists do not reallocate during collecting, which would leave the
        // spans of earlier rooms dangling.
        c.Hold(vertexRoom, indexRoom);

        ViewUniforms view;
        view.WorldToView = setup.WorldToView;
        view.ViewToClip = setup.ViewToClip;
        view.WorldToClip = setup.ViewToClip * setup.WorldToView;
        view.ClipToWorld = glm::inverse(view.WorldToClip);
        view.CameraPosition = setup.Position;
        view.Time = Graphics::FrameTimes();
        const Lighting::Sun& sun = Lighting::CurrentSun();
        view.SunDirection = sun.TowardsSun;
        view.SunColor = {sun.Light.R, sun.Light.G, sun.Light.B, sun.Light.A};
        const Color& ambient = Lighting::Ambient();
        view.Ambient = {ambient.R, ambient.G, ambient.B, ambient.A};
        auto width = static_cast<float>(setup.ViewportWidth);
        auto height = static_cast<float>(setup.ViewportHeight);
        // Size and its reciprocal: 800 by 600 gives 1/800 and 1/600 in z and w. Neither side may
        // be zero; a Camera's setup has at least one pixel each way.
        view.ScreenSize = {width, height, 1.0f / width, 1.0f / height};
        // Counts up before use, so the first view gets 1 and no two views share a number.
        view.Serial = ++p.ViewSerial;

        RenderTexture* previous = RenderTexture::Active();
        RenderTexture::SetActive(setup.Target);
        struct Restore {
            RenderTexture* Target;
            ~Restore() { RenderTexture::SetActive(Target); }
        } restore{previous};

        gpu::BindFramebuffer(setup.Target != nullptr ? setup.Target->Framebuffer() : 0);
        Clear(setup);
        gpu::Viewport(setup.ViewportX, setup.ViewportY, setup.ViewportWidth, setup.ViewportHeight);
        // The scissor is needed just for a part of the target: on 1920 by 1080, a part that starts
        // at x 960 turns it on, while one at 0, 0 of the full size leaves it off.
        bool fullTarget = setup.ViewportX <= 0 && setup.ViewportY <= 0 &&
                          setup.ViewportX + setup.ViewportWidth >= Graphics::TargetWidth(setup.Target) &&
                          setup.ViewportY + setup.ViewportHeight >= Graphics::TargetHeight(setup.Target);
        gpu::SetScissor(!fullTarget, setup.ViewportX, setup.ViewportY, setup.ViewportWidth, setup.ViewportHeight);
        for (Drawable* drawable : Drawables()) {
            drawable->CollectDraws(c);
        }
        AddSubmissions(c);
        Sort(c, p.Order);
        bool sky = HasSky(setup);
        int skyIndex = sky ? AddSkyTriangle(c) : 0;
        UploadGenerated(c, p.Dynamic);
        for (std::uint32_t index : p.Order) {
            const Item& item = c._items[index];
            // The first item past the opaque queue brings the sky in ahead of it; clearing the
            // flag keeps the sky to one draw per view.
            if (sky && item.Queue > RenderQueue::Opaque) {
                DrawSky(setup, skyIndex, view, p.Dynamic);
                sky = false;
            }
            Draw(item, view, p.Dynamic);
        }
        // No item came after the opaque ones, or there were no items, so the sky is still to be
        // drawn.
        if (sky) {
            DrawSky(setup, skyIndex, view, p.Dynamic);
        }
        p.LastDraws = static_cast<int>(p.Order.size());
        // Left on, the scissor would also cut whatever is drawn or cleared next.
        gpu::SetScissor(false, 0, 0, 0, 0);
    }
};

// Keeps the setup's address, not a copy, so the setup must outlive the collecting. Clearing the
// lists keeps their capacity for the next view.
void DrawCollector::Begin(const RenderSetup& setup) {
    _setup = &setup;
    _frustum = Frustum(setup.ViewToClip * setup.WorldToView);
    _items.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawCollector::Hold(std::size_t vertexCount, std::size_t indexCount) {
    // Geometric growth, like the collector's own, so that a room a little larger each frame settles too.
    if (vertexCount > _vertices.capacity()) {
        // With a capacity of 1000, asking for 1001 reserves 2000, and asking for 3000 reserves
        // 3000.
        _vertices.reserve(std::max(vertexCount, _vertices.capacity() * 2));
    }
    if (indexCount > _indices.capacity()) {
        _indices.reserve(std::max(indexCount, _indices.capacity() * 2));
    }
}

// The layer's range is tested before the shift, because shifting a 32-bit value by 32 or more, or
// by a negative count, is undefined. The Add methods do not test the culling mask, so a drawable
// that wants it obeyed has to ask here.
bool DrawCollector::Visible(const Bounds& worldBounds, int layer) const {
    if (layer < 0 || layer > 31 || (_setup->CullingMask & (1u << layer)) == 0) {
        return false;
    }
    return _frustum.Intersects(worldBounds);
}

// The common end of the Add methods. Dropping items without a shader here lets Draw use the shader
// without a test.
void DrawCollector::Push(Item item, const Bounds& worldBounds) {
    if (item.Surface->Shader() == nullptr) {
        return;
    }
    item.Queue = item.Surface->RenderQueue();
    // For an offset of (3, 0, 4), perspective gives the squared distance 25, which sorts as the
    // distance would without a root; orthographic with forward (0, 0, 1) gives 4.
    glm::vec3 offset = worldBounds.Center - _setup->Position;
    // Orthographic views sort by depth along the view; perspective ones by distance from the eye.
    item.Distance = _setup->Orthographic ? glm::dot(offset, _setup->Forward) : glm::dot(offset, offset);
    item.Sequence = static_cast<std::uint32_t>(_items.size());
    _items.push_back(item);
}

void DrawCollector::AddMesh(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4& objectToWorld,
                            const PropertySet* block, const Bounds& worldBounds, int sortingOrder) {
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount() || !_frustum.Intersects(worldBounds)) {
        return;
    }
    Item item = Surfaced(material, block, sortingOrder);
    item.Geometry = &mesh;
    item.SubMesh = subMesh;
    item.ObjectToWorld = objectToWorld;
    Push(item, worldBounds);
}

// The whole batch is one item, culled and sorted by its one bounding box. The matrices are kept as
// a pointer, so they must last until the view is drawn.
void DrawCollector::AddInstanced(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* matrices,
                                 int count, const PropertySet* block, const Bounds& worldBounds, int sortingOrder) {
    if (count <= 0 || subMesh < 0 || subMesh >= mesh.SubMeshCount() || !_frustum.Intersects(worldBounds)) {
        return;
    }
    Item item = Surfaced(material, block, sortingOrder);
    item.Geometry = &mesh;
    item.SubMesh = subMesh;
    item.Instances = matrices;
    item.InstanceCount = count;
    Push(item, worldBounds);
}

// Gives the caller spans to fill in place. They hold until a later Reserve makes the lists grow,
// and the indices written must have BaseVertex added. Counts must not be negative, since they
// become unsigned sizes.
DrawCollector::Room DrawCollector::Reserve(int vertexCount, int indexCount) {
    std::size_t vertexStart = _vertices.size();
    std::size_t indexStart = _indices.size();
    _vertices.resize(vertexStart + static_cast<std::size_t>(vertexCount));
    _indices.resize(indexStart + static_cast<std::size_t>(indexCount));
    return {std::span<MeshVertex>(_vertices.data() + vertexStart, static_cast<std::size_t>(vertexCount)),
            std::span<std::uint32_t>(_indices.data() + indexStart, static_cast<std::size_t>(indexCount)),
            static_cast<std::uint32_t>(vertexStart), static_cast<int>(indexStart)};
}

// Adds the filled room as a range of the shared index list. Unlike the mesh methods it does no
// frustum test, so the caller decides on visibility.
void DrawCollector::AddGenerated(const Room& room, const Material& material, const PropertySet* block,
                                 const Bounds& worldBounds, int sortingOrder) {
    if (room.Indices.empty()) {
        return;
    }
    Item item = Surfaced(material, block, sortingOrder);
    item.FirstIndex = room.FirstIndex;
    item.IndexCount = static_cast<int>(room.Indices.size());
    Push(item, worldBounds);
}

DrawCollector::Item DrawCollector::Surfaced(const Material& material, const PropertySet* block, int sortingOrder) {
    Item item;
    item.Surface = &material;
    // An empty block is treated as none, which spares the later lookups a set that has nothing to
    // give.
    item.Block = block != nullptr && !block->Empty() ? block : nullptr;
    item.SortingOrder = sortingOrder;
    return item;
}

namespace DrawRegistry {

void Add(Drawable* drawable) {
    auto& all = Drawables();
    // A drawable added twice would be collected and drawn twice in each view.
    if (std::find(all.begin(), all.end(), drawable) == all.end()) {
        all.push_back(drawable);
    }
}

void Remove(Drawable* drawable) {
    auto& all = Drawables();
    all.erase(std::remove(all.begin(), all.end(), drawable), all.end());
}

// A view of the live list: an Add or Remove may invalidate it.
std::span<Drawable* const> All() {
    return Drawables();
}

}  // namespace DrawRegistry

namespace RenderPipeline {

void Render(const RenderSetup& setup) {
    RenderPipelineAccess::Run(setup);
}

// Items sorted for the view that finished last: an instanced batch counts as one, and the sky is
// not counted.
int LastDrawCount() {
    return P().LastDraws;
}

}  // namespace RenderPipeline
}  // namespace tarvik

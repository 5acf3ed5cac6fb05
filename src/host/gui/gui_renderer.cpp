/*
 * Draws a GuiDrawList with OpenGL ES 3. The GL objects live in one static record and are made on
 * the first Draw that has something to show; Release drops them and a later Draw makes them anew.
 * Each Draw with content brings the glyph pages up to date, sets the pipeline state it needs,
 * uploads the list's vertices and indices and issues one call per command. A failed shader build
 * is remembered, so Draw returns false without trying again until Release or UseBuiltInShader
 * clears it.
 */
#include "host/gui/gui_renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "host/app/log.h"
#include "host/gui/gui_draw_list.h"
#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/shader_description.h"
#include "host/system/resources.h"
#include "host/text/glyph_atlas.h"

#include "built_in_gui_shader.h"

namespace tarvik::GuiRenderer {
namespace {

constexpr const char* ShaderName = ShaderResource.data();

// A zero Program means that the vertex array, buffers and white texture do not exist yet either;
// Draw and Release both rely on this.
struct Objects {
    GLuint Program = 0;
    GLint ScreenSize = -1;
    GLint AtlasSize = -1;
    GLuint VertexArray = 0;
    GLuint Vertices = 0;
    GLuint Indices = 0;
    size_t VertexCapacity = 0;
    size_t IndexCapacity = 0;
    GLuint White = 0;
    std::vector<GLuint> Pages;
    bool Failed = false;
    std::string Error;
    bool BuiltIn = false;
};

Objects& Gl() {
    static Objects objects;
    return objects;
}

// Returns a shader that the caller must delete. On failure it is deleted here and the exception
// carries the driver's log, cut to 1023 characters.
GLuint Compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string(ShaderName) + " does not compile: " + log);
    }
    return shader;
}

void MakeProgram(Objects& gl) {
    std::optional<std::string> text =
        gl.BuiltIn ? std::optional<std::string>(BuiltInGuiShader) : Resources::ReadText(ShaderName, ".shader");
    if (!text) {
        throw std::runtime_error(std::string("the GUI shader ") + ShaderName + ".shader is missing");
    }
    ShaderDescription description = ParseShader(*text);
    // The version directive must come first in the source. The #line directives added below make
    // compile errors count lines from the positions given in the shader description.
    const std::string head = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    GLuint vs =
        Compile(GL_VERTEX_SHADER, head + "#line " + std::to_string(description.VertexLine) + "\n" + description.Vertex);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, head + "layout(location = 0) out vec4 gui_FragColor;\n#line " +
                                             std::to_string(description.FragmentLine) + "\n" + description.Fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    gl.Program = glCreateProgram();
    glAttachShader(gl.Program, vs);
    glAttachShader(gl.Program, fs);
    glLinkProgram(gl.Program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(gl.Program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(gl.Program);
        gl.Program = 0;
        throw std::runtime_error(std::string(ShaderName) + " does not link");
    }
    gl.ScreenSize = glGetUniformLocation(gl.Program, "gui_ScreenSize");
    gl.AtlasSize = glGetUniformLocation(gl.Program, "gui_AtlasSize");
    gpu::UseProgram(gl.Program);
    // Sampler units are stored in the program, so setting them once is enough, but the program
    // must be current.
    glUniform1i(glGetUniformLocation(gl.Program, "gui_Image"), 0);
    glUniform1i(glGetUniformLocation(gl.Program, "gui_Atlas"), 1);

    glGenVertexArrays(1, &gl.VertexArray);
    glGenBuffers(1, &gl.Vertices);
    glGenBuffers(1, &gl.Indices);
    gpu::BindVertexArray(gl.VertexArray);
    gpu::BindArrayBuffer(gl.Vertices);
    // The vertex array records this binding, so it must be bound first; Draw then gets the index
    // buffer back by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.Indices);
    const auto stride = static_cast<GLsizei>(sizeof(GuiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, gpu::BufferOffset(offsetof(GuiVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, gpu::BufferOffset(offsetof(GuiVertex, U)));
    glEnableVertexAttribArray(2);
    // Normalised, so bytes of 0 to 255 reach the shader as 0 to 1, red first as Pack lays them out
    // on a little-endian machine.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, gpu::BufferOffset(offsetof(GuiVertex, Rgba)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, gpu::BufferOffset(offsetof(GuiVertex, Kind)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, gpu::BufferOffset(offsetof(GuiVertex, HalfWidth)));
    gpu::BindVertexArray(0);

    glGenTextures(1, &gl.White);
    gpu::BindTexture(0, gl.White);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Brings the atlas pages' changes to the GPU.
void UploadAtlas(Objects& gl) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    // Rows are one byte a texel. With GL's default alignment of 4, a page 510 wide would be read
    // as if its rows were 512 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int page = 0; page < atlas.PageCount(); ++page) {
        const GlyphAtlas::Page& image = atlas.PageAt(page);
        if (static_cast<size_t>(page) >= gl.Pages.size()) {
            GLuint name = 0;
            glGenTextures(1, &name);
            gl.Pages.push_back(name);
        }
        if (!image.Resized && image.DirtyBottom <= image.DirtyTop) {
            continue;
        }
        gpu::BindTexture(1, gl.Pages[static_cast<size_t>(page)]);
        // A new texture has no storage until this branch runs, so a page must first arrive with
        // Resized set.
        if (image.Resized) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.Size, image.Size, 0, GL_RED, GL_UNSIGNED_BYTE,
                         image.Pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            // Dirty rows run from DirtyTop up to but not including DirtyBottom: 8 and 24 send 16
            // rows, starting 8 * Size bytes in.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, image.DirtyTop, image.Size, image.DirtyBottom - image.DirtyTop, GL_RED,
                            GL_UNSIGNED_BYTE,
                            image.Pixels.data() + static_cast<ptrdiff_t>(image.DirtyTop) * image.Size);
        }
        atlas.MarkClean(page);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

bool Draw(const GuiDrawList& list, glm::vec2 screenSize) {
    Objects& gl = Gl();
    if (gl.Failed) {
        return false;
    }
    // Nothing to draw counts as success, and returning here avoids building the program for an
    // empty GUI.
    if (list.Commands().empty() || screenSize.x < 1 || screenSize.y < 1) {
        return true;
    }
    if (gl.Program == 0) {
        try {
            MakeProgram(gl);
        } catch (const std::exception& error) {
            gl.Failed = true;
            gl.Error = error.what();
            Log::Error(gl.Error);
            return false;
        }
    }
    // Has to precede the command loop, which indexes gl.Pages by atlas page.
    UploadAtlas(gl);

    RenderTexture* target = RenderTexture::Active();
    gpu::BindFramebuffer(target != nullptr ? target->Framebuffer() : 0);
    gpu::Viewport(0, 0, static_cast<int>(screenSize.x), static_cast<int>(screenSize.y));
    gpu::SetBlend(gpu::BlendState{true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // No depth, culling or scissor: the list's order decides what is on top, its quads are already
    // clipped, and a matrix may mirror them.
    gpu::SetDepth(gpu::DepthState{false, false, GL_ALWAYS});
    gpu::SetStencil(gpu::StencilState{});
    gpu::SetCull(gpu::CullState{0});
    gpu::SetScissor(false, 0, 0, 0, 0);
    gpu::SetColorWrite(true);
    gpu::UseProgram(gl.Program);
    glUniform2f(gl.ScreenSize, screenSize.x, screenSize.y);

    gpu::BindVertexArray(gl.VertexArray);
    gpu::BindArrayBuffer(gl.Vertices);
    const size_t vertexBytes = list.Vertices().size_bytes();
    const size_t indexBytes = list.Indices().size_bytes();
    // Grows to at least double, so that a slowly growing GUI does not reallocate each frame: 8000
    // bytes with 8400 needed becomes 16000. The null data only reserves space, which the
    // glBufferSubData call fills.
    if (vertexBytes > gl.VertexCapacity) {
        gl.VertexCapacity = std::max(vertexBytes, gl.VertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.VertexCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), list.Vertices().data());
    if (indexBytes > gl.IndexCapacity) {
        gl.IndexCapacity = std::max(indexBytes, gl.IndexCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.IndexCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), list.Indices().data());

    GlyphAtlas& atlas = GlyphAtlas::Get();
    // Matches no page size, so the first glyph page sets the uniform; a following page of equal
    // size skips it.
    float atlasSize = -1;
    for (const GuiDrawCommand& command : list.Commands()) {
        gpu::BindTexture(0, command.Texture != 0 ? command.Texture : gl.White);
        if (command.AtlasPage >= 0 && command.AtlasPage < atlas.PageCount()) {
            gpu::BindTexture(1, gl.Pages[static_cast<size_t>(command.AtlasPage)]);
            const float size = static_cast<float>(atlas.PageAt(command.AtlasPage).Size);
            if (size != atlasSize) {
                atlasSize = size;
                glUniform2f(gl.AtlasSize, size, size);
            }
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.IndexCount), GL_UNSIGNED_INT,
                       gpu::BufferOffset(static_cast<uintptr_t>(command.FirstIndex) * sizeof(std::uint32_t)));
    }
    gpu::BindVertexArray(0);
    return true;
}

// Empty until a build fails. UseBuiltInShader leaves the old text in place; Release clears it.
const std::string& LastError() {
    return Gl().Error;
}

void Release() {
    Objects& gl = Gl();
    if (gl.Program != 0) {
        gpu::ReleaseProgram(gl.Program);
        gpu::ReleaseVertexArray(gl.VertexArray);
        gpu::ReleaseBuffer(gl.Vertices);
        gpu::ReleaseBuffer(gl.Indices);
        gpu::ReleaseTexture(gl.White);
    }
    for (GLuint page : gl.Pages) {
        gpu::ReleaseTexture(page);
    }
    // This also forgets the failure and the choice of the built-in shader.
    gl = Objects{};
    // The pages must go up whole again into new textures.
    GlyphAtlas& atlas = GlyphAtlas::Get();
    for (int page = 0; page < atlas.PageCount(); ++page) {
        atlas.MarkDirty(page);
    }
}

// MakeProgram reads this choice, so it matters only while no program exists; one already linked
// stays in use. Clearing Failed lets the next Draw try again.
void UseBuiltInShader() {
    Objects& gl = Gl();
    gl.BuiltIn = true;
    gl.Failed = false;
}

}  // namespace tarvik::GuiRenderer

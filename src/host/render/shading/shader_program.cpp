/*
 * Builds a GL program from a ShaderDescription and feeds its uniforms for each draw. The
 * constructor puts the shared declarations in front of both stages, compiles and links them, then
 * lists the active uniforms as either built-ins or properties. Apply() walks that list: built-ins
 * come from the view and the object matrix, the rest from the first property set that has them.
 * Values go through Upload(), which remembers what each uniform last held and skips equal ones.
 * The GL context must be current throughout, and uniforms must not be set on this program
 * elsewhere, or that memory goes stale.
 */
#include "host/render/shading/shader_program.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/texture.h"
#include "host/render/gpu/vertex_layout.h"
#include "host/render/shading/property_set.h"
#include "host/render/shading/shader_description.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik {

namespace {

// Every stage sees the same built-ins. Positions, matrices and lighting are in gamma space with
// straight alpha: colours are never converted, and blending works on what the shader writes.
constexpr std::string_view Common = R"(precision highp float;
precision highp int;
uniform mat4 tv_WorldToView;
uniform mat4 tv_ViewToClip;
uniform mat4 tv_WorldToClip;
uniform mat4 tv_ClipToWorld;
uniform vec3 tv_CameraPosition;
uniform vec4 tv_Time;
uniform vec3 tv_SunDirection;
uniform vec4 tv_SunColor;
uniform vec4 tv_Ambient;
uniform vec4 tv_ScreenSize;
)";

// With TV_INSTANCED the object matrix is a vertex attribute, and a mat4 takes four locations, 4 to
// 7. The macro lets shader code write tv_ObjectToWorld in both variants. Normals use the inverse
// transpose so that they stay perpendicular to the surface under uneven scaling.
constexpr std::string_view VertexInputs = R"(layout(location = 0) in vec3 tv_Position;
layout(location = 1) in vec3 tv_Normal;
layout(location = 2) in vec2 tv_Uv;
layout(location = 3) in vec4 tv_Color;
#ifdef TV_INSTANCED
layout(location = 4) in mat4 tv_InstanceToWorld;
#define tv_ObjectToWorld tv_InstanceToWorld
#else
uniform mat4 tv_ObjectToWorld;
#endif
vec4 tv_ObjectToClip(vec3 position) { return tv_WorldToClip * (tv_ObjectToWorld * vec4(position, 1.0)); }
vec3 tv_ObjectToWorldNormal(vec3 normal) { return normalize(transpose(inverse(mat3(tv_ObjectToWorld))) * normal); }
)";

constexpr std::string_view FragmentOutputs = "layout(location = 0) out vec4 tv_FragColor;\n";

// Kind holds a Builtin value as an int; the constructor casts it back on a match.
struct BuiltinName {
    std::string_view Name;
    int Kind;
};

// Returns a shader object that the caller must delete. On failure it deletes the object itself
// before throwing. firstLine appears only in the message; line numbers inside the log come from
// the #line directive.
GLuint Compile(GLenum stage, const std::string& source, const std::string& name, int firstLine) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so the buffer is usable even when GL reports no log. Formatting
        // log.c_str() later cuts the text at its terminator.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("shader \"{}\": {} stage (from file line {}) does not compile: {}", name,
                                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", firstLine,
                                             log.c_str()));
    }
    return shader;
}

// Floats in one element of a uniform of this type. 0 marks a type that cannot be fed, and the
// constructor leaves such uniforms out. An int counts as 1 because its value is kept as a float
// until Upload() converts it; a sampler needs 1 merely to pass that check.
int FloatsOf(GLenum type) {
    switch (type) {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        case GL_FLOAT_MAT4:
            return 16;
        case GL_INT:
        case GL_SAMPLER_2D:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// Throws std::runtime_error when a stage does not compile, the program does not link or it samples
// too many textures. The destructor does not run for a constructor that throws, so each of these
// paths deletes its GL objects first.
ShaderProgram::ShaderProgram(const std::string& name, const ShaderDescription& description, bool instanced,
                             bool keyword) {
    std::string defines = instanced ? "#define TV_INSTANCED 1\n" : "";
    if (keyword && !description.Keyword.empty()) {
        defines += fmt::format("#define {} 1\n", description.Keyword);
    }
    // #version has to be the first line, and the defines must come before VertexInputs, which
    // tests TV_INSTANCED. The #line directive restarts the count at the section's place in the
    // file, so errors carry the file's own line numbers.
    std::string vertex = fmt::format("#version 300 es\n{}{}{}#line {}\n{}", defines, Common, VertexInputs,
                                     description.VertexLine, description.Vertex);
    std::string fragment = fmt::format("#version 300 es\n{}{}{}#line {}\n{}", defines, Common, FragmentOutputs,
                                       description.FragmentLine, description.Fragment);
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, description.VertexLine);
    GLuint fs = 0;
    // The vertex shader already exists here and would leak if the fragment stage threw.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, name, description.FragmentLine);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion and go away with the program, so the link
    // failure path below has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(_program, length, nullptr, log.data());
        glDeleteProgram(_program);
        _program = 0;
        throw std::runtime_error(fmt::format("shader \"{}\" does not link: {}", name, log.c_str()));
    }

    // These names must match the uniforms declared in Common and VertexInputs. One missing here
    // would be treated as a property and looked up in the property sets.
    static constexpr BuiltinName Builtins[] = {
        {"tv_ObjectToWorld", static_cast<int>(Builtin::ObjectToWorld)},
        {"tv_WorldToView", static_cast<int>(Builtin::WorldToView)},
        {"tv_ViewToClip", static_cast<int>(Builtin::ViewToClip)},
        {"tv_WorldToClip", static_cast<int>(Builtin::WorldToClip)},
        {"tv_ClipToWorld", static_cast<int>(Builtin::ClipToWorld)},
        {"tv_CameraPosition", static_cast<int>(Builtin::CameraPosition)},
        {"tv_Time", static_cast<int>(Builtin::Time)},
        {"tv_SunDirection", static_cast<int>(Builtin::SunDirection)},
        {"tv_SunColor", static_cast<int>(Builtin::SunColor)},
        {"tv_Ambient", static_cast<int>(Builtin::Ambient)},
        {"tv_ScreenSize", static_cast<int>(Builtin::ScreenSize)},
    };

    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i below acts on the program in use, so this one must be current before samplers
    // get their units.
    gpu::UseProgram(_program);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string_view uniformName(buffer, static_cast<std::size_t>(length));
        // GL lists an array by its first element: "_Points[0]" becomes "_Points", the name under
        // which the property is set.
        if (uniformName.size() > 3 && uniformName.substr(uniformName.size() - 3) == "[0]") {
            uniformName.remove_suffix(3);
        }
        Uniform u;
        // The view may end inside the buffer after the suffix is cut, so a terminated copy is made
        // for GL.
        u.Location = glGetUniformLocation(_program, std::string(uniformName).c_str());
        u.Type = type;
        u.ArraySize = size;
        u.Floats = FloatsOf(type);
        // Uniforms inside a uniform block have no location (-1); these and unsupported types are
        // not tracked.
        if (u.Location < 0 || u.Floats == 0) {
            continue;
        }
        for (const BuiltinName& builtin : Builtins) {
            if (builtin.Name == uniformName) {
                u.Kind = static_cast<Builtin>(builtin.Kind);
            }
        }
        if (u.Kind == Builtin::None) {
            u.Id = PropertyId(uniformName);
        }
        if (type == GL_SAMPLER_2D) {
            // Units 0 to EditUnit - 1 may be used; the sampler that would land on EditUnit is
            // refused. The program is taken out of use first, because GL puts off deleting a
            // program that is current.
            if (nextUnit == gpu::EditUnit) {
                gpu::UseProgram(0);
                glDeleteProgram(_program);
                _program = 0;
                throw std::runtime_error(
                    fmt::format("shader \"{}\" samples more than {} textures", name, gpu::EditUnit));
            }
            // The unit belongs to the program's state, so it is set once here and Apply() only
            // binds textures to it.
            u.Unit = nextUnit++;
            glUniform1i(u.Location, u.Unit);
            for (const auto& [id, texture] : description.TextureDefaults) {
                if (id == u.Id) {
                    // 0 is white, 1 black and 2 grey; Apply() passes the number to
                    // Graphics::DefaultTexture().
                    u.DefaultTexture = texture == "black" ? 1 : texture == "grey" ? 2 : 0;
                }
            }
        }
        // Room for every element: a vec4[8] keeps 4 x 8 = 32 floats. They start at zero, as GL's
        // own uniforms do after linking.
        u.Last.assign(static_cast<std::size_t>(u.Floats) * static_cast<std::size_t>(u.ArraySize), 0.0f);
        _uniforms.push_back(std::move(u));
    }
}

ShaderProgram::~ShaderProgram() {
    gpu::ReleaseProgram(_program);
}

void ShaderProgram::Upload(const Uniform& u, const float* values, int count) const {
    // count is in elements; what the property lacks keeps its last upload (zeros at first).
    int floats = std::min(count, u.ArraySize) * u.Floats;
    // Before the first upload Known is false, so even zeros are sent once. The comparison is by
    // bytes: -0.0 differs from 0.0 and costs one more upload.
    if (u.Known && std::memcmp(u.Last.data(), values, static_cast<std::size_t>(floats) * sizeof(float)) == 0) {
        return;
    }
    std::memcpy(u.Last.data(), values, static_cast<std::size_t>(floats) * sizeof(float));
    u.Known = true;
    GLsizei elements = u.ArraySize;
    const float* data = u.Last.data();
    switch (u.Type) {
        case GL_FLOAT:
            glUniform1fv(u.Location, elements, data);
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(u.Location, elements, data);
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(u.Location, elements, data);
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(u.Location, elements, data);
            break;
        case GL_FLOAT_MAT4:
            // No transpose: glm stores matrices by column, as GL expects.
            glUniformMatrix4fv(u.Location, elements, GL_FALSE, data);
            break;
        case GL_INT:
            // The cast drops the fraction, so 2.7 arrives as 2.
            glUniform1i(u.Location, static_cast<GLint>(data[0]));
            break;
        default:
            break;
    }
}

// Call before each draw. A property is taken from block (which may be null), then material,
// globals and defaults. In the instanced variant tv_ObjectToWorld is no uniform, so objectToWorld
// has no effect there.
void ShaderProgram::Apply(const ViewUniforms& view, const glm::mat4& objectToWorld, const PropertySet* block,
                          const PropertySet& material, const PropertySet& defaults) const {
    gpu::UseProgram(_program);
    // Compared with the last Apply() of this same program. A view whose contents change needs a
    // new Serial, or its built-ins keep the old values.
    bool newView = _viewSerial != view.Serial;
    _viewSerial = view.Serial;
    const PropertySet& globals = ShaderGlobals::All();
    for (const Uniform& u : _uniforms) {
        switch (u.Kind) {
            case Builtin::None:
                break;
            case Builtin::ObjectToWorld:
                // Not tied to the view serial, since it may change with every draw; Upload() skips
                // it when equal.
                Upload(u, &objectToWorld[0][0], 1);
                continue;
            default:
                // Upload() reads as many floats as the GLSL type has, so each view field must be
                // at least as wide as its declaration in Common.
                if (newView || !u.Known) {
                    const float* data = nullptr;
                    switch (u.Kind) {
                        case Builtin::WorldToView:
                            data = &view.WorldToView[0][0];
                            break;
                        case Builtin::ViewToClip:
                            data = &view.ViewToClip[0][0];
                            break;
                        case Builtin::WorldToClip:
                            data = &view.WorldToClip[0][0];
                            break;
                        case Builtin::ClipToWorld:
                            data = &view.ClipToWorld[0][0];
                            break;
                        case Builtin::CameraPosition:
                            data = &view.CameraPosition.x;
                            break;
                        case Builtin::Time:
                            data = &view.Time.x;
                            break;
                        case Builtin::SunDirection:
                            data = &view.SunDirection.x;
                            break;
                        case Builtin::SunColor:
                            data = &view.SunColor.x;
                            break;
                        case Builtin::Ambient:
                            data = &view.Ambient.x;
                            break;
                        case Builtin::ScreenSize:
                            data = &view.ScreenSize.x;
                            break;
                        default:
                            break;
                    }
                    if (data != nullptr) {
                        Upload(u, data, 1);
                    }
                }
                continue;
        }
        // The first set that has the property wins, whatever its type: a texture in the block for
        // a float uniform hides the material's float and then reads as zero.
        std::optional<PropertySet::View> value;
        if (block != nullptr) {
            value = block->Lookup(u.Id);
        }
        if (!value) {
            value = material.Lookup(u.Id);
        }
        if (!value) {
            value = globals.Lookup(u.Id);
        }
        if (!value) {
            value = defaults.Lookup(u.Id);
        }
        // A value of another type or a null texture also falls back to the default texture, and
        // does not go on to the next set.
        if (u.Unit >= 0) {
            std::uint32_t name = 0;
            if (value && value->Type == PropertySet::Kind::Texture && value->Texture != nullptr) {
                name = value->Texture->NativeHandle();
            } else {
                name = Graphics::DefaultTexture(u.DefaultTexture);
            }
            gpu::BindTexture(u.Unit, name);
            continue;
        }
        if (!value || value->Type == PropertySet::Kind::Texture || value->Floats.empty()) {
            // Unset values read as zero, every element of an array too.
            static std::vector<float> zeros;
            // Shared by all programs and grown to the largest uniform met. It is only read after
            // that, so its contents stay zero.
            if (zeros.size() < u.Last.size()) {
                zeros.resize(u.Last.size(), 0.0f);
            }
            Upload(u, zeros.data(), u.ArraySize);
            continue;
        }
        int elements = static_cast<int>(value->Floats.size()) / std::max(u.Floats, 1);
        bool vectorLike = value->Type == PropertySet::Kind::Vector || value->Type == PropertySet::Kind::VectorArray;
        if (vectorLike && u.Floats < 4) {
            // A vector set for a smaller uniform gives its first components, element by element.
            float packed[64];
            // The source has four floats per element, the target u.Floats. Two vectors for a
            // vec3[2] give n = 2, and element 1 copies floats 4, 5 and 6 into places 3, 4 and 5.
            // At most 16 elements of 3 floats are packed, 48 in all, which fits the buffer.
            int n = std::min(static_cast<int>(value->Floats.size()) / 4, std::min(u.ArraySize, 16));
            for (int e = 0; e < n; ++e) {
                for (int c = 0; c < u.Floats; ++c) {
                    packed[e * u.Floats + c] =
                        value->Floats[static_cast<std::size_t>(e) * 4 + static_cast<std::size_t>(c)];
                }
            }
            Upload(u, packed, n);
            continue;
        }
        // Too few floats for one element, such as a single float for a vec4, leave the uniform at
        // its last upload. Without this check Upload() would read past the end of the value.
        if (static_cast<int>(value->Floats.size()) < u.Floats) {
            continue;
        }
        // Plain floats are counted in elements of the uniform: an array of four vectors for a mat4
        // is 16 / 16 = 1 element.
        Upload(u, value->Floats.data(), std::max(elements, 1));
    }
}

}  // namespace tarvik

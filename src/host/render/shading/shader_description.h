#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/gpu/gpu_state.h"
#include "host/render/shading/property_id.h"
#include "host/render/shading/property_set.h"

namespace tarvik {

/// Render queues: lower draws first. Above Opaque the queue is transparent and sorted back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Opaque = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

/// A blend factor, stencil reference or stencil read mask that is either fixed or read from a material float.
struct StateValue {
    std::uint32_t Fixed = 0;
    PropertyId Property;  // valid: read from the material; the float is rounded
};

/// One condition of a shader keyword: the float property, or one component of the vector property, is above 0.5.
struct KeywordCondition {
    PropertyId Property;
    int Component = 0;  // 0..3 for x, y, z, w of a vector; 0 for a float
};

/// A shader file, parsed: render state, property defaults and the two GLSL stages.
///
/// The file is a header of one setting a line, then "@vertex" and "@fragment" sections of GLSL
/// (without a #version line; the host adds its own preamble). Header lines:
///     name Tarvik/Water (the shader's readable name, one word; without it the shader goes by its file name)
///     queue 2000 | queue transparent       cull back|front|off
///     depth-test less-equal|less|always|... | off      depth-write on|off
///     blend off | blend FACTOR FACTOR       color-write on|off
///     stencil REF COMPARE PASS [READ-MASK [WRITE-MASK]]
///     property NAME float V | vector X Y Z W | color R G B A | texture white|black|grey
///     keyword NAME CONDITION...   (at most one a shader)
/// A keyword compiles a second variant of the program with "#define NAME 1", drawn whenever every condition
/// holds for the draw: a property ("_Fade") or one component of a vector ("_Params.w"), looked up as uniforms
/// are (renderer, material, globals, defaults; unset reads 0), is above 0.5. Costly code that only some draws need
/// (a loop, a discard that stops early depth testing) goes inside "#ifdef NAME", so other draws never pay for it.
/// A factor, a stencil reference or a read mask may name a material float (a name starting with "_"); blend
/// factors read that way use the usual numbering: 0 zero, 1 one, 2 dst-color, 3 src-color,
/// 4 one-minus-dst-color, 5 src-alpha, 6 one-minus-src-color, 7 dst-alpha, 8 one-minus-dst-alpha,
/// 9 src-alpha-saturate, 10 one-minus-src-alpha. Lines starting with "#" are comments.
struct ShaderDescription {
    /// The declared name; empty when the file declares none.
    std::string Name;
    int Queue = RenderQueue::Geometry;
    gpu::CullState Cull;
    gpu::DepthState Depth;
    bool Blend = false;
    StateValue BlendSource;
    StateValue BlendDestination;
    bool Stencil = false;
    StateValue StencilReference;
    std::uint32_t StencilCompare = 0x0207;
    std::uint32_t StencilPass = 0x1E00;
    StateValue StencilReadMask{0xff, {}};
    std::uint32_t StencilWriteMask = 0xff;
    bool ColorWrite = true;
    /// The keyword's name; empty without one.
    std::string Keyword;
    std::vector<KeywordCondition> KeywordConditions;
    PropertySet Defaults;
    /// Names of texture defaults: "white", "black" or "grey", by property.
    std::vector<std::pair<PropertyId, std::string>> TextureDefaults;
    std::string Vertex;
    std::string Fragment;
    int VertexLine = 1;  // line of the file where the vertex source starts, for error messages
    int FragmentLine = 1;
};

/// Parses a shader file; throws std::invalid_argument naming the line on a bad one.
[[nodiscard]] ShaderDescription ParseShader(std::string_view text);

/// Why a shader file cannot be parsed (the reason, naming the line); none when it parses.
[[nodiscard]] std::optional<std::string> ShaderFileDamage(std::string_view text);

/// The name that a shader file's header declares, read without parsing the rest; empty without one.
[[nodiscard]] std::string DeclaredShaderName(std::string_view text);

/// The GL blend factor of the usual numbering (0..10); throws outside it.
[[nodiscard]] std::uint32_t BlendFactorFromNumber(int number);

}  // namespace tarvik

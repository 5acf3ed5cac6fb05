#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/shading/property_id.h"

namespace tarvik {

class PropertySet;
struct ShaderDescription;

/// What a camera render hands every program: the built-in values named "tv_..." in the shaders.
struct ViewUniforms {
    glm::mat4 WorldToView{1.0f};
    glm::mat4 ViewToClip{1.0f};
    glm::mat4 WorldToClip{1.0f};
    glm::mat4 ClipToWorld{1.0f};
    glm::vec3 CameraPosition{0.0f};
    glm::vec4 Time{0.0f};                      // scaled time, scaled delta, unscaled time, 0
    glm::vec3 SunDirection{0.0f, 1.0f, 0.0f};  // towards the sun
    glm::vec4 SunColor{0.0f};
    glm::vec4 Ambient{0.0f};
    glm::vec4 ScreenSize{1.0f};  // width, height, 1 / width, 1 / height
    std::uint64_t Serial = 0;    // changes whenever any of the above may have
};

/// A linked GL program with its uniforms resolved to property ids and built-ins.
class ShaderProgram {
public:
    /// Compiles and links, with the description's keyword defined when `keyword` is set; throws std::runtime_error
    /// with the compiler's message.
    ShaderProgram(const std::string& name, const ShaderDescription& description, bool instanced, bool keyword = false);
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    /// Makes the program current and sets every uniform that changed: the per-view built-ins, the
    /// object matrix (ignored by the instanced variant), then properties from the renderer's block,
    /// the material, the globals and the shader's defaults, first found wins.
    void Apply(const ViewUniforms& view, const glm::mat4& objectToWorld, const PropertySet* block,
               const PropertySet& material, const PropertySet& defaults) const;

private:
    enum class Builtin : std::uint8_t {
        None,
        ObjectToWorld,
        WorldToView,
        ViewToClip,
        WorldToClip,
        ClipToWorld,
        CameraPosition,
        Time,
        SunDirection,
        SunColor,
        Ambient,
        ScreenSize
    };
    struct Uniform {
        int Location = -1;
        std::uint32_t Type = 0;
        int ArraySize = 1;
        int Floats = 1;  // per element
        PropertyId Id;
        Builtin Kind = Builtin::None;
        int Unit = -1;
        std::uint8_t DefaultTexture = 0;  // 0 white, 1 black, 2 grey
        mutable std::vector<float> Last;
        mutable std::uint32_t LastTexture = 0xffffffffu;
        mutable bool Known = false;
    };

    void Upload(const Uniform& uniform, const float* values, int count) const;

    std::uint32_t _program = 0;
    std::vector<Uniform> _uniforms;
    mutable std::uint64_t _viewSerial = 0;
};

}  // namespace tarvik

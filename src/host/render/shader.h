#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

struct ShaderDescription;
class ShaderProgram;

/// A named shader: the resource "Shaders/<name>" (a .shader file) (its format is described with
/// ShaderDescription), parsed on first request and compiled on first draw.
class Shader {
public:
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    /// The cached shader of that name; none when the file is missing or does not parse, with the
    /// reason in LastError().
    [[nodiscard]] static const Shader* Find(std::string_view name);
    [[nodiscard]] static const std::string& LastError();
    /// Drops every cached shader and its GL programs (shutdown and tests).
    static void UnloadAll();

    /// A shader from source text in the file format; throws std::invalid_argument when it does not parse.
    [[nodiscard]] static std::unique_ptr<Shader> FromSource(std::string name, std::string_view text);

    [[nodiscard]] const std::string& Name() const { return _name; }
    /// The render queue that materials of this shader use unless they set their own.
    [[nodiscard]] int Queue() const;
    /// Compiles both variants now; false (with the compiler's message in Error(), also logged) when
    /// this GL cannot.
    [[nodiscard]] bool IsSupported() const;
    [[nodiscard]] const std::string& Error() const { return _error; }

    [[nodiscard]] const ShaderDescription& Description() const { return *_description; }
    /// The compiled program, plain or instanced; none when compiling failed. Needs the GL context.
    [[nodiscard]] ShaderProgram* Program(bool instanced) const;

private:
    Shader(std::string name, std::unique_ptr<ShaderDescription> description);

    std::string _name;
    std::unique_ptr<ShaderDescription> _description;
    mutable std::unique_ptr<ShaderProgram> _programs[2];
    mutable bool _tried[2] = {false, false};
    mutable std::string _error;
};

}  // namespace tarvik

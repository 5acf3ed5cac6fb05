#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

struct ShaderDescription;
class ShaderProgram;

/// A named shader: the resource "Shaders/<file>" (a .shader file; its format is described with ShaderDescription),
/// parsed on first request and compiled on first draw. It goes by the name its file declares ("Tarvik/Water"), else
/// by the file's name.
class Shader {
public:
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    /// The shader of the file "Shaders/<name>", else the one whose file in that folder declares the name; cached. None
    /// when neither exists or the file does not parse, with the reason in LastError(). Only a plain file name is ever
    /// read as a file: a declared name is matched against the folder's files, never made into a path.
    [[nodiscard]] static const Shader* Find(std::string_view name);
    [[nodiscard]] static const std::string& LastError();
    /// Drops every cached shader and its GL programs (shutdown and tests).
    static void UnloadAll();

    /// A shader from source text in the file format, named as the text declares or else `name`; throws
    /// std::invalid_argument when it does not parse.
    [[nodiscard]] static std::unique_ptr<Shader> FromSource(std::string name, std::string_view text);

    /// The declared name, else the file's.
    [[nodiscard]] const std::string& Name() const { return _name; }
    /// The render queue that materials of this shader use unless they set their own.
    [[nodiscard]] int Queue() const;
    /// Compiles every variant now (plain and instanced, each with and without the keyword when the shader has
    /// one); false (with the compiler's message in Error(), also logged) when this GL cannot.
    [[nodiscard]] bool IsSupported() const;
    [[nodiscard]] const std::string& Error() const { return _error; }

    [[nodiscard]] const ShaderDescription& Description() const { return *_description; }
    /// The compiled program, plain or instanced, with the keyword defined or not (ignored without a keyword); none
    /// when compiling failed. Both keyword variants are compiled together. Needs the GL context.
    [[nodiscard]] ShaderProgram* Program(bool instanced, bool keyword = false) const;

private:
    Shader(std::string name, std::unique_ptr<ShaderDescription> description);

    std::string _name;
    std::unique_ptr<ShaderDescription> _description;
    // By variant: instanced + 2 x keyword.
    mutable std::unique_ptr<ShaderProgram> _programs[4];
    mutable bool _tried[4] = {false, false, false, false};
    mutable std::string _error;
};

}  // namespace tarvik

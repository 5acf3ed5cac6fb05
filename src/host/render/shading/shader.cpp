#include "host/render/shading/shader.h"

#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "host/app/log.h"
#include "host/render/gpu/graphics.h"
#include "host/render/shading/shader_description.h"
#include "host/render/shading/shader_program.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

struct Library {
    /// By the resource name they were loaded from.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> Loaded;
    /// Loaded shaders by their declared names; the first shader to declare a name keeps it.
    std::map<std::string, const Shader*, std::less<>> Declared;
    std::string LastError;
};

Library& Shaders() {
    static Library library;
    return library;
}

// Resource names are plain file names: never a path out of the shader folder.
bool IsFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// Parses and keeps the file's shader under its resource name and its declared name; none (with the reason) when it
// does not parse.
const Shader* Keep(Library& library, std::string_view fileName, std::string_view text) {
    try {
        auto shader = Shader::FromSource(std::string(fileName), text);
        const Shader* result = shader.get();
        library.Loaded.emplace(std::string(fileName), std::move(shader));
        if (!result->Description().Name.empty()) {
            library.Declared.emplace(result->Description().Name, result);
        }
        return result;
    } catch (const std::invalid_argument& error) {
        library.LastError = fmt::format("Shaders/{}: {}", fileName, error.what());
        return nullptr;
    }
}

// The shader file of the folder that declares the name and is not loaded yet, loaded; the folder's own listing
// names the files, so a declared name never becomes a path.
const Shader* LoadDeclared(Library& library, std::string_view name) {
    constexpr std::string_view Folder = "Shaders/";
    for (const std::string& resource : Resources::List("Shaders")) {
        std::string_view fileName = std::string_view(resource).substr(Folder.size());
        if (library.Loaded.contains(fileName) || !IsFileName(fileName)) {
            continue;
        }
        std::optional<std::string> text = Resources::ReadText(resource, ".shader");
        if (text && DeclaredShaderName(*text) == name) {
            return Keep(library, fileName, *text);
        }
    }
    return nullptr;
}

}  // namespace

Shader::Shader(std::string name, std::unique_ptr<ShaderDescription> description)
    : _name(std::move(name)), _description(std::move(description)) {}

Shader::~Shader() = default;

const Shader* Shader::Find(std::string_view name) {
    Library& library = Shaders();
    if (auto found = library.Loaded.find(name); found != library.Loaded.end()) {
        return found->second.get();
    }
    if (auto found = library.Declared.find(name); found != library.Declared.end()) {
        return found->second;
    }
    if (name.empty()) {
        library.LastError = "a shader needs a name";
        return nullptr;
    }
    if (IsFileName(name)) {
        std::string resource = fmt::format("Shaders/{}", name);
        if (std::optional<std::string> text = Resources::ReadText(resource, ".shader")) {
            return Keep(library, name, *text);
        }
    }
    library.LastError.clear();
    if (const Shader* shader = LoadDeclared(library, name)) {
        return shader;
    }
    if (library.LastError.empty()) {
        library.LastError = fmt::format("no shader resource or declared shader name \"{}\"", name);
    }
    return nullptr;
}

const std::string& Shader::LastError() {
    return Shaders().LastError;
}

void Shader::UnloadAll() {
    Shaders().Declared.clear();
    Shaders().Loaded.clear();
}

std::unique_ptr<Shader> Shader::FromSource(std::string name, std::string_view text) {
    auto description = std::make_unique<ShaderDescription>(ParseShader(text));
    if (!description->Name.empty()) {
        name = description->Name;
    }
    return std::unique_ptr<Shader>(new Shader(std::move(name), std::move(description)));
}

int Shader::Queue() const {
    return _description->Queue;
}

bool Shader::IsSupported() const {
    bool keyword = !_description->Keyword.empty();
    return Program(false) != nullptr && Program(true) != nullptr &&
           (!keyword || (Program(false, true) != nullptr && Program(true, true) != nullptr));
}

ShaderProgram* Shader::Program(bool instanced, bool keyword) const {
    keyword = keyword && !_description->Keyword.empty();
    int variant = (instanced ? 1 : 0) + (keyword ? 2 : 0);
    if (!_tried[variant]) {
        Graphics::RequireContext();
        _tried[variant] = true;
        try {
            _programs[variant] = std::make_unique<ShaderProgram>(_name, *_description, instanced, keyword);
        } catch (const std::runtime_error& error) {
            _error = error.what();
            Log::Error(_error);
        }
        // The keyword's other variant is compiled with this one, so that switching to it later, in the middle of
        // play, costs no compile.
        if (!_description->Keyword.empty()) {
            (void)Program(instanced, !keyword);
        }
    }
    return _programs[variant].get();
}

}  // namespace tarvik

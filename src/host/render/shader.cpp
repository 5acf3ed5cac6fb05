/*
 * Keeps a process-wide cache of parsed shaders by name and compiles their GL programs on demand.
 * Find tries the cache, checks the name, reads the resource and parses it through FromSource; a
 * failure is not cached, so the next Find for that name tries again. Program works the other way:
 * it remembers each variant's attempt, failed or not.
 */
#include "host/render/shader.h"

#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "host/app/log.h"
#include "host/render/graphics.h"
#include "host/render/shader_description.h"
#include "host/render/shader_program.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

struct Library {
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> Loaded;
    // Holds the latest failure; a later successful Find does not clear it.
    std::string LastError;
};

Library& Shaders() {
    static Library library;
    return library;
}

}  // namespace

Shader::Shader(std::string name, std::unique_ptr<ShaderDescription> description)
    : _name(std::move(name)), _description(std::move(description)) {}

// Defined here because the unique_ptr members need the complete ShaderDescription and
// ShaderProgram types to delete them.
Shader::~Shader() = default;

const Shader* Shader::Find(std::string_view name) {
    Library& library = Shaders();
    auto found = library.Loaded.find(name);
    if (found != library.Loaded.end()) {
        return found->second.get();
    }
    // Names are resource names: a plain file name, never a path out of the shader folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        library.LastError = fmt::format("\"{}\" is not a shader name", name);
        return nullptr;
    }
    std::string resource = fmt::format("Shaders/{}", name);
    std::optional<std::string> text = Resources::ReadText(resource, ".shader");
    if (!text) {
        library.LastError = fmt::format("no shader resource {}", resource);
        return nullptr;
    }
    std::string_view path = resource;
    try {
        auto shader = FromSource(std::string(name), *text);
        // Taken before the move; the map owns the object through its pointer, so this address
        // holds until UnloadAll.
        const Shader* result = shader.get();
        library.Loaded.emplace(std::string(name), std::move(shader));
        return result;
    } catch (const std::invalid_argument& error) {
        library.LastError = fmt::format("{}: {}", path, error.what());
        return nullptr;
    }
}

const std::string& Shader::LastError() {
    return Shaders().LastError;
}

void Shader::UnloadAll() {
    // Pointers that Find returned earlier dangle after this.
    Shaders().Loaded.clear();
}

std::unique_ptr<Shader> Shader::FromSource(std::string name, std::string_view text) {
    auto description = std::make_unique<ShaderDescription>(ParseShader(text));
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Shader>(new Shader(std::move(name), std::move(description)));
}

int Shader::Queue() const {
    return _description->Queue;
}

bool Shader::IsSupported() const {
    // The instanced variant is tried only once the plain one has compiled.
    return Program(false) != nullptr && Program(true) != nullptr;
}

ShaderProgram* Shader::Program(bool instanced) const {
    int variant = instanced ? 1 : 0;
    if (!_tried[variant]) {
        Graphics::RequireContext();
        // Set before compiling, so a shader that fails is not compiled and logged again on each
        // request.
        _tried[variant] = true;
        try {
            _programs[variant] = std::make_unique<ShaderProgram>(_name, *_description, instanced);
        } catch (const std::runtime_error& error) {
            _error = error.what();
            Log::Error(_error);
        }
    }
    return _programs[variant].get();
}

}  // namespace tarvik

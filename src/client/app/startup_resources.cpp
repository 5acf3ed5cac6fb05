/*
 * Builds the list of resources needed at start, pairing each name and extension with a function
 * that examines the file's content for damage.
 */
#include "client/app/startup_resources.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/ui/loc/loc_table.h"
#include "host/render/shading/shader_description.h"

namespace tarvik::StartupResources {
namespace {

// Each code becomes a table name, so "en" yields Localization/en with the extension .json.
constexpr std::array<std::string_view, 2> Languages{"en", "ko"};
constexpr std::array<std::string_view, 9> SceneShaders{
    "TarvikVertexLit", "TarvikTankMask", "TarvikTankOccluded", "TarvikUnlit",     "TarvikWater",
    "TarvikProp",      "TarvikParticle", "TarvikCloudSky",     "TarvikShapeGlow",
};

// A table that gives no text at all is no table; one with a flawed line still serves the rest.
std::optional<std::string> TableDamage(std::string_view text) {
    const std::shared_ptr<const LocTable> table = LocTable::Parse(text);
    if (table->Count() > 0) {
        return std::nullopt;
    }
    // With no texts loaded, the first parse error is the reason given; a table that parsed without
    // errors but is empty gets the general message.
    return table->Errors().empty() ? std::string("it holds no texts") : table->Errors().front();
}

}  // namespace

// Tables come first, then shaders, each in its array's order.
std::vector<RequiredResource> List() {
    std::vector<RequiredResource> required;
    for (std::string_view code : Languages) {
        required.push_back({.Name = "Localization/" + std::string(code), .Extension = ".json", .Damage = TableDamage});
    }
    for (std::string_view shader : SceneShaders) {
        required.push_back(
            {.Name = "Shaders/" + std::string(shader), .Extension = ".shader", .Damage = ShaderFileDamage});
    }
    return required;
}

}  // namespace tarvik::StartupResources

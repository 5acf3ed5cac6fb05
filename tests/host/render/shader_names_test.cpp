/*
 * Checks how a shader is found, by its file name in the Shaders folder or by the name its header
 * declares, and what counts as a declared name. The fixture writes a small resource root, points
 * Resources at it and unloads all shaders, so that lookups start from the files on disk. The last
 * test uses no files and hands its text straight to the parser.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/render/shading/shader.h"
#include "host/render/shading/shader_description.h"
#include "host/system/resources.h"

namespace tarvik {
namespace {

// A macro and not a constant, so that it joins a header literal written right before it at compile
// time, as in "name A/B\n" SHADER_BODY.
#define SHADER_BODY "@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n"

// Joins header and body at run time, for headers held in a variable, where neighbouring literals
// cannot be joined.
std::string Text(std::string_view header) {
    std::string text(header);
    text.append(SHADER_BODY);
    return text;
}

/// A resource root of its own with a few shader files, some declaring names; the real roots come back afterwards.
class ShaderNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that overlap out of each other's folder.
        _root = std::filesystem::temp_directory_path() / ("tarvik-shader-names-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        Write("Shaders/Plain.shader", "queue 2000\n");
        Write("Shaders/Named.shader", "# a comment first\nname Test/Named\nqueue transparent\n");
        Write("Shaders/Broken.shader", "name Test/Broken\ncull sideways\n");
        Write("Shaders/Deeper/Hidden.shader", "name Test/Hidden\n");
        Write("Outside.shader", "name Test/Outside\n");
        Resources::SetRoots({_root});
        // A shader loaded under the earlier roots could otherwise still answer to one of these
        // names.
        Shader::UnloadAll();
    }

    void TearDown() override {
        Shader::UnloadAll();
        Resources::SetRoots({});
        std::filesystem::remove_all(_root);
    }

    void Write(const std::string& path, const std::string& header) {
        std::filesystem::path file = _root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << header << SHADER_BODY;
    }

    std::filesystem::path _root;
};

TEST_F(ShaderNames, AShaderIsFoundByItsFileAndByTheNameItDeclaresAsOneShader) {
    // Not loaded yet: the declared name finds the file that declares it.
    const Shader* byName = Shader::Find("Test/Named");
    ASSERT_NE(byName, nullptr) << Shader::LastError();
    EXPECT_EQ(byName->Name(), "Test/Named");
    // The header's word "transparent" stands for queue 3000.
    EXPECT_EQ(byName->Queue(), 3000);
    // Compares pointers: the second name must give the shader already loaded, not another copy of
    // it.
    EXPECT_EQ(Shader::Find("Named"), byName);

    // The other way round after a fresh start.
    Shader::UnloadAll();
    const Shader* byFile = Shader::Find("Named");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(byFile->Name(), "Test/Named");
    EXPECT_EQ(Shader::Find("Test/Named"), byFile);

    const Shader* plain = Shader::Find("Plain");
    ASSERT_NE(plain, nullptr);
    // Plain.shader declares no name, so it goes by its file name.
    EXPECT_EQ(plain->Name(), "Plain");
}

TEST_F(ShaderNames, NamesNeverReachFilesOutsideTheShaderFolder) {
    // Outside.shader lies beside the Shaders folder and Hidden.shader in a folder below it;
    // neither the declared name nor a path reaches them. An empty name also fails with an error
    // text.
    for (const char* name : {"Test/Outside", "../Outside", "Test/Hidden", "Deeper/Hidden", "Test/Missing", ""}) {
        EXPECT_EQ(Shader::Find(name), nullptr) << name;
        EXPECT_FALSE(Shader::LastError().empty()) << name;
    }
}

TEST_F(ShaderNames, AFileThatDeclaresTheNameButDoesNotParseIsReported) {
    EXPECT_EQ(Shader::Find("Test/Broken"), nullptr);
    // The search by name has to keep the parse error of the file it found; "cull sideways" is that
    // file's second line.
    EXPECT_NE(Shader::LastError().find("Shaders/Broken"), std::string::npos) << Shader::LastError();
    EXPECT_NE(Shader::LastError().find("line 2"), std::string::npos) << Shader::LastError();
}

TEST(ShaderFileName, IsOneWordDeclaredOnce) {
    EXPECT_EQ(ParseShader("name A/B\n" SHADER_BODY).Name, "A/B");
    EXPECT_EQ(ParseShader(SHADER_BODY).Name, "");
    // Spaces before the word and a tab after it are accepted, and the name need not come first.
    EXPECT_EQ(DeclaredShaderName("# x\nqueue 2000\n  name\tA/B \n" SHADER_BODY), "A/B");
    // Only the header declares: a word in the sources does not.
    EXPECT_EQ(DeclaredShaderName("@vertex\nname A/B\n@fragment\n"), "");
    // In turn: two declarations, a declaration without a word, and one with two words.
    for (const char* bad : {"name A/B\nname C/D\n", "name\n", "name A B\n"}) {
        EXPECT_THROW((void)ParseShader(Text(bad)), std::invalid_argument) << bad;
    }
    // A declared name wins over the one passed in, which serves only when the header has none.
    EXPECT_EQ(Shader::FromSource("Given", "name Declared/One\n" SHADER_BODY)->Name(), "Declared/One");
    EXPECT_EQ(Shader::FromSource("Given", SHADER_BODY)->Name(), "Given");
}

}  // namespace
}  // namespace tarvik

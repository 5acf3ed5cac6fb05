#include <GLES3/gl3.h>

#include <cstring>

#include <gtest/gtest.h>

#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

using WindowTest = test::HostGlTest;

TEST_F(WindowTest, AHeadlessWindowHasAnOpenGlEs3ContextWithDepthAndStencil) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
    EXPECT_TRUE(GlWindow().Headless());
    EXPECT_EQ(GlWindow().Size(), glm::ivec2(256, 256));
    GLint depth = 0;
    GLint stencil = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(WindowTest, TheContextClearsAndReadsBack) {
    glViewport(0, 0, 256, 256);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
}

}  // namespace
}  // namespace tarvik

#include <gtest/gtest.h>

#include <string_view>

#include "sys/os/Resources.h"

using namespace sys::os;

TEST(Resources, FoundByTypeAndIdAndByName) {
    const Resource* byId = FindResource(L"Shaders", 1000);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->name, L"ShaderRegisters.glsl");
    std::string_view text(reinterpret_cast<const char*>(byId->data.data()), byId->data.size());
    EXPECT_NE(text.find("uniform VertexRegisters"), std::string_view::npos);
    // The table keeps a NUL after every resource so text can be read as a C string.
    EXPECT_EQ(byId->data.data()[byId->data.size()], 0);

    EXPECT_EQ(FindResource(L"shaders", L"shaderregisters.GLSL"), byId);
    EXPECT_EQ(FindResource(L"Textures", 1000), nullptr);
    EXPECT_EQ(FindResource(L"Shaders", 999999), nullptr);
    EXPECT_GE(AllResources().size(), 1u);
}

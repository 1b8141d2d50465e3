/*
 * Checks that the names in the shader program header stand for the same registers the C++
 * constants use. The shared register list is expanded into a table of rows, the text of each
 * shader stage is cut out of the embedded header resource, and the two are compared both ways: a
 * named row must have its define, and a stage must hold as many defines as it has named rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ShaderRegisters.h"
#include "sys/os/Resources.h"

using namespace Zelta;

namespace {

struct Row {
    bool pixel;
    const char* name;
    std::uint32_t first;  // as C++ reads it: kRegName
    std::string glsl;
};

// Both macros drop the count argument. A row with an empty glsl string has no name in the program
// header and is skipped by the test.
const Row kRows[] = {
#define VS_REGISTER(name, first, count, glsl) {false, #name, kReg##name, glsl},
#define PS_REGISTER(name, first, count, glsl) {true, #name, kReg##name, glsl},
#include "resources/shaders/ShaderRegisters.inc"
#undef VS_REGISTER
#undef PS_REGISTER
};

// The part of the device's program header that one stage compiles.
std::string StageText(bool pixel) {
    const sys::os::Resource* header = sys::os::FindResource(L"Shaders", 1000);
    if (!header) return {};
    const std::string text(reinterpret_cast<const char*>(header->data.data()), header->data.size());
    const std::string opening = pixel ? "#ifdef ZELTA_PIXEL_SHADER\n" : "#ifdef ZELTA_VERTEX_SHADER\n";
    const std::size_t begin = text.find(opening);
    if (begin == std::string::npos) return {};
    // With no "#endif" after the opening, the length is huge and substr simply stops at the end of
    // the text.
    return text.substr(begin, text.find("\n#endif", begin) - begin);
}

}  // namespace

TEST(ShaderRegisters, TheProgramHeaderNamesEachRegisterWhereCppDoes) {
    const std::string stages[2] = {StageText(false), StageText(true)};
    ASSERT_FALSE(stages[0].empty());
    ASSERT_FALSE(stages[1].empty());
    int named[2] = {0, 0};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        if (row.glsl.empty()) continue;
        ++named[row.pixel];
        // "Z_UPPER" names the register's number, any other name the register itself.
        const std::string value = row.glsl.rfind("Z_", 0) == 0
                                      ? std::to_string(row.first)
                                      : (row.pixel ? "pc[" : "vc[") + std::to_string(row.first) + "]";
        // The newline and the trailing space pin the whole define: without the space, a value of 1
        // would also match 12.
        const std::string define = "\n#define " + row.glsl + " " + value + " ";
        EXPECT_NE(stages[row.pixel].find(define), std::string::npos) << define;
    }
    // And nothing else: each stage defines only the names of its own rows.
    for (int pixel = 0; pixel < 2; ++pixel) {
        int defines = 0;
        for (std::size_t at = stages[pixel].find("\n#define "); at != std::string::npos;
             at = stages[pixel].find("\n#define ", at + 1))
            ++defines;
        EXPECT_EQ(defines, named[pixel]) << (pixel ? "pixel" : "vertex");
    }
    EXPECT_GT(named[0], 30);
    EXPECT_GT(named[1], 10);
}

/*
 * Checks how a shader's path decides which programs the material manager makes for it, what Apply
 * then binds on the device, and what a failed load returns and reports. The tests call
 * UseOwnFolder before Start, so the manager starts among the files the test wrote itself. Messages
 * gather in the shared sink from Start onwards, which is why a test clears it before the step
 * whose messages it checks. The last two tests use a second fixture, because they need a device
 * that really compiles source and draws pixels that can be read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/MaterialDescription.h"
#include "engine/material/ShaderFragmentPlatform.h"
#include "engine/material/ShaderPlatform.h"
#include "sys/os/ErrorSink.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace ::Zelta::Material;
using sys::gfx::IPixelShader;
using sys::gfx::IVertexShader;

constexpr const char* kVertexProgram = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(aPosition); }
)";
// Paints opaque red whatever the vertices carry. The test quad below is green, so a red pixel
// shows that this program was bound and a green one that it was not.
constexpr const char* kPixelProgram = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(vec4(1.0, 0.0, 0.0, 1.0)); }
)";

using ShaderMarkerTest = MaterialRecordingTest;

// The path's markers decide the kind and the form; Apply binds the program of the kind.
TEST_F(ShaderMarkerTest, MarkersDecideKindAndForm) {
    // The same file is named twice: file is the narrow name to write, with forward slashes, and
    // path is the wide name given to the manager, where a folder is set off by a backslash.
    struct Case {
        const char* file;  // written under the start folder
        const wchar_t* path;
        bool vertex, pixel;  // programs made
        bool appliesVertex;  // Apply sets the vertex program (else the pixel one)
    };
    // Markers count anywhere in the path, not just in the extension: in the last row the folder
    // "pso" asks for a pixel program and ".vso" for a vertex program. Both are made, and Apply
    // then prefers the vertex one.
    const Case cases[] = {
        {"a.vsh", L"a.vsh", true, false, true},          // assembled vertex
        {"a.psh", L"a.psh", false, true, false},         // assembled pixel
        {"a.vso", L"a.vso", true, false, true},          // compiled vertex
        {"a.pso", L"a.pso", false, true, false},         // compiled pixel
        {"a.xvu", L"a.xvu", true, false, true},          // compiled vertex
        {"a.xpu", L"a.xpu", false, true, false},         // compiled pixel
        {"B.PSO", L"B.PSO", false, false, false},        // upper case: no marker, nothing loaded
        {"pso/b.vso", L"pso\\b.vso", true, true, true},  // both compiled markers: one buffer, both made
    };
    UseOwnFolder();
    auto* manager = Start(device);
    sink.Clear();  // the bounding-box programs are not in this folder
    for (const Case& c : cases) {
        WriteText(c.file, "void main() {}\n");
        // The path serves as the name too, so no two rows share a name. The cast is needed because
        // the program getters are used through the platform class.
        auto* shader = dynamic_cast<zeShaderPlatform*>(manager->CreateShader(c.path, c.path, -1, nullptr, 0, nullptr));
        ASSERT_NE(shader, nullptr) << c.file;
        EXPECT_EQ(shader->GetVertexShader() != nullptr, c.vertex) << c.file;
        EXPECT_EQ(shader->GetPixelShader() != nullptr, c.pixel) << c.file;
        // Loading again succeeds in every row, B.PSO included: a path without a marker has nothing
        // to load, and that counts as success.
        EXPECT_EQ(shader->LoadShader(nullptr, c.path, -1), 1) << c.file;

        // Something else bound first, so that the Apply is seen.
        IVertexShader* otherVertex = nullptr;
        IPixelShader* otherPixel = nullptr;
        device->CreateVertexShader("void main() {}", &otherVertex);
        device->CreatePixelShader("void main() {}", &otherPixel);
        device->SetVertexShader(otherVertex);
        device->SetPixelShader(otherPixel);
        EXPECT_EQ(shader->Apply(0), 1);
        // The device's getters hand out a reference, as in Direct3D 9, so both pointers are
        // released below. For B.PSO Apply puts a null pixel program in place of otherPixel, so
        // pixel may be null here and a plain Release call would not do.
        IVertexShader* vertex = nullptr;
        IPixelShader* pixel = nullptr;
        device->GetVertexShader(&vertex);
        device->GetPixelShader(&pixel);
        if (c.appliesVertex) {
            EXPECT_EQ(vertex, shader->GetVertexShader()) << c.file;
            EXPECT_EQ(pixel, otherPixel) << c.file;
        } else {
            EXPECT_EQ(pixel, shader->GetPixelShader()) << c.file;  // none for "B.PSO"
            EXPECT_EQ(vertex, otherVertex) << c.file;
        }
        sys::gfx::SafeRelease(vertex);
        sys::gfx::SafeRelease(pixel);
        // Unbound before the release, so that the device does not go on using programs this row
        // has let go, and the next row starts with nothing bound.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        otherVertex->Release();
        otherPixel->Release();
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ShaderMarkerTest, CompiledProgramsComeFromTheResourceWithoutTheFile) {
    UseOwnFolder();  // no Media folder here
    auto* manager = Start(device);
    // No such file exists in the folder, so a program here can only have come from resource 178.
    // The path still matters, as its .pso marker picks a pixel program.
    auto* shader = dynamic_cast<zeShaderPlatform*>(
        manager->CreateShader(L"S", L"Media\\Shaders\\UnOptVertexAtributes\\Shadow.pso", 178, nullptr, 0, nullptr));
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->GetPixelShader(), nullptr);
}

// Unreadable compiled programs fail quietly; a missing assembled one is reported in its own box.
TEST_F(ShaderMarkerTest, MissingProgramsFailAsTheFormSays) {
    UseOwnFolder();
    auto* manager = Start(device);
    sink.Clear();
    struct Case {
        const wchar_t* path;
        std::int32_t resourceId;
        int result;
        const wchar_t* text;  // null: no box
    };
    // A compiled program that is missing gives 0 and no box, with or without a resource id. An
    // assembled one gives E_FAIL and a box, and the last row shows that a resource id does not
    // silence it.
    const Case cases[] = {
        {L"missing.pso", -1, 0, nullptr},
        {L"missing.vso", 9999, 0, nullptr},
        {L"missing.vsh", -1, E_FAIL, L"Vertex Shader did not load"},
        {L"missing.psh", -1, E_FAIL, L"Pixel Shader did not load"},
        {L"missing.vsh", 9999, E_FAIL, L"Vertex Shader did not load"},
    };
    for (const Case& c : cases) {
        sink.Clear();
        // missing.vsh occurs in two rows, so the id is added to keep the names apart:
        // "missing.vsh-1" and "missing.vsh9999".
        zeIShader* created = manager->CreateShader(std::wstring(c.path) + std::to_wstring(c.resourceId), c.path,
                                                   c.resourceId, nullptr, 0, nullptr);
        auto* shader = dynamic_cast<zeShaderPlatform*>(created);
        ASSERT_NE(shader, nullptr) << c.path;  // still made and registered
        EXPECT_EQ(manager->FindShader(shader->GetName()), created);
        EXPECT_EQ(shader->GetVertexShader(), nullptr);
        EXPECT_EQ(shader->GetPixelShader(), nullptr);
        // CreateShader has already tried the load and may have reported it. Clearing again makes
        // the count of one below belong to LoadShader alone.
        sink.Clear();
        EXPECT_EQ(shader->LoadShader(nullptr, c.path, c.resourceId), c.result) << c.path;
        if (!c.text) {
            EXPECT_TRUE(sink.messages.empty()) << c.path;
        } else {
            ASSERT_EQ(sink.messages.size(), 1u) << c.path;
            EXPECT_EQ(sink.messages[0].text, c.text);
            EXPECT_EQ(sink.messages[0].caption, L"ID Error");
            EXPECT_EQ(sink.messages[0].icon, sys::os::MessageIcon::None);
            EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::Ok);
        }
    }
}

using ShaderPixelTest = MaterialGLTest;

TEST_F(ShaderPixelTest, AProgramTheDeviceRefusesIsReportedWithItsPath) {
    UseOwnFolder();
    WriteText("Bad.psh", "this is not GLSL");
    auto* manager = Start(device);
    sink.Clear();
    auto* shader = dynamic_cast<zeShaderPlatform*>(manager->CreateShader(L"Bad", L"Bad.psh", -1, nullptr, 0, nullptr));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetPixelShader(), nullptr);
    const auto errors = Errors();
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    // Only the last message is compared, so others may come before it.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"Shader did not load: Bad.psh\n");
    EXPECT_EQ(shader->LoadShader(nullptr, L"Bad.psh", -1), E_FAIL);
}

// After a material with a program, a material without one (a fragment) takes the device back
// to fixed-function drawing.
TEST_F(ShaderPixelTest, AFragmentAfterAShaderMaterialDrawsFixedFunction) {
    UseOwnFolder();
    WriteText("Red.psh", kPixelProgram);
    auto* manager = Start(device);
    zeIMaterial* red = manager->CreateMaterial(L"Red", zeMaterialDescription(L"", L"", L"Red.psh"), 0, 0, 0, nullptr);
    zeIMaterial* plain = manager->CreateMaterial(L"Plain", zeMaterialDescription(), 0, 0, 0, nullptr);
    ASSERT_TRUE(red && plain);
    // The manager gives a material without a program a shader of its own, registered under the
    // material's name plus " Fragment Shader".
    ASSERT_NE(manager->FindShader(L"Plain Fragment Shader"), nullptr);

    // Lets one material set up the device, draws a green quad over it and returns the pixel at
    // (32, 32). The quad sets no program itself, so its colour tells what the material left bound.
    const auto draw = [&](zeIMaterial* material) {
        zeEventManager drawer;
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(&drawer);
        struct V {
            float x, y, z, rhw;
            std::uint32_t colour;
        };
        // Direct3D 9 puts pixel centres at whole coordinates, so corners at -0.5 and 63.5 cover
        // pixels 0 to 63 exactly.
        const V quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00u},
                           {63.5f, -0.5f, 0.5f, 1, 0xFF00FF00u},
                           {-0.5f, 63.5f, 0.5f, 1, 0xFF00FF00u},
                           {63.5f, 63.5f, 0.5f, 1, 0xFF00FF00u}};
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        drawer.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
        // Set after the dispatch, so that nothing the material set can override it. With no pixel
        // program bound, stage 0 passes the green vertex colour through; a bound program ignores
        // these stage states.
        device->SetRenderState(sys::gfx::D3DRS_ZENABLE, 0);
        device->SetTextureStageState(0, sys::gfx::D3DTSS_COLOROP, sys::gfx::D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, sys::gfx::D3DTSS_COLORARG1, sys::gfx::D3DTA_DIFFUSE);
        device->SetFVF(sys::gfx::D3DFVF_XYZRHW | sys::gfx::D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(sys::gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
        device->EndScene();
        sys::gfx::ISurface* target = nullptr;
        device->GetRenderTarget(0, &target);
        sys::gfx::ISurface* copy = nullptr;
        // The render target is copied to a system-memory surface, which can be locked for reading.
        device->CreateOffscreenPlainSurface(kSize, kSize, sys::gfx::D3DFMT_A8R8G8B8, sys::gfx::D3DPOOL_SYSTEMMEM,
                                            &copy);
        device->GetRenderTargetData(target, copy);
        sys::gfx::LockedRect locked;
        copy->LockRect(&locked, nullptr, sys::gfx::D3DLOCK_READONLY);
        std::uint32_t pixel;
        // Row 32, column 32, at four bytes a pixel: with a pitch of 256 that is byte 32 * 256 + 32
        // * 4 = 8320.
        std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + 32 * locked.Pitch + 32 * 4, 4);
        copy->UnlockRect();
        copy->Release();
        target->Release();
        return pixel;
    };
    EXPECT_EQ(draw(red), 0xFFFF0000u);
    EXPECT_EQ(draw(plain), 0xFF00FF00u);
    // Drawing red once more shows that the fragment's reset does not last: the program is bound
    // again when its material comes round.
    EXPECT_EQ(draw(red), 0xFFFF0000u);
}

}  // namespace
}  // namespace Zelta::testing

// Pixel probes on the off-screen GL device: the shadow map's clear and casters, the object map
// and its read-back copy, and the lights painted into the light map.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Zelta.h"
#include "engine/mesh/MeshManager.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// Draws a pre-transformed quad of one colour, without depth test, when its event comes.
class QuadDrawer : public zeProcess {
public:
    // The device pointer is kept without taking a reference, so the device must outlive the
    // drawer. The edges are render-target pixels, because Draw passes them on as already
    // transformed positions.
    QuadDrawer(IDevice* device, float left, float top, float right, float bottom, D3DCOLOR colour)
        : m_Device(device), m_Left(left), m_Top(top), m_Right(right), m_Bottom(bottom), m_Colour(colour) {}
    // Besides drawing, it records the current camera and the object map flag as they stand during
    // the event. A pass puts both back before Render returns, so a test can only learn from here
    // what a handler saw.
    void Draw(std::uint32_t) {
        ++draws;
        if (auto* cameras = Camera::zeCameraManager::GetInstance()) seenCamera = cameras->GetCurrentCamera();
        objectMapPass = GetZelta()->IsObjectMapPass();
        struct V {
            float x, y, z, rhw;
            D3DCOLOR colour;
        };
        // Strip order is top-left, top-right, bottom-left, bottom-right, so two triangles cover
        // the rectangle. An rhw of 1 leaves the positions as plain pixels.
        const V quad[4] = {{m_Left, m_Top, 0.5f, 1, m_Colour},
                           {m_Right, m_Top, 0.5f, 1, m_Colour},
                           {m_Left, m_Bottom, 0.5f, 1, m_Colour},
                           {m_Right, m_Bottom, 0.5f, 1, m_Colour}};
        // With both shaders cleared the fixed-function path runs, and stage 0 selects the vertex
        // colour alone, so the target receives exactly m_Colour. None of these states is put back
        // afterwards.
        m_Device->SetVertexShader(nullptr);
        m_Device->SetPixelShader(nullptr);
        m_Device->SetRenderState(D3DRS_ZENABLE, 0);
        m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        m_Device->SetTexture(0, nullptr);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
    }
    // The drawer is also passed as the entry's owner, which is how ReleaseEventEntries can drop it
    // in TearDown. The housekeeping dispatch follows at once so that the entry is in place before
    // the next frame.
    void Subscribe(zeIEventManager* manager, zeEventMask mask) {
        manager->RegisterEvent(mask, zeDelegate::Make<&QuadDrawer::Draw>(this), this, 0, kUnlimitedLifetime, 0.0f, -1,
                               true);
        manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }

    // Takes effect at the next Draw, which builds its vertices from these members each time; no
    // new subscription is needed.
    void MoveTo(float left, float top, float right, float bottom) {
        m_Left = left;
        m_Top = top;
        m_Right = right;
        m_Bottom = bottom;
    }

    // A running total that is not reset between frames: a frame in which the pass is skipped
    // leaves it unchanged.
    int draws = 0;
    // Borrowed from the camera manager and overwritten by each Draw that finds one; look at it
    // before that camera is deleted.
    zeICamera* seenCamera = nullptr;
    std::int32_t objectMapPass = 0;

private:
    IDevice* m_Device;
    float m_Left, m_Top, m_Right, m_Bottom;
    D3DCOLOR m_Colour;
};

// Reads the first four bytes of one texel as a float, so the surface must hold a single 32-bit
// float per texel. The rectangle's right and bottom edges are exclusive, hence x + 1 and y + 1. A
// failed lock gives -1, which no expected value between 0 and 1 can match.
float RedAt(ISurface* surface, std::uint32_t x, std::uint32_t y) {
    LockedRect locked;
    const Rect one{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + 1),
                   static_cast<std::int32_t>(y + 1)};
    if (FAILED(surface->LockRect(&locked, &one, D3DLOCK_READONLY))) return -1.0f;
    float value = 0.0f;
    std::memcpy(&value, locked.pBits, sizeof(value));
    surface->UnlockRect();
    return value;
}

// Clip-space positions as they are, and a pixel program that shows what stage 1 holds at its
// centre: where a lit material binds the light map.
constexpr const char* kClipPositions = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(aPosition); }
)";
constexpr const char* kShowStage1 = R"(
layout(binding = 1) uniform sampler2D Stage1;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(Stage1, vec2(0.5, 0.5)); }
)";

// The light map's texels as blue, green, red.
std::vector<std::vector<int>> MapTexels(Light::zeLightMapPlatform* map) {
    // EXPECT is used because ASSERT cannot return from a function with a result. A read without
    // levels gives an empty list, so callers have to check the size before they rely on the
    // texels.
    Image image;
    EXPECT_EQ(TextureLoader::ReadSurface(map->GetSurface(), image), S_OK);
    std::vector<std::vector<int>> texels;
    if (image.levels.empty()) return texels;
    for (size_t i = 0; i + 3 < image.levels[0].data.size(); i += 4) {
        const std::uint8_t* p = image.levels[0].data.data() + i;
        texels.push_back({p[0], p[1], p[2]});
    }
    return texels;
}

// Allows 2 steps out of 255 per channel, which absorbs rounding: a colour of 0.25 is 63.75 and may
// be stored as 63 or 64. Both vectors need at least three entries.
bool Near(const std::vector<int>& got, const std::vector<int>& want) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 2) return false;
    return true;
}

// Owns the drawers the tests create and takes them off their events before the engine goes down.
// Tests subscribe a drawer to a pass, run frames through RenderFrame and then read the resulting
// surfaces back.
class LightPixelTest : public LightTest<MaterialGLTest> {
protected:
    // The order matters: event entries are released while the managers holding them still exist,
    // and the drawers are deleted only after the base teardown, so nothing it dispatches can reach
    // a freed drawer.
    void TearDown() override {
        for (QuadDrawer* drawer : drawers) drawer->ReleaseEventEntries();
        LightTest::TearDown();
        for (QuadDrawer* drawer : drawers) delete drawer;
    }
    // The fixture keeps ownership; the returned pointer is valid until TearDown and must not be
    // deleted by the test.
    QuadDrawer* Drawer(float left, float top, float right, float bottom, D3DCOLOR colour) {
        drawers.push_back(new QuadDrawer(device, left, top, right, bottom, colour));
        return drawers.back();
    }
    // The light manager renders inside the frame's scene.
    void RenderFrame(LightManager* lights) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(device->BeginScene(), S_OK);
        lights->Render();
        device->EndScene();
    }
    std::vector<QuadDrawer*> drawers;
};

TEST_F(LightPixelTest, ShadowCastersWriteIntoTheClearedShadowMap) {
    LightManager* lights = StartLights(device);
    auto* sun = dynamic_cast<Light::zeDirectional*>(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr));
    zeIInstance* instance = sun->CreateInstance(L"Sun", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    // A caster that writes 64/255 into the top-left 1024 x 1024 texels.
    Drawer(0, 0, 1024, 1024, 0xFF400000u)
        ->Subscribe(dynamic_cast<zeIEventManager*>(GetMeshManager()), ZE_EVENT_RENDER_SHADOW_MAP);
    // Marks the instance as drawn for the coming frame only. The second frame below leaves this
    // out, and the caster is then not drawn although it is still subscribed.
    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    RenderFrame(lights);

    Image image;
    ASSERT_EQ(TextureLoader::ReadSurface(lights->GetShadowSurface(), image), S_OK);
    const auto texel = [&image](std::uint32_t x, std::uint32_t y) {
        float v;
        // Rows are 4096 texels of four bytes, so texel (10, 1) starts at byte (4096 + 10) * 4 =
        // 16424. Since image is captured by reference, the same lambda serves the second read
        // further down.
        std::memcpy(&v, image.levels[0].data.data() + (static_cast<size_t>(y) * 4096 + x) * 4, 4);
        return v;
    };
    // Red 0x40 is 64, stored as 64 / 255, about 0.251. The probes straddle the quad's edge: column
    // 1023 is the last one covered, column 1024 still holds the clear value of exactly 1.
    EXPECT_NEAR(texel(10, 10), 64.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(texel(1023, 1023), 64.0f / 255.0f, 1e-3f);
    EXPECT_EQ(texel(1024, 10), 1.0f);
    EXPECT_EQ(texel(4095, 4095), 1.0f);

    // Next frame without the sun's instance drawn: only the clear value.
    RenderFrame(lights);
    ASSERT_EQ(TextureLoader::ReadSurface(lights->GetShadowSurface(), image), S_OK);
    EXPECT_EQ(texel(10, 10), 1.0f);
}

// The shadow map's texels, row by row.
std::vector<float> ShadowTexels(LightManager* lights) {
    // Works for whatever size the map has at the moment: one float for every four bytes of the top
    // level, so the one-texel map gives a vector of length 1.
    Image image;
    EXPECT_EQ(TextureLoader::ReadSurface(lights->GetShadowSurface(), image), S_OK);
    std::vector<float> texels(image.levels[0].data.size() / 4);
    std::memcpy(texels.data(), image.levels[0].data.data(), texels.size() * 4);
    return texels;
}

TEST_F(LightPixelTest, TheShadowMapIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    LightManager* lights = StartLights(device);
    auto* sun = dynamic_cast<Light::zeDirectional*>(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr));
    zeIInstance* instance = sun->CreateInstance(L"Sun", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    QuadDrawer* caster = Drawer(0, 0, 1024, 1024, 0xFF400000u);
    caster->Subscribe(dynamic_cast<zeIEventManager*>(GetMeshManager()), ZE_EVENT_RENDER_SHADOW_MAP);
    auto* gl = dynamic_cast<GLDevice*>(device);
    ASSERT_NE(gl, nullptr);
    const auto frame = [&] {
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        // DrawCount is a running total, so the difference isolates this frame. The instance has to
        // be dispatched again before every frame, or the map would change because the light was
        // gone.
        const std::uint64_t before = gl->DrawCount();
        RenderFrame(lights);
        const std::uint64_t draws = gl->DrawCount() - before;
        // The scene then samples the map, and leaves it on its sampler into the next frame.
        device->SetTexture(13, lights->GetShadowTexture());
        return draws;
    };
    const auto at = [](const std::vector<float>& texels, std::uint32_t x, std::uint32_t y) {
        return texels[static_cast<size_t>(y) * 4096 + x];
    };

    // Frames until one draws nothing: the casters' pass has been seen to hold still.
    const auto settle = [&] {
        // The count includes the quiet frame itself: draws of 1, 1, 0 return 3. The cap of 5 ends
        // the loop if the map never settles, and 5 then fails the check for at most 3.
        int frames = 1;
        while (frame() != 0 && frames < 5) ++frames;
        return frames;
    };

    EXPECT_EQ(frame(), 1u);
    const std::vector<float> drawn = ShadowTexels(lights);
    EXPECT_NEAR(at(drawn, 10, 10), 64.0f / 255.0f, 1e-3f);
    EXPECT_EQ(at(drawn, 2000, 10), 1.0f);

    // Nothing moved: within a few frames the map is neither cleared nor drawn, and holds the
    // same texels.
    EXPECT_LE(settle(), 3);
    // Compares the whole map bit for bit, so a clear without a redraw would show even though it
    // adds no draw.
    EXPECT_EQ(ShadowTexels(lights), drawn);

    // The caster moved: drawn again where it is now, and gone from where it was.
    caster->MoveTo(2048, 0, 3072, 1024);
    // The change must show in the very next frame, without a settling delay. That texel (10, 10)
    // is back to 1 shows the map was cleared before the caster was drawn in its new place.
    EXPECT_EQ(frame(), 1u);
    const std::vector<float> moved = ShadowTexels(lights);
    EXPECT_EQ(at(moved, 10, 10), 1.0f);
    EXPECT_NEAR(at(moved, 2100, 10), 64.0f / 255.0f, 1e-3f);
    EXPECT_LE(settle(), 3);
    EXPECT_EQ(ShadowTexels(lights), moved);

    // No light draws: cleared once, then left alone.
    RenderFrame(lights);
    EXPECT_EQ(at(ShadowTexels(lights), 2100, 10), 1.0f);
    // The frame before this one already removed the caster, so from here an idle frame must add no
    // draw at all.
    const std::uint64_t before = gl->DrawCount();
    RenderFrame(lights);
    EXPECT_EQ(gl->DrawCount(), before);
}

TEST_F(LightPixelTest, WithShadowsOffTheShadowMapIsOneLitTexel) {
    LightManager* lights = StartLights(device);
    // The options are global to the process, so the old value is kept and put back on the last
    // line.
    const std::int32_t saved = g_Options.shadows;
    g_Options.shadows = 0;
    RenderFrame(lights);
    SurfaceDesc desc;
    ASSERT_EQ(lights->GetShadowSurface()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Width, 1u);
    // Comparing with a one-element vector checks the texel count and the value together. A depth
    // of 1 is the far end of the range, so nothing compared with it is in shadow.
    EXPECT_EQ(ShadowTexels(lights), std::vector<float>{1.0f});

    // Turned on again, the map has its full size back.
    g_Options.shadows = 1;
    // The map changes size while rendering, not when the option is set, so a frame has to run
    // before the size is asked for. The surface is fetched anew for the same reason.
    RenderFrame(lights);
    ASSERT_EQ(lights->GetShadowSurface()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Width, 4096u);
    g_Options.shadows = saved;
}

// The centre (300, -40) is what the pass camera's x and z are checked against. The extents are not
// zero, so the pass has something to draw.
bool BrushArea(Light::zeObjectMapArea* area) {
    area->x = 300.0f;
    area->z = -40.0f;
    area->extentX = 64.0f;
    area->extentZ = 32.0f;
    return true;
}

// Reports success but leaves the area at its defaults, so the tested case is an area without size,
// not a source that has none to give.
bool FlatBrush(Light::zeObjectMapArea* area) {
    *area = {};
    return true;
}

TEST_F(LightPixelTest, TheObjectMapPassDrawsUnderTheBrushAndCopiesTheResult) {
    LightManager* lights = StartLights(device);
    lights->SetObjectMapAreaSource(&BrushArea);
    QuadDrawer* objects = Drawer(0, 0, 512, 256, 0xFF800000u);
    objects->Subscribe(dynamic_cast<zeIEventManager*>(GetMeshManager()), ZE_EVENT_RENDER_OBJECT_MAP);
    // Fetched once and read after several frames, so the test also relies on this surface staying
    // the same object from pass to pass.
    ISurface* copy = lights->GetObjectMapSurface();
    ASSERT_NE(copy, nullptr);

    // Off: nothing runs.
    RenderFrame(lights);
    EXPECT_EQ(objects->draws, 0);

    GetZelta()->SetObjectMapEnabled(1);
    // Starting from a pass flag of 7, the check for 1 after the frame can only hold if rendering
    // has set the flag itself.
    States()->SetPassFlag(7);
    States()->ApplyStates();
    RenderFrame(lights);
    ASSERT_EQ(objects->draws, 1);
    EXPECT_EQ(objects->objectMapPass, 1);
    ASSERT_NE(objects->seenCamera, nullptr);
    EXPECT_EQ(objects->seenCamera->GetName(), L"Camera ObjectMap");
    // Position x and z come from BrushArea; the height of 1000 is the pass's own.
    EXPECT_EQ(objects->seenCamera->GetPosition(), (Vec3{300.0f, 1000.0f, -40.0f}));
    EXPECT_EQ(objects->seenCamera->IsOrthographic(), 1);
    EXPECT_EQ(GetZelta()->IsObjectMapPass(), 0);
    States()->ApplyStates();
    EXPECT_EQ(States()->GetPassFlag(), 1u);
    EXPECT_EQ(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), camera);

    // Red 0x80 is 128, so covered texels hold 128 / 255, about 0.502. (511, 255) is the quad's
    // last covered corner and column 512 the first one outside it.
    EXPECT_NEAR(RedAt(copy, 10, 10), 128.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(RedAt(copy, 511, 255), 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(RedAt(copy, 512, 10), 1.0f);
    EXPECT_EQ(RedAt(copy, 1023, 1023), 1.0f);

    // A brush of no area draws nothing: the copy says nothing stands there.
    lights->SetObjectMapAreaSource(&FlatBrush);
    RenderFrame(lights);
    // The total stays at 1 while the copy goes from 0.502 back to 1: drawing is skipped, but
    // clearing and copying still take place.
    EXPECT_EQ(objects->draws, 1);
    EXPECT_EQ(RedAt(copy, 10, 10), 1.0f);

    // Without its camera the pass leaves the last copy alone.
    lights->SetObjectMapAreaSource(&BrushArea);
    zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
    // The area is valid again, so only the missing camera can stop the pass. The copy holds 1 from
    // the flat brush, and a pass that ran after all would write 0.502 at (10, 10).
    cameras->DeleteCamera(cameras->FindCamera(L"Camera ObjectMap"), 0);
    RenderFrame(lights);
    EXPECT_EQ(objects->draws, 1);
    EXPECT_EQ(RedAt(copy, 10, 10), 1.0f);
}

TEST_F(LightPixelTest, TheObjectMapPassRunsWithoutAShadowMap) {
    LightManager* lights = StartLights(device);
    lights->SetObjectMapAreaSource(&BrushArea);
    QuadDrawer* objects = Drawer(0, 0, 512, 256, 0xFF800000u);
    objects->Subscribe(dynamic_cast<zeIEventManager*>(GetMeshManager()), ZE_EVENT_RENDER_OBJECT_MAP);
    ISurface* copy = lights->GetObjectMapSurface();
    ASSERT_NE(copy, nullptr);
    GetZelta()->SetObjectMapEnabled(1);
    // Leaves the object map pass without a shadow surface, to show that it neither needs one nor
    // is skipped along with the shadow pass.
    lights->ReleaseShadowMap();
    ASSERT_EQ(lights->GetShadowSurface(), nullptr);
    ISurface* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);

    RenderFrame(lights);
    EXPECT_EQ(objects->draws, 1);
    EXPECT_EQ(objects->objectMapPass, 1);
    EXPECT_EQ(GetZelta()->IsObjectMapPass(), 0);
    EXPECT_NEAR(RedAt(copy, 10, 10), 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(RedAt(copy, 512, 10), 1.0f);
    // The frame's target and viewport are back.
    ISurface* after = nullptr;
    device->GetRenderTarget(0, &after);
    // Compares identity, not contents. Each GetRenderTarget call added a reference, which is why
    // both pointers are released below even though they are the same surface.
    EXPECT_EQ(after, backBuffer);
    Viewport viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kSize);
    after->Release();
    backBuffer->Release();
}

TEST_F(LightPixelTest, AMaterialStillDrawsWithTheLightMapAfterAReset) {
    LightManager* lights = StartLights(device, {0, 100, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_TRUE(map->IsReady()) << (Errors().empty() ? L"" : Errors().front());
    Write("Textures/a.dds", MakeDds(4, 4));
    zeIMaterialManager* materials = GetMaterialManager();
    zeIMaterial* lit = materials->CreateMaterialTexture(L"Lit", L"Textures/a.dds", L"", L"", 1, 1, 0, nullptr);
    ASSERT_NE(lit, nullptr);
    zeEventManager drawer;
    // Hooks the material to a local event manager, so the test alone decides when it renders.
    dynamic_cast<zeIProcess*>(lit)->RegisterEvents(&drawer);
    drawer.Dispatch(ZE_EVENT_HOUSEKEEPING);

    // The material outlives the reset; the light map is emptied and lit again.
    lights->Reset();
    Light::zeLightDescription warm;
    warm.colour = {1.0f, 0.5f, 0.25f};
    warm.attenuation = {1.0f / 256.0f, 1, 1};
    map->AddLight(nullptr, &warm, nullptr, {0, 100, 0}, {0, 0, 1}, {0, 1, 0});
    const float c1[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(1, c1, 1);
    lights->Update();

    IVertexShader* positions = nullptr;
    IPixelShader* stage1 = nullptr;
    IVertexDeclaration* declaration = nullptr;
    ITexture* target = nullptr;
    ISurface* targetSurface = nullptr;
    ASSERT_EQ(device->CreateVertexShader(kClipPositions, &positions), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kShowStage1, &stage1), S_OK);
    const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                      kDeclEnd};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), S_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), S_OK);

    ISurface* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    device->SetRenderTarget(0, targetSurface);
    ASSERT_EQ(device->BeginScene(), S_OK);
    drawer.Dispatch(ZE_EVENT_RENDER);
    // Its own texture, the light map, the shadow map.
    EXPECT_EQ(materials->GetTextureStageCounter(), 3);
    // GetTexture hands out a reference that has to be released again. The pointer is nulled before
    // the second query so that a call that fails cannot leave the first texture to be released
    // twice.
    IBaseTexture* bound = nullptr;
    device->GetTexture(1, &bound);
    EXPECT_EQ(bound, static_cast<IBaseTexture*>(map->GetTexture()));
    if (bound) bound->Release();
    bound = nullptr;
    device->GetTexture(2, &bound);
    EXPECT_EQ(bound, static_cast<IBaseTexture*>(lights->GetShadowTexture()));
    if (bound) bound->Release();

    // Only the shaders and the vertex declaration are replaced; the textures stay as the
    // material's render handler bound them. What the quad shows is therefore the light map as a
    // real material would sample it.
    device->SetVertexShader(positions);
    device->SetPixelShader(stage1);
    device->SetVertexDeclaration(declaration);
    // Depth test, blending, alpha test and culling could each hide or alter the quad, and the
    // material may have left them on.
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const float quad[4][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    device->EndScene();
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);

    Image image;
    ASSERT_EQ(TextureLoader::ReadSurface(targetSurface, image), S_OK);
    // Texel (2, 2) of a target four wide: (2 * 4 + 2) * 4 is byte 40. The bytes run blue, green,
    // red, so the colour (1, 0.5, 0.25) is expected as 64, 128, 255.
    const std::uint8_t* p = image.levels[0].data.data() + (2 * 4 + 2) * 4;
    EXPECT_TRUE(Near({p[0], p[1], p[2]}, {64, 128, 255})) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    SafeRelease(targetSurface);
    SafeRelease(target);
    SafeRelease(declaration);
    SafeRelease(stage1);
    SafeRelease(positions);
    // Drops the material's entries before the local event manager goes out of scope.
    drawer.Clear();
}

TEST_F(LightPixelTest, LightsArePaintedAroundTheCamera) {
    LightManager* lights = StartLights(device, {0, 100, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_TRUE(map->IsReady()) << (Errors().empty() ? L"" : Errors().front());
    Light::zeLightDescription warm;
    warm.colour = {1.0f, 0.5f, 0.25f};
    warm.attenuation = {1.0f / 256.0f, 1, 1};  // range 256: 64 texels across
    map->AddLight(nullptr, &warm, nullptr, {0, 100, 0}, {0, 0, 1}, {0, 1, 0});
    // A range of 256 spans 512 units, or 64 texels, so a texel is 8 units. An offset of 1024 is
    // 128 texels: column 256 + 128 = 384 and row 256 - 128 = 128, probed below.
    map->AddLight(nullptr, &warm, nullptr, {1024, 100, 1024}, {0, 0, 1}, {0, 1, 0});
    // The shared constant c1 that every frame's render states set.
    const float c1[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(1, c1, 1);
    lights->Update();

    Image image;
    ASSERT_EQ(TextureLoader::ReadSurface(map->GetSurface(), image), S_OK);
    const auto bgra = [&image](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = image.levels[0].data.data() + (static_cast<size_t>(y) * 512 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 2) return false;
        return true;
    };
    EXPECT_TRUE(near(bgra(256, 256), {64, 128, 255}))
        << bgra(256, 256)[0] << " " << bgra(256, 256)[1] << " " << bgra(256, 256)[2];
    // 30 texels out on both axes lies within the half width of 32 but about 42 from the centre, so
    // the light covers a full square at even strength. 40 texels along one axis is outside.
    EXPECT_TRUE(near(bgra(256 + 30, 256 - 30), {64, 128, 255}));
    EXPECT_TRUE(near(bgra(256 + 40, 256), {0, 0, 0}));
    // +x to the right, +z up the image.
    EXPECT_TRUE(near(bgra(384, 128), {64, 128, 255}));
    // The mirror image of the second light's place; it would be lit if z ran down the image
    // instead of up.
    EXPECT_TRUE(near(bgra(384, 384), {0, 0, 0}));
    EXPECT_TRUE(near(bgra(0, 0), {0, 0, 0}));
}

TEST_F(LightPixelTest, ALightOfNoFiniteRangeLightsTheWholeMap) {
    LightManager* lights = StartLights(device, {0, 100, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_TRUE(map->IsReady()) << (Errors().empty() ? L"" : Errors().front());
    Light::zeLightDescription everywhere;
    everywhere.colour = {1.0f, 0.5f, 0.25f};
    // The first factor is the inverse of the range, as 1 / 256 gives 256 in the test above, so
    // zero means no limit.
    everywhere.attenuation = {0.0f, 1, 1};
    // Off the centre, so that a quad only as wide as the map would leave a side dark.
    map->AddLight(nullptr, &everywhere, nullptr, {1500, 100, -1000}, {0, 0, 1}, {0, 1, 0});
    const float c1[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(1, c1, 1);
    lights->Update();

    const auto texels = MapTexels(map);
    // Has to come before the loop: an empty list would leave unlit at 0 and let the test pass.
    ASSERT_EQ(texels.size(), 512u * 512u);
    // Counting gives one failure with a total instead of up to 262144 separate messages.
    size_t unlit = 0;
    for (const auto& texel : texels)
        if (!Near(texel, {64, 128, 255})) ++unlit;
    EXPECT_EQ(unlit, 0u);
}

}  // namespace
}  // namespace Zelta::testing

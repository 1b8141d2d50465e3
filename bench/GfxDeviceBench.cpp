// Draw-call overhead: many small indexed draws, each after a constant-register update and a
// render-state change, on the recording device (the layer's own cost) and the GL device
// (llvmpipe). Items are draws; a 16x16 target keeps pixel filling out of the figure.
#include <benchmark/benchmark.h>

#include <memory>

#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/RecordingDevice.h"

using namespace sys::gfx;

namespace {

// Times a frame of many tiny draws through the shared device interface, so the same Scene and
// Frame code runs on both devices. Scene creates the buffers and shaders, Frame binds them once
// and then changes constants and states before each draw. A third benchmark skips the buffers and
// passes vertices straight from the stack. The GL runs end each iteration with a read-back, so the
// time covers finished rendering and not just queued commands. Each benchmark releases its
// surfaces and scene before the device that made them.
constexpr int kDraws = 500;

// The 8 is the first constant register of the matrix; Frame uploads four registers from there, so
// the two numbers must change together.
const char* const kVertex = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(zRowTransform(vec4(aPosition.xyz, 1.0), 8)); }
)";
// Reads pixel constant register 0, which Frame rewrites before each draw.
const char* const kPixel = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(pc[0]); }
)";

struct Scene {
    IVertexBuffer* vb = nullptr;
    IIndexBuffer* ib = nullptr;
    IVertexShader* vs = nullptr;
    IPixelShader* ps = nullptr;

    bool Make(IDevice* d) {
        // Sizes are in bytes: four vertices of three floats make 48, six 16-bit indices make 12.
        // The chain stops at the first failure, and whatever was made before it stays in the
        // members for Release.
        if (FAILED(d->CreateVertexBuffer(4 * 12, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr)) ||
            FAILED(d->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr)) ||
            FAILED(d->CreateVertexShader(kVertex, &vs)) || FAILED(d->CreatePixelShader(kPixel, &ps)))
            return false;
        float* v = nullptr;
        vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
        // Corners run top left, top right, bottom left, bottom right, 0.2 units wide at depth 0.5.
        const float quad[12] = {-0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f, -0.1f, -0.1f, 0.5f, 0.1f, -0.1f, 0.5f};
        std::copy(quad, quad + 12, v);
        vb->Unlock();
        std::uint16_t* i = nullptr;
        ib->Lock(0, 0, reinterpret_cast<void**>(&i), 0);
        // Two triangles sharing the edge 1-2. Both wind clockwise with y up, so they stay visible
        // under D3DCULL_CCW as well as D3DCULL_NONE.
        const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
        std::copy(idx, idx + 6, i);
        ib->Unlock();
        return true;
    }
    void Release() {
        SafeRelease(vb);
        SafeRelease(ib);
        SafeRelease(vs);
        SafeRelease(ps);
    }
};

void Frame(IDevice* d, const Scene& s) {
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    d->BeginScene();
    d->SetFVF(D3DFVF_XYZ);
    d->SetStreamSource(0, s.vb, 0, 12);
    d->SetIndices(s.ib);
    d->SetVertexShader(s.vs);
    d->SetPixelShader(s.ps);
    for (int i = 0; i < kDraws; ++i) {
        // Places the quads on a 10 by 10 grid from -0.9 to 0.9: draw 37 lands at x = 7 * 0.2 - 0.9
        // = 0.5 and y = 3 * 0.2 - 0.9 = -0.3. The grid repeats after 100 draws, so 500 draws cover
        // it five times.
        const float x = static_cast<float>(i % 10) * 0.2f - 0.9f, y = static_cast<float>(i / 10 % 10) * 0.2f - 0.9f;
        // Row-vector layout: the translation sits in the last row.
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
        d->SetVertexShaderConstantF(8, world, 4);
        const float color[4] = {static_cast<float>(i & 1), 0.5f, 0.25f, 1.0f};
        d->SetPixelShaderConstantF(0, color, 1);
        // Blending flips on each draw and culling on every second one, so a device that filters
        // out redundant states still has changes to apply.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, i & 1);
        d->SetRenderState(D3DRS_CULLMODE, (i & 2) ? D3DCULL_NONE : D3DCULL_CCW);
        d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    }
    d->EndScene();
}

void BM_RecordingDeviceDraws(benchmark::State& state) {
    PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    auto* device = new RecordingDevice(pp);
    device->logCalls = false;
    Scene scene;
    // SkipWithError does not return. Called before the loop, it keeps the loop body from running,
    // and control still reaches the releases below.
    if (!scene.Make(device)) state.SkipWithError("no scene");
    for (auto _ : state) {
        Frame(device, scene);
        // Empties the recorded lists, which would otherwise keep growing from one iteration to the
        // next.
        device->draws.clear();
        device->clears.clear();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    scene.Release();
    device->Release();
}
BENCHMARK(BM_RecordingDeviceDraws);

void BM_GLDeviceDraws(benchmark::State& state) {
    EglContextProvider provider(16, 16);
    PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    IDevice* device = nullptr;
    // The validity test comes first, so no device is created on a provider that failed to start.
    if (!provider.IsValid() || FAILED(GLDevice::Create(&provider, &pp, &device))) {
        state.SkipWithError("no GL device");
        return;
    }
    Scene scene;
    if (!scene.Make(device)) state.SkipWithError("no scene");
    ISurface* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    ISurface* copy = nullptr;
    // The read-back target matches the 16x16 back buffer in size and lives in system memory.
    device->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    for (auto _ : state) {
        Frame(device, scene);
        device->GetRenderTargetData(back, copy);  // waits for the frame to finish
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    copy->Release();
    back->Release();
    scene.Release();
    device->Release();
}
BENCHMARK(BM_GLDeviceDraws)->Unit(benchmark::kMillisecond);

// Lines and boxes from caller memory, as helpers and gizmos draw them: the data goes up per draw.
void BM_GLDeviceUserPointerDraws(benchmark::State& state) {
    EglContextProvider provider(16, 16);
    PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    IDevice* device = nullptr;
    if (!provider.IsValid() || FAILED(GLDevice::Create(&provider, &pp, &device))) {
        state.SkipWithError("no GL device");
        return;
    }
    ISurface* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    ISurface* copy = nullptr;
    device->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    Vertex box[24];
    // Repeats the four corners of a 0.1 square: i = 3 gives (0.1, 0.1). The 24 vertices are the
    // endpoints of 12 separate lines.
    for (int i = 0; i < 24; ++i) box[i] = {(i & 1) * 0.1f, (i & 2) * 0.05f, 0.5f, 0xFFFFFFFF};
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        for (int i = 0; i < kDraws; ++i) {
            // Moves one vertex so that the contents differ from draw to draw, from 0 up to 0.499.
            box[0].x = static_cast<float>(i) * 0.001f;
            device->DrawPrimitiveUP(D3DPT_LINELIST, 12, box, sizeof(Vertex));
        }
        device->EndScene();
        device->GetRenderTargetData(back, copy);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    copy->Release();
    back->Release();
    device->Release();
}
BENCHMARK(BM_GLDeviceUserPointerDraws)->Unit(benchmark::kMillisecond);

}  // namespace

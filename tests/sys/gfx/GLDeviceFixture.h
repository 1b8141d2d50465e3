#pragma once
// A GL device on an off-screen EGL context with a 64x64 A8R8G8B8 back buffer and a D24S8 depth
// surface, plus helpers that draw pre-transformed quads and read the target back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace sys::gfx::testing {

struct TLVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
inline constexpr std::uint32_t kTLVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GLDeviceFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSize = 64;

    static void SetUpTestSuite() { provider_ = std::make_unique<EglContextProvider>(kSize, kSize); }
    static void TearDownTestSuite() { provider_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(provider_->IsValid()) << "no off-screen GL context";
        device = CreateOffscreenDevice(*provider_, kSize, kSize);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        // A new depth surface holds anything, as on the device we stand in for.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), S_OK);
    }
    void TearDown() override {
        SafeRelease(backBuffer);
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }

    // Pixels of a render target as 0xAARRGGBB, row 0 at the top.
    std::vector<std::uint32_t> Read(ISurface* target) { return ReadSurfacePixels(device, target); }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) const {
        return pixels[y * kSize + x];
    }

    // A pre-transformed quad covering pixels [x0, x1) x [y0, y1), texture 0..1 across it.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        const TLVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color, 0, 0},
                               {x1 - 0.5f, y0 - 0.5f, z, 1, color, 1, 0},
                               {x0 - 0.5f, y1 - 0.5f, z, 1, color, 0, 1},
                               {x1 - 0.5f, y1 - 0.5f, z, 1, color, 1, 1}};
        ASSERT_EQ(device->SetFVF(kTLVertexFVF), S_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), S_OK);
    }

    inline static std::unique_ptr<EglContextProvider> provider_;
    IDevice* device = nullptr;
    ISurface* backBuffer = nullptr;
};

// Channels equal within a tolerance.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (ca - cb > tolerance || cb - ca > tolerance) return false;
    }
    return true;
}

}  // namespace sys::gfx::testing

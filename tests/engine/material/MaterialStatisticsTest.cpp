// The material manager's statistics page: its heading line and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/framework/SharedFont.h"
#include "sys/gfx/Font.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

class MaterialStatisticsTest : public MaterialTestBase {
protected:
    // Wide enough for the heading line, which the 64 x 64 target of MaterialGLTest is not; hence a
    // context and a device made here for each test.
    static constexpr std::uint32_t kWidth = 640, kHeight = 128;

    void SetUp() override {
        MaterialTestBase::SetUp();
        provider = std::make_unique<EglContextProvider>(kWidth, kHeight);
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        PresentParameters pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        ASSERT_EQ(GLDevice::Create(provider.get(), &pp, &device), S_OK);
        ASSERT_EQ(Font::Create(device, 25, 700, false, L"Arial", font), S_OK);
        // Render takes no font, so the page finds this one through the global; the reference frame
        // draws with the same object, which makes the pixels comparable.
        g_SharedFont = font.get();
    }
    void TearDown() override {
        // The global is cleared before the font it points to is destroyed, and the font goes
        // before the device, whose last release must bring the count to zero.
        g_SharedFont = nullptr;
        font.reset();
        MaterialTestBase::TearDown();
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }
    template <class Draw>
    std::vector<D3DCOLOR> Frame(Draw draw) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        ISurface* back = nullptr;
        ISurface* copy = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy);
        device->GetRenderTargetData(back, copy);
        LockedRect locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        std::vector<D3DCOLOR> pixels(kWidth * kHeight);
        // Rows are copied one by one because the locked pitch may be larger than the 640 * 4 =
        // 2560 bytes of a row.
        for (std::uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[y * kWidth], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        kWidth * 4);
        copy->UnlockRect();
        copy->Release();
        back->Release();
        return pixels;
    }

    std::unique_ptr<EglContextProvider> provider;
    IDevice* device = nullptr;
    std::unique_ptr<Font> font;
};

TEST_F(MaterialStatisticsTest, ThePageIsItsHeadingOnly) {
    const auto page = Frame([] { Material::zeMaterialManager::zeMaterialStatistics().Render(); });
    const auto heading = Frame([this] {
        // The empty rectangle gives only the starting point; DT_NOCLIP lets the text run past it.
        Rect rect{10, 50, 0, 0};
        font->DrawText(nullptr, L"******************** Material Statistics ********************", -1, &rect, DT_NOCLIP,
                       0xFFFFFFFFu);
    });
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel vectors.
    EXPECT_TRUE(page == heading);
    int lit = 0;
    for (D3DCOLOR c : page) lit += (c & 0xFFFFFFu) != 0;
    // Guards against two blank frames, which would compare equal as well.
    EXPECT_GT(lit, 100);
}

}  // namespace
}  // namespace Zelta::testing
